#!/usr/bin/env bash
# The Debian package, from the tree to a running program: builds the program without tests
# (optimised, no sanitizers) in its own folder, makes the package with cpack, unpacks it into a
# scratch root with dpkg -x and starts the program from there under Xvfb on the example project,
# waiting for its main window.
#
#     tools/package-check.sh
#
# BUILD names the build folder (default: build-pkg); the package is left there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD:-build-pkg}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVAK_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
rm -f "$build"/vak2000_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vak2000_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Depends

scratch=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$scratch" "$log"' EXIT
dpkg -x "$deb" "$scratch"
for f in usr/bin/vak usr/lib/vak2000/vak usr/lib/vak2000/TabellaSismica08.res \
  usr/lib/vak2000/guida/index.html usr/share/applications/vak2000.desktop \
  usr/share/icons/hicolor/scalable/apps/vak2000.svg; do
  [ -e "$scratch/$f" ] || { echo "package-check: $f missing from the package" >&2; exit 1; }
done
# The description as written, one text (no list of CMake's, joined by ';').
description=$(dpkg-deb -f "$deb" Description)
echo "$description"
case "$description" in
  *";"*) echo "package-check: a ';' in the description" >&2; exit 1 ;;
esac
# What the program needs at run time and loads by name comes with the package's dependencies.
for dep in qt6-translations-l10n fonts-liberation2 libqt6svg6 libqt6widgets6; do
  dpkg-deb -f "$deb" Depends | grep -q "$dep" || { echo "package-check: no dependency on $dep" >&2; exit 1; }
done

# The program from the scratch root: it must show its main window with the example open.
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
export HOME="$scratch/home"
mkdir -p "$HOME"
example="$root/examples/casa-tre-piani.vak"
tools/xvfb-wm.sh none 1280x1024 bash -c '
  "$1/usr/bin/vak" "$2" >"$3" 2>&1 &
  pid=$!
  for _ in $(seq 1 60); do
    if xwininfo -root -tree | grep -qF "Quarzel 2000 >> $2"; then
      kill "$pid"; wait "$pid" 2>/dev/null || true
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended at start-up" >&2; exit 1; }
    sleep 1
  done
  kill "$pid"; echo "no main window after 60 s" >&2; exit 1
' check "$scratch" "$example" "$log" || { cat "$log" >&2; exit 1; }
echo "package-check: the package installs into a scratch root and its program starts"
echo "package-check: 1 passed, 0 failed"
