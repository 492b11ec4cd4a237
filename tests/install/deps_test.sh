#!/usr/bin/env bash
# tools/install-deps.sh as users of every kind meet it, with the system's tools stood in for
# (dpkg-query, id, sudo, apt-get): a user who cannot become root is told which packages are
# missing and the command to run as root, and nothing is installed; root, and a user who may use
# sudo, get the missing packages installed; `make run` asks for the program's packages alone.
#
#     deps_test.sh tools/install-deps.sh
set -uo pipefail
script=$1
work=$(mktemp -d)
terminal=$(command -v script)
trap 'rm -rf "$work"' EXIT

# A PATH of the few real tools the script uses and the stand-ins.
mkdir "$work/bin"
for tool in bash grep cat mkdir touch; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
stub() { printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
# Installed: every package but those in MISSING.
stub dpkg-query 'for p in $MISSING; do [ "$p" = "${@: -1}" ] && exit 1; done; echo "install ok installed"'
# The Italian locale is there unless NO_ITALIAN says it is missing; locale-gen makes it unless
# NO_ITALIAN says it cannot. The system's files are never written: sed and tee are recorded.
stub locale 'echo C; [ "$NO_ITALIAN" = "" ] || [ -e "$CALLS.made" ] || exit 0; echo it_IT.utf8'
stub locale-gen 'echo "locale-gen" >>"$CALLS"; [ "$NO_ITALIAN" = made ] && touch "$CALLS.made"; exit 0'
stub sed 'echo "sed $*" >>"$CALLS"'
stub tee 'echo "tee $*" >>"$CALLS"'
stub id 'echo "$UID_IS"'
stub apt-get 'echo "apt-get $*" >>"$CALLS"'

fail=0
# NAME UID SUDO(none|refuses|works|refuses-at-terminal) MODE MISSING -> EXIT, the texts the
# output must hold and must not ('|' between them). NO_ITALIAN (environment): the Italian locale
# is missing, and locale-gen makes it ("made") or not ("never").
check() {
  local name=$1 uid=$2 sudo=$3 mode=$4 missing=$5 want_exit=$6 must=$7 mustnot=$8
  rm -f "$work/bin/sudo" "$work/calls" "$work/calls.made"
  case "$sudo" in
    refuses) stub sudo 'echo "sudo: a password is required" >&2; exit 1' ;;
    refuses-at-terminal) stub sudo 'echo "user is not in the sudoers file." >&2; exit 1' ;;
    works) stub sudo '[ "$1" = -n ] && shift; "$@"' ;;
  esac
  local out rc
  if [ "$sudo" = refuses-at-terminal ]; then
    # A terminal of its own (script, of util-linux), where sudo would ask for a password.
    out=$(PATH="$work/bin" UID_IS=$uid MISSING=$missing CALLS="$work/calls" \
      NO_ITALIAN=${NO_ITALIAN:-} "$terminal" -qec "bash '$script' $mode" /dev/null </dev/null 2>&1)
  else
    out=$(PATH="$work/bin" UID_IS=$uid MISSING=$missing CALLS="$work/calls" \
      NO_ITALIAN=${NO_ITALIAN:-} bash "$script" $mode </dev/null 2>&1)
  fi
  rc=$?
  local calls
  calls=$(cat "$work/calls" 2>/dev/null)
  local ok=1
  [ "$rc" = "$want_exit" ] || { echo "exit $rc, not $want_exit"; ok=0; }
  local w words
  IFS='|' read -ra words <<<"$must"
  for w in "${words[@]}"; do
    grep -qF -- "$w" <<<"$out$calls" || { echo "\"$w\" not said"; ok=0; }
  done
  IFS='|' read -ra words <<<"$mustnot"
  for w in "${words[@]}"; do
    if grep -qF -- "$w" <<<"$out$calls"; then echo "\"$w\" said"; ok=0; fi
  done
  if [ $ok = 1 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name"
    echo "$out" | sed 's/^/    /'
    [ -z "$calls" ] || echo "$calls" | sed 's/^/    called: /'
    fail=1
  fi
}

check "a user without sudo is told the packages and the root command, nothing installed" \
  1000 none --test "qt6-base-dev pandoc" 1 \
  "missing: qt6-base-dev pandoc|su - -c \"apt-get update && apt-get install -y --no-install-recommends qt6-base-dev pandoc\"" \
  "apt-get update -qq|command not found"
check "a user whom sudo refuses is told the same" \
  1000 refuses --test "unrtf" 1 "missing: unrtf|apt-get install -y --no-install-recommends unrtf" \
  "apt-get update -qq"
check "a user whom sudo lets in gets the packages, told it is through sudo" \
  1000 works --test "unrtf" 0 \
  "Installing (as root, through sudo): unrtf|apt-get install -y -qq --no-install-recommends unrtf" \
  "missing"
check "root gets them without sudo" \
  0 none --test "twm" 0 "apt-get install -y -qq --no-install-recommends twm" "missing|sudo"
check "make run asks for the program's packages alone" \
  1000 none --run "qt6-base-dev pandoc libreoffice-calc-nogui" 1 "missing: qt6-base-dev" \
  "pandoc|libreoffice"
