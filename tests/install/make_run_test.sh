#!/usr/bin/env bash
# `make run FILE=...` hands the program the project's name as the user typed it, whatever
# letters it holds: blanks, quotes, '$' (which make itself would expand), accents, wildcards. The
# command make would run is taken from `make -n` and run with a stand-in program that writes down
# the argument it got.
#
#     make_run_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build run/bin"
printf '#!/bin/sh\nprintf "%%s" "$1" >"$(dirname "$0")/got"\n' >"$work/build run/bin/vak"
chmod +x "$work/build run/bin/vak"

fail=0
for name in 'casa $mia.vak' "casa mia d'Aquilà.vak" 'a  b.vak' '$(FILE) $$x.vak' \
  'x;y `id` *.vak' 'back\slash.vak' '-n.vak'; do
  rm -f "$work/build run/bin/got"
  command=$(make -s -n -C "$source_dir" run RUN_BUILD="$work/build run" FILE="$name" | tail -n 1)
  (cd "$source_dir" && bash -c "$command")
  got=$(cat "$work/build run/bin/got" 2>/dev/null)
  if [ "$got" = "$name" ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name reached the program as \"$got\" (make ran: $command)"
    fail=1
  fi
done
exit $fail
