#!/usr/bin/env bash
# `cmake --install` of a build puts the program with what it looks for beside itself (hazard
# grid, guide) in its own folder, a command on the path, and the desktop entry, the project file
# type and the icon where a Linux desktop finds them.
#
#     install_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
rm -f "$root.log"

fail=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi
}
check "the program in its folder" "[ -x \"\$root/lib/vak2000/vak\" ]"
check "the hazard grid beside it (10751 records of 60 bytes)" \
  "[ \"\$(stat -c %s \"\$root/lib/vak2000/TabellaSismica08.res\")\" = 645060 ]"
check "the guide beside it, with its pictures" \
  "[ -f \"\$root/lib/vak2000/guida/index.html\" ] && ls \"\$root\"/lib/vak2000/guida/img/*.png >/dev/null"
check "the command on the path reaches the program" \
  "[ \"\$(readlink -f \"\$root/bin/vak\")\" = \"\$(readlink -f \"\$root/lib/vak2000/vak\")\" ]"
check "the desktop entry is valid and starts the command" \
  "desktop-file-validate \"\$root/share/applications/vak2000.desktop\" && grep -qx 'Exec=vak %f' \"\$root/share/applications/vak2000.desktop\""
check "the icon the entry names" "[ -f \"\$root/share/icons/hicolor/scalable/apps/vak2000.svg\" ]"
check "the project file type" "grep -q 'application/x-vak2000' \"\$root/share/mime/packages/vak2000.xml\""
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
check "Debian's copyright file, and the changelog compressed, of version $version" \
  "grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \"\$root/share/doc/vak2000/copyright\" && [ \"\$(gzip -dc \"\$root/share/doc/vak2000/changelog.gz\" | sed -n 1p)\" = 'vak2000 ($version) unstable; urgency=medium' ]"
check "the manual page, compressed" \
  "[ \"\$(gzip -dc \"\$root/share/man/man1/vak.1.gz\" | sed -n '/^\.TH /p')\" != '' ]"
check "the documents and the example" \
  "[ -f \"\$root/share/doc/vak2000/README.md\" ] && [ -f \"\$root/share/doc/vak2000/ICONS.md\" ] && [ -f \"\$root/share/doc/vak2000/examples/casa-tre-piani.vak\" ]"

# The installed program starts once, as itself: its process named after it, and started through
# the dynamic loader it runs on the project file it is given (not taking that for the program).
# Each start is left to run three seconds, under its name all along, and then stopped.
program=$root/lib/vak2000/vak
project=$root/share/doc/vak2000/examples/casa-tre-piani.vak
loader=$(readelf -l "$program" | sed -n 's/.*program interpreter: \(.*\)]$/\1/p')
loader_name=${loader##*/}
runs() { # NAME COMMAND...
  local name=$1 ok=1 pid
  shift
  HOME=$root QT_QPA_PLATFORM=offscreen "$@" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 30); do
    sleep 0.1
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] || ok=0
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ $ok = 1 ]
}
check "the program runs under its own name" "runs vak \"\$program\" \"\$project\""
check "through the dynamic loader it runs on the project file" \
  "[ -x \"\$loader\" ] && runs \"\${loader_name:0:15}\" \"\$loader\" \"\$program\" \"\$project\""
exit $fail
