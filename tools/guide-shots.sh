#!/usr/bin/env bash
# Takes again the screenshots of the user's guide (doc/guida/img/*.png): the program, built as
# `make run` builds it, is started under Xvfb on the example project and driven through the
# guide's steps by tools/guideshots.cpp. Run it after a change that shows in the windows.
#
#     tools/guide-shots.sh [OUTPUT_FOLDER]      (default: doc/guida/img)
#
# BUILD names the build folder (default: build-run).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# Relative to the checkout or whole.
build=$(realpath -m "${BUILD:-build-run}")
out=$(realpath -m "${1:-doc/guida/img}")

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAK_TESTS=OFF
fi
cmake --build "$build" -j"${JOBS:-4}" --target vak guideshots

VAK_TEST_HOME="$build/test-home" . tools/test-home.sh
export QT_QPA_PLATFORM=xcb
# The guide's readers run the program under an Italian locale: the pictures show what they see.
if grep -qi '^it_IT\.utf8$' <<<"$(locale -a 2>/dev/null)"; then
  export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
fi
export LIBGL_ALWAYS_SOFTWARE=1
tools/xvfb-wm.sh none 1200x800 \
  "$build/guideshots" "$build/bin" "$root/examples/casa-tre-piani.vak" "$out"
