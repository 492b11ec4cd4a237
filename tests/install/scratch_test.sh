#!/usr/bin/env bash
# The project's tools keep their scratch files in the scratch folder they are given (TMPDIR), a
# test run's own in its build, whatever its path holds: nothing of theirs goes into the system's
# temporary folders, where the home check (home_test.sh) fails the run for them.
# - tools/xvfb-wm.sh: the X server's authority file, which the command is handed;
# - build/fieldsweep: each case's report, removed after its case;
# - tools/test-home.sh, which make tsan, make bench, make fuzz, tools/xvfb-smoke.sh and
#   tools/guide-shots.sh take their folders from: a scratch folder in the build.
#
#     scratch_test.sh SOURCE_DIR FIELDSWEEP PROJECT
set -uo pipefail
source_dir=$1 fieldsweep=$2 project=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scratch="$work/scratch città"

fail=0
# WHAT PATH FOLDER: PATH lies in FOLDER.
inside() {
  case $2 in
    "$3"/*) echo "ok: $1 in the scratch folder: $2" ;;
    *) echo "FAILED: $1 outside the scratch folder ($3): '$2'"; fail=1 ;;
  esac
}
# WHAT: nothing is left in the scratch folder.
emptied() {
  local left
  left=$(find "$scratch" -mindepth 1 -printf '%P\n')
  if [ -n "$left" ]; then
    echo "FAILED: $1 left in the scratch folder: $left"
    fail=1
  fi
}

rm -rf "$scratch" && mkdir -p "$scratch"
# The server is reached with the file it was given (xwininfo refuses without it).
out=$(TMPDIR=$scratch "$source_dir/tools/xvfb-wm.sh" none 320x240 \
  bash -c 'xwininfo -root >/dev/null && printf "%s" "$XAUTHORITY"' 2>&1) ||
  { echo "FAILED: tools/xvfb-wm.sh: $out"; fail=1; }
inside "the X server's authority file" "$out" "$scratch"
emptied "tools/xvfb-wm.sh"

rm -rf "$scratch" && mkdir -p "$scratch"
# A few cases of the sweep, spread over the file: those that load write the report.
out=$(TMPDIR=$scratch "$fieldsweep" --shard 0/1000 "$project" 2>&1 >/dev/null)
report=$(sed -n "s/^each case's report: //p" <<<"$out")
inside "the field sweep's report" "$report" "$scratch"
grep -Eq '^[0-9]+ cases run, [1-9][0-9]* loaded' <<<"$out" ||
  { echo "FAILED: no case of the sweep loaded, so none wrote its report: $out"; fail=1; }
emptied "build/fieldsweep"

out=$(VAK_TEST_HOME="$work/build/test-home" && . "$source_dir/tools/test-home.sh" && printf '%s' "$TMPDIR")
inside "tools/test-home.sh's scratch folder" "$out" "$work/build/test-home"
exit $fail
