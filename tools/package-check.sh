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
# The scratch root, the program's home and the X server's files in a folder of the build, apart
# from another run's (tests/install/home_test.sh judges only its own run's).
TMPDIR=$(realpath -m "$build/tmp")
export TMPDIR
mkdir -p "$TMPDIR"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVAK_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
rm -f "$build"/vak2000_*.deb
# CPack's archiver reads the file names of an accented path (a user's "prova città") only under a
# UTF-8 locale; many shells have none (LANG unset): C.UTF-8 is in every Debian system.
(cd "$build" && LC_ALL=C.UTF-8 cpack -G DEB >/dev/null)
deb=$(ls "$build"/vak2000_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Depends

scratch=$(mktemp -d)
log=$(mktemp)
# lintian reads the names of its unpacked files back double-encoded when its scratch folder's
# path holds an accented letter (a build in "prova città"), and fails on files it cannot find:
# it gets a folder of its own in the system's temporary folder, named as none of ours.
lintian_tmp=$(mktemp -d -p /tmp)
trap 'rm -rf "$scratch" "$log" "$lintian_tmp"' EXIT
dpkg -x "$deb" "$scratch"
for f in usr/bin/vak usr/lib/vak2000/vak usr/lib/vak2000/TabellaSismica08.res \
  usr/lib/vak2000/guida/index.html usr/share/applications/vak2000.desktop \
  usr/share/icons/hicolor/scalable/apps/vak2000.svg usr/share/doc/vak2000/copyright \
  usr/share/doc/vak2000/changelog.gz usr/share/man/man1/vak.1.gz; do
  [ -e "$scratch/$f" ] || { echo "package-check: $f missing from the package" >&2; exit 1; }
done
# The description as written, one text (no list of CMake's, joined by ';'), its accented
# letters in UTF-8 (Debian's control files are).
description=$(dpkg-deb -f "$deb" Description)
echo "$description"
case "$description" in
  *";"*) echo "package-check: a ';' in the description" >&2; exit 1 ;;
  *"più"*) ;;
  *) echo "package-check: the description's accented letters are not UTF-8" >&2; exit 1 ;;
esac
# A maintainer with an address (Debian policy 5.6.2).
maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "Maintainer: $maintainer"
[[ "$maintainer" =~ ^[^\<\>]+\ \<[^@\<\>\ ]+@[^@\<\>\ ]+\>$ ]] ||
  { echo "package-check: the maintainer has no address: $maintainer" >&2; exit 1; }
# Debian's own checks of the package: no error and no warning (its notes are left to judgement).
TMPDIR=$lintian_tmp lintian --fail-on error,warning "$deb" 2>/dev/null ||
  { echo "package-check: lintian finds faults in the package (above)" >&2; exit 1; }
# What the program needs at run time and loads by name comes with the package's dependencies.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in qt6-translations-l10n fonts-liberation2 libqt6svg6 libqt6widgets6; do
  grep -q "$dep" <<<"$depends" || { echo "package-check: no dependency on $dep" >&2; exit 1; }
done

# The program from the scratch root: it must show its main window with the example open, and
# closed as a window manager closes it, write its settings into the user's configuration folder
# and nothing into its own (the package's files are all it may hold, whoever runs it: removing
# the package would leave the rest behind).
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME"
example="$root/examples/casa-tre-piani.vak"
(cd "$scratch" && find usr | sort) >"$scratch/files-before"
# WM_DELETE_WINDOW to the window, as a window manager asks a window to close (libX11 directly).
cat >"$scratch/close.py" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
d = x.XOpenDisplay(None)
window = int(sys.argv[1], 16)
e = ClientMessage(type=33, window=window, message_type=x.XInternAtom(d, b"WM_PROTOCOLS", 0),
                  format=32)
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
x.XCloseDisplay(d)
EOF
# xwininfo prints the title's accented letters (the example's path may hold some, and Qt adds
# " — Vak 2000") only under a UTF-8 locale.
tools/xvfb-wm.sh none 1280x1024 bash -c '
  "$1/usr/bin/vak" "$2" >"$3" 2>&1 &
  pid=$!
  for _ in $(seq 1 60); do
    window=$(LC_ALL=C.UTF-8 xwininfo -root -tree | grep -F "\"Quarzel 2000 >> $2" | awk "NR == 1 {print \$1}")
    if [ -n "$window" ]; then
      python3 "$1/close.py" "$window"
      for _ in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; exit; }
        sleep 1
      done
      kill "$pid"; echo "the program did not close when asked" >&2; exit 1
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the program ended at start-up" >&2; exit 1; }
    sleep 1
  done
  kill "$pid"; echo "no main window after 60 s" >&2; exit 1
' check "$scratch" "$example" "$log" || { cat "$log" >&2; exit 1; }
echo "package-check: the package installs into a scratch root and its program starts and closes"
(cd "$scratch" && find usr | sort) >"$scratch/files-after"
if ! diff "$scratch/files-before" "$scratch/files-after" >&2; then
  echo "package-check: the program wrote into its installed folders (above)" >&2
  exit 1
fi
settings=$(find "$XDG_CONFIG_HOME" -name vak.INI)
if [ -z "$settings" ] || ! grep -q "recentfile" "$settings"; then
  echo "package-check: no settings file in $XDG_CONFIG_HOME" >&2
  exit 1
fi
echo "package-check: as user $(id -un), the settings went to ${settings#"$scratch/"} and nothing into usr/"
echo "package-check: 4 passed, 0 failed"
