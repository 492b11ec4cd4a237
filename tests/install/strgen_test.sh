#!/usr/bin/env bash
# The string table's builder takes the files of resources/strings in UTF-8 and refuses one in
# another encoding, naming its line: read as UTF-8, a Latin-1 "più" would reach the windows as
# "pi?" without a word. An id given twice, in one file or in two, is refused naming both lines:
# the second text would otherwise stand in for the first wherever the program shows it.
#
#     strgen_test.sh STRGEN
set -euo pipefail
strgen=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '# prova\n1\tpiù là\n' >"$work/utf8.txt"
printf '2\tpi\371 l\340\n' >"$work/latin1.txt"
"$strgen" "$work/out.cpp" "$work/utf8.txt"
# The accented letters in Windows-1252, as the program shows them.
out=$(<"$work/out.cpp")
if [[ $out != *'{1, "pi\371 l\340"}'* ]]; then
  echo "strgen: the UTF-8 text was not written in Windows-1252" >&2
  exit 1
fi
# Runs the builder on the files, which it must refuse naming the lines in `expected`.
refused() {
  local what=$1 expected=$2
  shift 2
  if "$strgen" "$work/refused.cpp" "$@" 2>"$work/err"; then
    echo "strgen: $what was taken" >&2
    exit 1
  fi
  local err
  err=$(<"$work/err")
  if [[ $err != *"$expected"* ]]; then
    echo "strgen: the refusal of $what does not name its lines: $err" >&2
    exit 1
  fi
}
refused "a Latin-1 file" "latin1.txt:1: not UTF-8" "$work/utf8.txt" "$work/latin1.txt"
# The same id in two files, the second written with a leading zero: the file and line of both.
printf '# prova\n\n7\tprima\n' >"$work/first.txt"
printf '6\taltra\n8\tancora\n007\tseconda\n' >"$work/second.txt"
refused "an id given in two files" \
  "$work/second.txt:3: string 7 defined twice, first at $work/first.txt:3" \
  "$work/first.txt" "$work/second.txt"
printf '5\tuna\n5\tdue\n' >"$work/same.txt"
refused "an id given twice in one file" \
  "$work/same.txt:2: string 5 defined twice, first at $work/same.txt:1" "$work/same.txt"
echo "strgen: UTF-8 taken, Latin-1 refused, an id given twice refused"
