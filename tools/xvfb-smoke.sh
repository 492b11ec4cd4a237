#!/usr/bin/env bash
# The program under a real X server (Xvfb) with a window manager (twm; VAK_WM=openbox or none
# for another), on a desktop's
# 1600x1000 screen and on a laptop's 1366x768:
# - the main window opens the example project from the command line, runs the analysis, shows
#   the summaries and closes (the window test ExampleInTheProgram on the xcb platform), saving a
#   screenshot of the whole screen with the summaries open;
# - the tour of every menu item (the window test MenuTour), saving a screenshot of the screen
#   after each item into a folder, to look at every window the menus open.
#
#     tools/xvfb-smoke.sh [SCREENSHOT.png [TOUR_FOLDER]]
#         (defaults: build/xvfb-smoke.png and build/xvfb-tour; each size adds its own suffix,
#         as build/xvfb-smoke-1366x768.png and build/xvfb-tour-1366x768)
#
# BUILD names the build folder (default: build, configured as `make test` does when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
# Relative to the checkout or whole.
build=$(realpath -m "${BUILD:-build}")
shot=$(realpath -m "${1:-$build/xvfb-smoke.png}")
tour=$(realpath -m "${2:-$build/xvfb-tour}")

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVAK_SANITIZE=ON -DVAK_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1"
fi
cmake --build "$build" -j"${JOBS:-4}" --target test_shell_ui

VAK_TEST_HOME="$build/test-home" . tools/test-home.sh
export QT_QPA_PLATFORM=xcb
# The 3D view of the tour draws with Mesa's software renderer.
export LIBGL_ALWAYS_SOFTWARE=1
export VAK_PROGRAM_FOLDER="$build/bin"
# The xcb platform also talks to D-Bus, whose library keeps a buffer to the end; the OpenGL
# drivers keep theirs.
supp=$(mktemp)
trap 'rm -f "$supp"' EXIT
{ cat tests/support/lsan-qt.supp tests/view3d/lsan-gl.supp; echo "leak:libdbus-1.so"; } >"$supp"
# In quotes inside the options, which the sanitizers take whole: TMPDIR may hold a blank. The
# thread-local blocks of loaded libraries are left unwatched, as in the tests (CMakeLists.txt).
export LSAN_OPTIONS="suppressions='$supp':intercept_tls_get_addr=0"
passed=0
for size in 1600x1000 1366x768; do
  size_shot="${shot%.png}-$size.png"
  size_tour="$tour-$size"
  rm -f "$size_shot"
  rm -rf "$size_tour"
  mkdir -p "$size_tour"
  VAK_SCREENSHOT="$size_shot" VAK_TOUR_DIR="$size_tour" tools/xvfb-wm.sh "${VAK_WM:-twm}" "$size" \
    "$build/test_shell_ui" --gtest_filter='ExampleInTheProgram.*:MenuTour.*'
  [ -s "$size_shot" ] || { echo "xvfb-smoke: no screenshot in $size_shot" >&2; exit 1; }
  shots=$(find "$size_tour" -name '*.png' | wc -l)
  [ "$shots" -gt 0 ] || { echo "xvfb-smoke: no tour screenshots in $size_tour" >&2; exit 1; }
  echo "xvfb-smoke screenshot: $size_shot"
  echo "xvfb-smoke tour: $shots screenshots in $size_tour"
  passed=$((passed + 2))
done
echo "xvfb-smoke: $passed passed, 0 failed"
