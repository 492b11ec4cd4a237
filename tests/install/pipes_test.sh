#!/usr/bin/env bash
# The scripts that `make test` and .ci/run start never pipe into a reader that may leave before
# its writer has written everything (head, grep -q, sed's q, read, a loop that breaks...: the
# rule is tests/install/pipes_rule.py): the writer is then ended by SIGPIPE, and under pipefail
# the pipeline fails or not as the writes happen to fall. They read the whole output instead: a
# command's output into a variable, searched on a here-string, or `sed -n 1p` for a first line.
# The rule itself is tried first on a table of forms it must flag and forms it must pass.
#
#     pipes_test.sh CHECKOUT
set -euo pipefail
cd "$1"
rule=tests/install/pipes_rule.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# WANT(flag|pass) TAB a script, '\n' between its lines; "make:" before a Makefile's text. Each
# form goes into a file of its own, and the rule is run once on them all.
n=0 files=() wants=() forms=()
while IFS=$'\t' read -r want form; do
  [ -n "$want" ] && [ "${want:0:1}" != "#" ] || continue
  n=$((n + 1))
  case "$form" in
    make:*) file="$work/$n.Makefile" text=${form#make:} ;;
    *) file="$work/$n.sh" text=$form ;;
  esac
  printf '%b\n' "$text" >"$file"
  files+=("$file") wants+=("$want") forms+=("$form")
done <<'TABLE'
# Readers that leave early, however they are written.
flag	cmd | head -1
flag	cmd |& head
flag	cmd | LC_ALL=C grep -q x
flag	cmd | env LC_ALL=C grep -qi x
flag	cmd | command head -n 1
flag	cmd | exec head
flag	cmd | nice -n 5 timeout -k 1 10 head -1
flag	cmd | read x
flag	cmd | IFS= read -r x
flag	cmd | mapfile -n 1 lines
flag	cmd | while read -r l; do break; done
flag	cmd | while read -r l; do\n  if [ "$l" = x ]; then\n    break\n  fi\ndone
flag	cmd | while read -r l; do [ -n "$l" ] && exit 0; done
flag	cmd | until read -r l; do return 1; done
flag	cmd | while read -r l; do for w in $l; do break 2; done; done
flag	cmd | sed 1q
flag	cmd | sed -n '/x/{p;q}'
flag	cmd | sed -e 's/a/b/' -e 3q
flag	cmd | { head; }
flag	cmd | { read -r first; echo "$first"; }
flag	cmd | (cd /tmp && head -1)
flag	cmd | if grep -q x; then echo y; fi
flag	cmd | grep -m1 x
flag	cmd | grep -l x
flag	cmd | grep --quiet x
flag	cmd | grep -i -e x -q
flag	cmd | awk 'NR == 1 {print; exit}'
flag	cmd | cmp -s - file
flag	cmd | dd bs=1 count=4
flag	cmd | sort | head -n 3
flag	x=$(cmd | head -n 1)
flag	x="$(cmd | grep -q x && echo y)"
flag	cmd |\n  head -n 1
flag	cmd \\\n  | head -n 1
flag	bash -c 'cmd | head -1'
flag	check "it" "[ \\"\\$(gzip -dc \\"\\$f\\" | head -n 1)\\" = x ]"
flag	make:all:\n\tcmd | head -1
flag	make:all:\n\t@x=$$(cmd | grep -q y); \\\n\t  echo $$x | head
# Readers that read to the end, and what is not a pipe.
pass	cmd | sed -n 1p
pass	cmd | grep -c x
pass	cmd | grep -v x | sort
pass	cmd | tail -n 1
pass	cmd | awk '{n++} END {exit n == 0}'
pass	cmd | sed 's/q/x/'
pass	cmd | while read -r l; do echo "$l"; done
pass	cmd | while read -r l; do for w in $l; do break; done; done
pass	cmd | { read -r first; cat >/dev/null; }
pass	cmd | { head -1; cat > /dev/null; }
pass	x=$(cmd); head -1 <<<"$x"
pass	grep -q x <<<"$(cmd)"
pass	cmd || head -1 file
pass	cmd >&2 | cat
pass	grep -E 'a|head' file
pass	echo "a|head"
pass	# cmd | head -1
pass	cat <<'EOF'\ncmd | head -1\nEOF
pass	make:x = $(shell cmd | head -1)\nall:\n\t@true
TABLE
flagged=$(python3 "$rule" "${files[@]}") || true
for k in "${!files[@]}"; do
  got=pass
  if [[ $flagged == *"${files[k]}:"* ]]; then got=flag; fi
  if [ "$got" != "${wants[k]}" ]; then
    echo "FAILED: the rule should ${wants[k]}, and does not: ${forms[k]}"
    fail=1
  fi
done
[ $fail = 1 ] || echo "ok: the rule flags and passes the $n forms of its table"

scripts=(.ci/run Makefile tools/*.sh tests/install/*.sh)
if hits=$(python3 "$rule" "${scripts[@]}"); then
  echo "ok: ${#scripts[@]} scripts read every pipe to its end"
else
  echo "FAILED: pipes into a reader that may leave early:"
  sed "s/^/    /" <<<"$hits"
  fail=1
fi
exit $fail