check "nothing missing: one line says so, nothing done" 1000 none --test "" 0 \
  "nothing to install: the |packages needed and the Italian locale are in place" "apt-get|missing|sudo"
check "nothing missing for make run: one line says so" 1000 none --run "" 0 \
  "nothing to install: the |packages needed are in place" "apt-get|missing|sudo|locale"
for mode in --run --test; do
  said=$(PATH="$work/bin" UID_IS=1000 MISSING= CALLS="$work/calls" NO_ITALIAN= bash "$script" $mode \
    </dev/null 2>&1)
  if [ "$(wc -l <<<"$said")" = 1 ]; then
    echo "ok: nothing missing ($mode): one line"
  else
    echo "FAILED: nothing missing ($mode) takes more than one line:"
    echo "$said" | sed 's/^/    /'
    fail=1
  fi
done
check "a user whom sudo refuses at a terminal is told what to run as root" \
  1000 refuses-at-terminal --test "unrtf" 1 \
  "not in the sudoers file|as root|su - -c \"apt-get update && apt-get install -y --no-install-recommends unrtf\"" ""
NO_ITALIAN=made check "without the locales package, root gets it and the Italian locale made" \
  0 none --test "locales" 0 \
  "apt-get install -y -qq --no-install-recommends locales|sed -i s/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/ /etc/locale.gen|locale-gen" \
  "C locale|command not found"
NO_ITALIAN=never check "a locale that cannot be made is told: the Italian tests run under C" \
  0 none --test "" 0 "locale-gen|still missing|under the C locale" ""
NO_ITALIAN=made check "refused by sudo at a terminal, the locale step says what to run" \
  1000 refuses-at-terminal --test "" 1 \
  "not in the sudoers file|su - -c \"sed -i 's/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/' /etc/locale.gen && locale-gen\"" ""
NO_ITALIAN=made check "without sudo, a user is told the locale's root command" \
  1000 none --test "" 1 "it_IT.UTF-8|su - -c \"sed -i" "locale-gen >"

# tools/openbox-private.sh on a machine whose package lists apt never read, as a user who cannot
# become root: told what root must run, not "sudo: command not found".
for tool in dirname mktemp rm; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
stub apt-get 'echo "E: Unable to locate package openbox" >&2; exit 100'
rm -f "$work/bin/sudo"
out=$(PATH="$work/bin" UID_IS=1000 bash "$(dirname "$script")/openbox-private.sh" \
  "$work/openbox" </dev/null 2>&1)
rc=$?
if [ $rc = 1 ] && grep -qF 'su - -c "apt-get update"' <<<"$out" && ! grep -q "not found" <<<"$out"; then
  echo "ok: openbox-private with apt's lists unread says what root must run"
else
  echo "FAILED: openbox-private with apt's lists unread (exit $rc)"
  echo "$out" | sed 's/^/    /'
  fail=1
fi
# The same as a user who may use sudo: told that sudo is used, before it asks for anything.
stub sudo '[ "$1" = -n ] && shift; echo "sudo ran: $*"; "$@"'
out=$(PATH="$work/bin" UID_IS=1000 bash "$(dirname "$script")/openbox-private.sh" \
  "$work/openbox" </dev/null 2>&1)
rc=$?
told=$(grep -n -m 1 "through sudo" <<<"$out" | cut -d: -f1)
ran=$(grep -n -m 1 "sudo ran: apt-get" <<<"$out" | cut -d: -f1)
if [ $rc = 1 ] && [ -n "$told" ] && [ -n "$ran" ] && [ "$told" -lt "$ran" ]; then
  echo "ok: openbox-private says it reads apt's lists through sudo before it does"
else
  echo "FAILED: openbox-private through sudo (exit $rc)"
  echo "$out" | sed 's/^/    /'
  fail=1
fi

# A fetch that succeeds shows openbox's first line of its version, having read the whole: an
# openbox that writes its version in several writes, a while apart, is not ended by SIGPIPE
# midway (the fetch failed so, by chance, in two runs of five). The packages are stood in for:
# each "download" is an empty file, and unpacking one makes that openbox.
for tool in chmod sleep head; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
stub apt-get 'touch openbox.deb'
# (The system's bash in its first line: the stand-ins' folder may have a blank in its path.)
stub dpkg-deb 'mkdir -p "$3/usr/bin"; printf "%s\n" "#!'"$(command -v bash)"'" \
  "for line in \"Openbox 3.6.1\" Copyright \"\" warranty; do echo \"\$line\"; sleep 0.05; done" \
  >"$3/usr/bin/openbox"; chmod +x "$3/usr/bin/openbox"'
stub dpkg-architecture 'echo x86_64-linux-gnu'
stub ldd 'true'
rm -rf "$work/openbox"
out=$(PATH="$work/bin" UID_IS=1000 bash "$(dirname "$script")/openbox-private.sh" \
  "$work/openbox" </dev/null 2>&1)
rc=$?
if [ $rc = 0 ] && [ "$out" = "Openbox 3.6.1" ]; then
  echo "ok: a fetch shows openbox's version, read whole"
else
  echo "FAILED: the fetch of a slowly written version (exit $rc)"
  echo "$out" | sed 's/^/    /'
  fail=1
fi
exit $fail
