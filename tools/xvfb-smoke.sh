#!/usr/bin/env bash
# The program under a real X server (Xvfb) on a 1600x1000 screen:
# - the main window opens the example project from the command line, runs the analysis, shows
#   the summaries and closes (the window test ExampleInTheProgram on the xcb platform), saving a
#   screenshot of the whole screen with the summaries open;
# - the tour of every menu item (the window test MenuTour), saving a screenshot of the screen
#   after each item into a folder, to look at every window the menus open.
#
#     tools/xvfb-smoke.sh [SCREENSHOT.png [TOUR_FOLDER]]
#         (defaults: build/xvfb-smoke.png and build/xvfb-tour)
#
# BUILD names the build folder (default: build, configured as `make test` does when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD:-build}
shot=$(realpath -m "${1:-$build/xvfb-smoke.png}")
tour=$(realpath -m "${2:-$build/xvfb-tour}")

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVAK_SANITIZE=ON -DVAK_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
fi
cmake --build "$build" -j"${JOBS:-4}" --target test_shell_ui

rm -f "$shot"
rm -rf "$tour"
mkdir -p "$tour"
export QT_QPA_PLATFORM=xcb
# The 3D view of the tour draws with Mesa's software renderer.
export LIBGL_ALWAYS_SOFTWARE=1
export VAK_PROGRAM_FOLDER="$root/$build/bin"
export VAK_SCREENSHOT="$shot"
export VAK_TOUR_DIR="$tour"
# The xcb platform also talks to D-Bus, whose library keeps a buffer to the end; the OpenGL
# drivers keep theirs.
supp=$(mktemp)
trap 'rm -f "$supp"' EXIT
{ cat tests/support/lsan-qt.supp tests/view3d/lsan-gl.supp; echo "leak:libdbus-1.so"; } >"$supp"
export LSAN_OPTIONS="suppressions=$supp"
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/test_shell_ui" --gtest_filter='ExampleInTheProgram.*:MenuTour.*'
[ -s "$shot" ] || { echo "xvfb-smoke: no screenshot in $shot" >&2; exit 1; }
shots=$(find "$tour" -name '*.png' | wc -l)
[ "$shots" -gt 0 ] || { echo "xvfb-smoke: no tour screenshots in $tour" >&2; exit 1; }
echo "xvfb-smoke screenshot: $shot"
echo "xvfb-smoke tour: $shots screenshots in $tour"
echo "xvfb-smoke: 2 passed, 0 failed"
