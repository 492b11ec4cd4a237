#!/usr/bin/env bash
# The program under a real X server (Xvfb): the main window opens the example project from the
# command line, runs the analysis, shows the summaries and closes. It is the window test
# ExampleInTheProgram run on the xcb platform instead of the offscreen one; it saves a
# screenshot of the whole screen with the summaries open.
#
#     tools/xvfb-smoke.sh [SCREENSHOT.png]      (default: build/xvfb-smoke.png)
#
# BUILD names the build folder (default: build, configured as `make test` does when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD:-build}
shot=$(realpath -m "${1:-$build/xvfb-smoke.png}")

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVAK_SANITIZE=ON -DVAK_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
fi
cmake --build "$build" -j"${JOBS:-4}" --target test_shell_ui

rm -f "$shot"
export QT_QPA_PLATFORM=xcb
export VAK_PROGRAM_FOLDER="$root/$build/bin"
export VAK_SCREENSHOT="$shot"
# The xcb platform also talks to D-Bus, whose library keeps a buffer to the end.
supp=$(mktemp)
trap 'rm -f "$supp"' EXIT
{ cat tests/support/lsan-qt.supp; echo "leak:libdbus-1.so"; } >"$supp"
export LSAN_OPTIONS="suppressions=$supp"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/test_shell_ui" --gtest_filter='ExampleInTheProgram.*'
[ -s "$shot" ] || { echo "xvfb-smoke: no screenshot in $shot" >&2; exit 1; }
echo "xvfb-smoke screenshot: $shot"
echo "xvfb-smoke: 1 passed, 0 failed"
