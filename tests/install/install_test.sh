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
check "the program in its folder" "[ -x '$root/lib/vak2000/vak' ]"
check "the hazard grid beside it (10751 records of 60 bytes)" \
  "[ \"\$(stat -c %s '$root/lib/vak2000/TabellaSismica08.res')\" = 645060 ]"
check "the guide beside it, with its pictures" \
  "[ -f '$root/lib/vak2000/guida/index.html' ] && ls '$root'/lib/vak2000/guida/img/*.png >/dev/null"
check "the command on the path reaches the program" \
  "[ \"\$(readlink -f '$root/bin/vak')\" = \"\$(readlink -f '$root/lib/vak2000/vak')\" ]"
check "the desktop entry is valid and starts the command" \
  "desktop-file-validate '$root/share/applications/vak2000.desktop' && grep -qx 'Exec=vak %f' '$root/share/applications/vak2000.desktop'"
check "the icon the entry names" "[ -f '$root/share/icons/hicolor/scalable/apps/vak2000.svg' ]"
check "the project file type" "grep -q 'application/x-vak2000' '$root/share/mime/packages/vak2000.xml'"
check "the documents and the example" \
  "[ -f '$root/share/doc/vak2000/README.md' ] && [ -f '$root/share/doc/vak2000/ICONS.md' ] && [ -f '$root/share/doc/vak2000/examples/casa-tre-piani.vak' ]"
exit $fail
