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
if "$strgen" "$work/out2.cpp" "$work/utf8.txt" "$work/latin1.txt" 2>"$work/err"; then
  echo "strgen: a Latin-1 file was taken" >&2
  exit 1
fi
err=$(<"$work/err")
if [[ $err != *"latin1.txt:1: not UTF-8"* ]]; then
  echo "strgen: the refusal does not name the line: $err" >&2
  exit 1
fi
# The same id in two files, the second written with a leading zero: the file and line of both.
printf '# prova\n\n7\tprima\n' >"$work/first.txt"
printf '6\taltra\n8\tancora\n007\tseconda\n' >"$work/second.txt"
if "$strgen" "$work/out3.cpp" "$work/first.txt" "$work/second.txt" 2>"$work/err"; then
  echo "strgen: an id given in two files was taken" >&2
  exit 1
fi
err=$(<"$work/err")
if [[ $err != *"second.txt:3: string 7 defined twice, first at $work/first.txt:3"* ]]; then
  echo "strgen: the refusal of an id given twice does not name both lines: $err" >&2
  exit 1
fi
# Twice in one file.
printf '5\tuna\n5\tdue\n' >"$work/same.txt"
if "$strgen" "$work/out4.cpp" "$work/same.txt" 2>"$work/err"; then
  echo "strgen: an id given twice in one file was taken" >&2
  exit 1
fi
err=$(<"$work/err")
if [[ $err != *"same.txt:2: string 5 defined twice, first at $work/same.txt:1"* ]]; then
  echo "strgen: the refusal of an id given twice does not name both lines: $err" >&2
  exit 1
fi
echo "strgen: UTF-8 taken, Latin-1 refused, an id given twice refused"
