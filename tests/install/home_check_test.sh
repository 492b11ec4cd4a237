#!/usr/bin/env bash
# The home check (home_test.sh) between its two halves, on a checkout of its own in
# "prova città/vak" under a folder made for a run of CI: what the user or another program makes
# meanwhile beside the checkout or above it passes; a file in the watched home and a copy of the
# checkout's path under another encoding of its accented letters fail and are named. In the
# system's temporary folders, with the halves run as make test runs them (tools/private-tmp.sh),
# what other programs of the user make meanwhile passes and is not named, and what a program of
# the run leaves there fails and is named, whatever its name and owner; run as ctest started by
# hand runs them, or on a machine that refuses the run folders of its own, the check passes
# saying that it cannot judge them, and why.
#
#     home_check_test.sh HOME_TEST_SCRIPT PRIVATE_TMP_SCRIPT
set -uo pipefail
# The names below are compared byte for byte, and told as the check tells them.
export LC_ALL=C
# The reason an outer run was given for sharing the system's folders is not this one's.
unset VAK_TMP_NOT_PRIVATE
script=$1 private_tmp=$2
work=$(mktemp -d)
# What the cases make in the system's temporary folders as other programs, one a line, removed
# at the end: outside the run's own folders they are the machine's.
made="$work/made"
: >"$made"
trap 'while IFS= read -r f; do rm -rf "$f"; done <"$made"; rm -rf "$work"' EXIT
top="$work/tmp.ours"
ours="$top/prova città/vak"
build="$ours/build"
home="$build/test-home/home"
# The folder "prova città" as a reader that misread its UTF-8 as Latin-1 would name it, once
# more encoded in UTF-8 ("cittÃ\xa0"), and written in Latin-1 ("citt\xe0").
double=$(printf 'prova citt\xc3\x83\xc2\xa0')
latin1=$(printf 'prova citt\xe0')
# Stand-ins for the system's temporary folders where the halves run as ctest started by hand runs
# them: two of the work folder's.
systmp="$work/system tmp"
shm="$work/shm"
# An unshare that is refused, as on a machine that gives no right to make namespaces.
mkdir "$work/refusing"
printf '#!/bin/sh\necho "unshare: unshare failed: Operation not permitted" >&2\nexit 1\n' \
  >"$work/refusing/unshare"
chmod +x "$work/refusing/unshare"
as_root=$([ "$(id -u)" = 0 ] && echo 1)
[ -n "$as_root" ] ||
  echo "note: not run as root, so no entry of another user can be made: those cases are left out"

# Other programs of the user, with no scratch folder of their own, make theirs in the system's
# temporary folders (the names of two scripts' that failed a run so), and another run's X server
# folder; as root, another user's CI folder too.
others='for f in "$(env -u TMPDIR mktemp -d -t vak-light.XXXX)" "$(env -u TMPDIR mktemp -t vak-r30e.XXXX)" \
    "$(mktemp -d -p /var/tmp vak-light.XXXX)" "$(mktemp -p /dev/shm vak-r30e.XXXX)" \
    "$(mktemp -d -p /tmp vak-xvfb.XXXXXX)"; do echo "$f" >>"$made"; done'
if [ -n "$as_root" ]; then
  others+=' && ci=$(mktemp -d -p /tmp vak-ci.XXXX) && echo "$ci" >>"$made" && chown nobody "$ci"'
fi

