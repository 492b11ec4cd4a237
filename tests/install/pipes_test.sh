#!/usr/bin/env bash
# The scripts that `make test` and .ci/run start never pipe into a reader that may leave before
# its writer has written everything (head, grep -q/-m/-l, sed's q, awk's exit): the writer is
# then ended by SIGPIPE, and under pipefail the pipeline fails or not as the writes happen to
# fall. They read the whole output instead: a command's output into a variable, searched on a
# here-string, or `sed -n 1p` for a first line.
#
#     pipes_test.sh CHECKOUT
set -euo pipefail
cd "$1"
scripts=(.ci/run Makefile tools/*.sh tests/install/*.sh)
fail=0
for f in "${scripts[@]}"; do
  # Lines ending in '|' or '\' are joined with the next, comment lines dropped; what follows a
  # single '|' is the reader.
  hits=$(awk '
    /^[[:space:]]*#/ { next }
    { line = held $0; held = "" }
    /(\||\\)[[:space:]]*$/ { sub(/\\[[:space:]]*$/, "", line); held = line " "; next }
    {
      n = split(line, part, /\|\|/)
      for (i = 1; i <= n; i++) {
        m = split(part[i], stage, /\|/)
        for (j = 2; j <= m; j++) {
          s = stage[j]
          if (s ~ /^[[:space:]]*head([[:space:]]|$)/ ||
              s ~ /^[[:space:]]*grep[[:space:]]+(-[[:alnum:]]*[qmlL]|--quiet|--max-count|--files-with)/ ||
              s ~ /^[[:space:]]*grep[[:space:]].*[[:space:]](-[[:alnum:]]*[qmlL][[:alnum:]]*|--quiet|--max-count)([[:space:]]|=|$)/ ||
              s ~ /^[[:space:]]*sed[[:space:]].*[;{[:space:]'\''"][0-9]*q([;}[:space:]'\''"]|$)/ ||
              s ~ /^[[:space:]]*awk[[:space:]].*[{;[:space:]]exit([;}[:space:]]|$)/) {
            printf "%d: %s\n", NR, line
            break
          }
        }
      }
    }' "$f")
  if [ -n "$hits" ]; then
    echo "FAILED: $f pipes into a reader that may leave early:"
    sed "s/^/    /" <<<"$hits"
    fail=1
  fi
done
[ $fail = 1 ] || echo "ok: ${#scripts[@]} scripts read every pipe to its end"
exit $fail
