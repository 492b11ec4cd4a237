#!/usr/bin/env bash
# `make run FILE=...` hands the program the project's name as the user typed it, whatever
# letters it holds: blanks, quotes, '$' and "$(" (which make itself would expand), accents,
# wildcards, a line break; and no part of the name is ever run as a command. `make run` runs for
# real, with stand-ins for cmake (whose build starts a make below ours, as cmake --build does),
# for the package check of tools/install-deps.sh and for the program, which writes down the
# arguments it got.
#
#     make_run_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build run/bin"
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$1"; chmod +x "$1"; }
printf 'all:\n\t@true\n' >"$work/sub.mk"
stub "$work/bin/cmake" '[ "$1" != --build ] || exec make -s -f "$VAK_SUB_MAKEFILE"'
stub "$work/bin/dpkg-query" 'echo "install ok installed"'
stub "$work/build run/bin/vak" 'printf "%s:%s" "$#" "$1" >"$(dirname "$0")/got"'

fail=0
# A name make would expand runs this, which leaves a mark.
mark="$work/ran"
for name in 'casa $mia.vak' "casa mia d'Aquilà.vak" 'a  b.vak' '$(FILE) $$x.vak' \
  'casa $(vecchia.vak' 'a$(shell echo >>"$$VAK_MARK").vak' 'b$$(shell echo >>"$$VAK_MARK").vak' \
  'x;y `id` *.vak' 'back\slash.vak' '-n.vak' 'a,b=c#d%.vak' $'due\nrighe.vak' ''; do
  rm -f "$work/build run/bin/got" "$mark"
  out=$(PATH="$work/bin:$PATH" VAK_MARK=$mark VAK_SUB_MAKEFILE="$work/sub.mk" \
    make -s -C "$source_dir" run RUN_BUILD="$work/build run" FILE="$name" 2>&1)
  got=$(cat "$work/build run/bin/got" 2>/dev/null)
  want="1:$name"
  [ -n "$name" ] || want="0:"
  if [ -e "$mark" ]; then
    echo "FAILED: a command in \"$name\" was run"
    fail=1
  elif [ "$got" = "$want" ]; then
    echo "ok: \"$name\""
  else
    echo "FAILED: \"$name\" reached the program as \"$got\" (count of arguments:first; make said: $out)"
    fail=1
  fi
done
exit $fail
