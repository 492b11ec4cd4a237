#!/usr/bin/env bash
# The home check (home_test.sh) between its two halves, on a checkout of its own in
# "prova città/vak" under a folder made for a run of CI: what the user or another program makes
# meanwhile beside the checkout or above it, or in the system's temporary folders, passes; a
# file in the watched home, a copy of the checkout's path under another encoding of its accented
# letters, and a scratch file of one of the build's programs left in a temporary folder of the
# system, fail and are named; there, another run's scratch files and another user's are no fault
# of this run, and are not named.
#
#     home_check_test.sh HOME_TEST_SCRIPT
set -uo pipefail
# The names below are compared byte for byte, and told as the check tells them.
export LC_ALL=C
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
top="$work/tmp.ours"
ours="$top/prova città/vak"
build="$ours/build"
home="$build/test-home/home"
# The folder "prova città" as a reader that misread its UTF-8 as Latin-1 would name it, once
# more encoded in UTF-8 ("cittÃ\xa0"), and written in Latin-1 ("citt\xe0").
double=$(printf 'prova citt\xc3\x83\xc2\xa0')
latin1=$(printf 'prova citt\xe0')
# The system's temporary folders, stood in for by two of the work folder's.
systmp="$work/system tmp"
shm="$work/shm"
export VAK_SHARED_TMP="$systmp:$shm"

# What other runs and users make in the system's temporary folders meanwhile: another checkout's
# X server folder (tools/xvfb-wm.sh), reports of the field sweep and of the fuzzer and a
# benchmark's file, started by hand; as root, another user's CI folder and a scratch folder of
# their own test run.
others='mkdir "$systmp/vak-xvfb.cVgrgd" && touch "$systmp/vak-xvfb.cVgrgd/Xauthority" &&
  touch "$systmp/vak_fieldsweep_4242.rtf" "$shm/vak_fuzz_4243.rtf" "$systmp/vak_bench_save.vak"'
if [ "$(id -u)" = 0 ]; then
  nobody=$(id -u nobody 2>/dev/null || echo 65534)
  others+=' && mkdir "$systmp/vak-ci.Xy12" "$systmp/test_shell-Qw3rTy" &&
    chown '"$nobody"' "$systmp/vak-ci.Xy12" "$systmp/test_shell-Qw3rTy"'
else
  echo "note: not run as root, so no entry of another user can be made: that case is left out"
fi

fail=0
# NAME WANT(pass|fail) WHAT-MUST-BE-NAMED COMMAND: COMMAND runs between the two halves. UNNAMED,
# when set, matches (grep -E) what the check must not name: the entries that are not this run's.
check() {
  local name=$1 want=$2 named=$3 out rc
  shift 3
  rm -rf "$top" "$work/tmp.second" "$work/prova città" "$work/appunti.txt" "$systmp" "$shm"
  mkdir -p "$build/bin" "$systmp/.X11-unix" "$shm"
  touch "$build/CMakeCache.txt" "$ours/README.md" "$systmp/vak-old.vak"
  # The build's programs: a test and a tool beside the build files, the program in bin/.
  install -m 755 /dev/null "$build/test_shell"
  install -m 755 /dev/null "$build/mkexample"
  install -m 755 /dev/null "$build/bin/vak"
  if ! out=$(bash "$script" before "$home" "$build" 2>&1); then
    echo "FAILED: $name: the first half failed: $out"
    fail=1
    return
  fi
  (cd "$ours" && eval "$@")
  out=$(bash "$script" after "$home" "$build" 2>&1)
  rc=$?
  if [ -n "${UNNAMED:-}" ] && grep -qE -- "$UNNAMED" <<<"$out"; then
    echo "FAILED: $name: names what is not this run's ($UNNAMED):"
    sed 's/^/    /' <<<"$out"
    fail=1
  elif [ "$want" = pass ] && [ $rc = 0 ]; then
    echo "ok: $name: passes"
  elif [ "$want" = fail ] && [ $rc != 0 ] && grep -qF -- "$named" <<<"$out"; then
    echo "ok: $name: fails, naming $named"
  else
    echo "FAILED: $name: exit $rc, wanted to $want${named:+ naming $named}:"
    sed 's/^/    /' <<<"$out"
    fail=1
  fi
}

# All made between the same two halves, as they come during one run of the tests.
check "an editor's swap file and make run's build folder beside the build folder, a second checkout and its build made by another run of CI, another checkout beside ours, the user's files above, the tests' settings and caches" pass "" \
  'printf "b0VIM" >.README.md.swp && mkdir -p build-run/CMakeFiles &&
   mkdir -p "$work/tmp.second/prova città/vak/build/test-home" &&
   touch "$work/tmp.second/prova città/vak/build/CMakeCache.txt" &&
   mkdir -p "$top/prova città 2/vak/build" "$work/prova città" && touch "$work/appunti.txt" &&
   touch build/test-home/config/vak.ini build/test-home/cache/mesa build/test-home/home/.qttest/x &&
   mkdir -p "$systmp/tmp.second" "$systmp/ordinary-user-vak-save-42-AbC123" "$systmp/lu1234.tmp" &&
   touch "$systmp/.README.md.swp" "$systmp/vak-old.vak" "$systmp/test_shellx" "$shm/sem.mesa"'
check "another run's X server folder, the field sweep's and the fuzzer's reports and a benchmark's file of other processes, another user's folders, in the system's temporary folders" \
  pass "" "$others"
UNNAMED='vak-xvfb|vak_f|vak_bench|vak-ci|Qw3rTy' check "a scratch file of this run's tests left in the system's temporary folder, among other runs' and users'" \
  fail "$(printf '%q' "$systmp/vak_drawing_background.dxf")" \
  "$others"' && touch "$systmp/vak_drawing_background.dxf"'
check "a file written into the watched home" fail ".bash_history" \
  'echo ls >build/test-home/home/.bash_history'
check "a folder written into the watched home" fail ".local/share/recently-used" \
  'mkdir -p build/test-home/home/.local/share/recently-used'
check "the home's own file changed" fail ".profile" \
  'echo "export A=1" >>build/test-home/home/.profile'
check "a scratch folder of a test left in the system's temporary folder" fail \
  "$(printf '%q' "$systmp/test_shell-AbC123")" 'mkdir -p "$systmp/test_shell-AbC123"'
check "a scratch file of the program left in shared memory" fail "$(printf '%q' "$shm/vak.XyZ987")" \
  'touch "$shm/vak.XyZ987"'
check "a file named as a tool left in the system's temporary folder" fail \
  "$(printf '%q' "$systmp/mkexample")" 'touch "$systmp/mkexample"'
check "the path copied with its letters in Latin-1" fail "$(printf '%q' "$top/$latin1")" \
  'mkdir -p "$top/$latin1/vak/build/test-home/home/.config/libreoffice"'
check "the path copied with its UTF-8 read as Latin-1" fail "$(printf '%q' "$top/$double")" \
  'mkdir -p "$top/$double/vak/build/test-tmp"'
exit $fail