fail=0
# NAME HOW WANT NAMED RUN [OTHERS]: RUN runs between the two halves as a program of the run, and
# OTHERS meanwhile as other programs (HOW: alone, RUN only). NAMED: what must be named, one a
# line. UNNAMED, when set, matches (grep -E) what the check must not name.
# HOW: shared: the halves run as ctest started by hand runs them, on the stand-ins
#        (VAK_SHARED_TMP);
#      private: they run under tools/private-tmp.sh, on the system's folders;
#      refused: the same, where unshare is refused.
# WANT: pass, fail (naming each of NAMED), or unjudged (passing, saying it cannot judge the
#       temporary folders and why, and naming each of NAMED among what it did not judge).
check() {
  local name=$1 how=$2 want=$3 named=$4 run=$5 others=${6:-} out rc pid entry missing=
  rm -rf "$top" "$work/tmp.second" "$work/prova città" "$work/appunti.txt" "$systmp" "$shm" \
    "$work/half" "$work/go"
  mkdir -p "$build/bin" "$systmp/.X11-unix" "$shm"
  touch "$build/CMakeCache.txt" "$ours/README.md" "$systmp/vak-old.vak"
  # The build's programs: a test and a tool beside the build files, the program in bin/.
  install -m 755 /dev/null "$build/test_shell"
  install -m 755 /dev/null "$build/mkexample"
  install -m 755 /dev/null "$build/bin/vak"
  if [ "$how" = shared ]; then
    if ! out=$(VAK_SHARED_TMP="$systmp:$shm" bash "$script" before "$home" "$build" 2>&1); then
      echo "FAILED: $name: the first half failed: $out"
      fail=1
      return
    fi
    (cd "$ours" && eval "$run" && eval "$others")
    out=$(VAK_SHARED_TMP="$systmp:$shm" bash "$script" after "$home" "$build" 2>&1)
    rc=$?
  else
    # The halves and RUN in the run; OTHERS outside it once the first half is over, and RUN
    # once they are made.
    # shellcheck disable=SC2016 # expanded by the shell of the run
    (
      [ "$how" = private ] || export PATH="$work/refusing:$PATH"
      VAK_CHECK_RUN=$run "$private_tmp" "$build" bash -c '
        bash "$1" before "$2" "$3" || exit 90
        touch "$4/half"
        for _ in $(seq 600); do [ -e "$4/go" ] && break; sleep 0.05; done
        (cd "$5" && eval "$VAK_CHECK_RUN")
        bash "$1" after "$2" "$3"' run "$script" "$home" "$build" "$work" "$ours"
    ) >"$work/out" 2>&1 &
    pid=$!
    for _ in $(seq 600); do [ -e "$work/half" ] || ! kill -0 $pid 2>/dev/null && break; sleep 0.05; done
    (eval "$others")
    touch "$work/go"
    wait $pid
    rc=$?
    out=$(cat "$work/out")
  fi
  while IFS= read -r entry; do
    [ -z "$entry" ] || grep -qF -- "$entry" <<<"$out" || missing+=" $entry"
  done <<<"$named"
  if [ -n "${UNNAMED:-}" ] && grep -qE -- "$UNNAMED" <<<"$out"; then
    echo "FAILED: $name: names what is not this run's ($UNNAMED):"
  elif [ -n "$missing" ]; then
    echo "FAILED: $name: does not name$missing:"
  elif [ "$want" = pass ] && [ $rc = 0 ] && ! grep -q "NOT JUDGED" <<<"$out"; then
    echo "ok: $name: passes"
    return
  elif [ "$want" = fail ] && [ $rc != 0 ]; then
    echo "ok: $name: fails, naming ${named//$'\n'/, }"
    return
  elif [ "$want" = unjudged ] && [ $rc = 0 ] && grep -q "NOT JUDGED" <<<"$out"; then
    echo "ok: $name: passes, saying it cannot judge them: ${named//$'\n'/, }"
    return
  else
    echo "FAILED: $name: exit $rc, wanted $want:"
  fi
  sed 's/^/    /' <<<"$out"
  fail=1
}

# All made between the same two halves, as they come during one run of the tests.
check "an editor's swap file and make run's build folder beside the build folder, a second checkout and its build made by another run of CI, another checkout beside ours, the user's files above, the tests' settings and caches" \
  shared unjudged "" \
  'printf "b0VIM" >.README.md.swp && mkdir -p build-run/CMakeFiles &&
   mkdir -p "$work/tmp.second/prova città/vak/build/test-home" &&
   touch "$work/tmp.second/prova città/vak/build/CMakeCache.txt" &&
   mkdir -p "$top/prova città 2/vak/build" "$work/prova città" && touch "$work/appunti.txt" &&
   touch build/test-home/config/vak.ini build/test-home/cache/mesa build/test-home/home/.qttest/x'
check "a file written into the watched home" shared fail ".bash_history" \
  'echo ls >build/test-home/home/.bash_history'
check "a folder written into the watched home" shared fail ".local/share/recently-used" \
  'mkdir -p build/test-home/home/.local/share/recently-used'
check "the home's own file changed" shared fail ".profile" \
  'echo "export A=1" >>build/test-home/home/.profile'
check "the path copied with its letters in Latin-1" shared fail "$(printf '%q' "$top/$latin1")" \
  'mkdir -p "$top/$latin1/vak/build/test-home/home/.config/libreoffice"'
check "the path copied with its UTF-8 read as Latin-1" shared fail "$(printf '%q' "$top/$double")" \
  'mkdir -p "$top/$double/vak/build/test-tmp"'

# The system's temporary folders, the run's own, where the machine allows it.
mkdir "$work/probe"
if refused=$("$private_tmp" "$work/probe" true 2>&1) && [ -n "$refused" ]; then
  echo "skipped: the cases of the run's own temporary folders: $refused"
else
  UNNAMED='vak-light|vak-r30e|vak-xvfb|vak-ci' check \
    "other programs' folders and files in the system's temporary folders, made while the run runs" \
    private pass "" ':' "$others"
  run_leaves='mkdir /tmp/test_shell-AbC123 && touch /tmp/mkexample /var/tmp/lu4242.tmp /dev/shm/vak.XyZ987'
  run_named=$(printf '%s\n' /tmp/test_shell-AbC123 /tmp/mkexample /var/tmp/lu4242.tmp /dev/shm/vak.XyZ987)
  if [ -n "$as_root" ]; then
    # A test that gave up root's rights for another user's, and left its folder.
    run_leaves+=' && mkdir /tmp/ordinary-user-vak-save-42-AbC123 && chown nobody /tmp/ordinary-user-vak-save-42-AbC123'
    run_named+=$'\n'/tmp/ordinary-user-vak-save-42-AbC123
  fi
  UNNAMED='vak-light|vak-r30e|vak-xvfb|vak-ci' check \
    "a test's scratch folder, the program's and a tool's files and another program's file that a program of the run wrote into the system's temporary folders despite TMPDIR, while other programs make theirs there" \
    private fail "$run_named" "$run_leaves" "$others"
fi

# The system's temporary folders shared with every program: not judged, and said so.
shared_others='mkdir "$systmp/vak-light.rpXw" && touch "$shm/vak-r30e.0Vk8"'
if [ -n "$as_root" ]; then
  shared_others+=' && mkdir "$systmp/test_shell-Qw3rTy" && chown nobody "$systmp/test_shell-Qw3rTy"'
fi
UNNAMED='Qw3rTy' check \
  "what other programs and a program of the run make in the system's temporary folders, the halves run as ctest started by hand runs them (another user's entries are not named)" \
  shared unjudged "$(printf '%s\n' "tools/private-tmp.sh" "$(printf '%q' "$systmp/test_shell-AbC123")" \
    "$(printf '%q' "$shm/vak.XyZ987")")" \
  'mkdir "$systmp/test_shell-AbC123" && touch "$shm/vak.XyZ987"' "$shared_others"
left="/tmp/test_shell-AbC$$"
echo "$left" >>"$made"
check "what a program of the run leaves in the system's temporary folders where unshare is refused" \
  refused unjudged "$(printf '%s\n' "Operation not permitted" "$left")" "mkdir $left"
exit $fail
