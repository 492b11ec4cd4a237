#!/usr/bin/env bash
# The tests' home folder as a user's: ctest runs every test with HOME in the build folder and
# the configuration and cache folders (XDG_*, matplotlib's) beside it. Made with a user's files
# before the tests ("before"), it must be as it was after them ("after"): whatever a test or a
# tool it starts writes under the home instead of those folders would have gone into the user's
# own home. Qt's test mode, which the window tests choose, keeps their settings under
# HOME/.qttest on purpose: that folder alone is left out.
# Outside the build folder the check looks only for what the tests alone can make there: a copy
# of the path down to the build folder whose accented letters a reader wrote in another encoding
# (UTF-8 taken for Latin-1 or Windows-1252, or written in them: LibreOffice under no locale made
# its profile so, beside ours), appearing beside one of the folders of that path. The tests'
# scratch folders (TMPDIR) are in the build folder too: a scratch file so misplaced is such a
# copy. Whatever else appears beside the build folder or above it (an editor's swap file, the
# build folder of `make run`, another checkout and its build) is the user's or another
# program's, and is left alone.
# The system's temporary folders (/tmp, /var/tmp, /dev/shm; VAK_SHARED_TMP, colon-separated,
# names others) are the run's own when make test starts it through tools/private-tmp.sh: folders
# of the build (BUILD/test-system) mounted over them for the run's processes alone. Every test has
# its scratch folder (TMPDIR) in the build, and the project's tools keep theirs in it
# (tests/install/scratch_test.sh): whatever is new there after the run, whoever owns it and
# however it is named, was left by a program of the run that wrote there despite TMPDIR, and
# fails the run. Where the run was not given folders of its own (ctest started by hand, or a
# machine that refuses the namespaces: VAK_TMP_NOT_PRIVATE says why) they are shared with every
# program of the machine, and nothing ties a new entry to this run: the check says so, and lists
# the new entries of the user's named as the build's programs name their scratch files (Qt's
# "test_shell-AbC123", the tests' "vak_...") without judging them.
#
#     home_test.sh before|after HOME BUILD
set -euo pipefail
# One order of names for the listings before and after, whatever the locale.
export LC_ALL=C
home=$2
build=$(realpath "$3")
listing() { (cd "$home" && find . -path ./.qttest -prune -o -printf '%p %s %T@\n' | sort); }
# Each folder above the build folder, from its parent up, with the path from it down to the
# build folder; NUL after each.
above() {
  local dir=$build rest=
  while [ "$dir" != / ]; do
    rest=$(basename "$dir")${rest:+/$rest}
    dir=$(dirname "$dir")
    printf '%s\0%s\0' "$dir" "$rest"
  done
}
# A folder the user cannot read lists nothing, before and after alike.
entries() { { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\0' 2>/dev/null || true; } | sort -z; }
IFS=: read -r -a shared <<<"${VAK_SHARED_TMP:-/tmp:/var/tmp:/dev/shm}"
private="$build/test-system"
# True when each of those folders is the build's own mounted there.
own_tmp() {
  local folder ours theirs
  for folder in "${shared[@]}"; do
    theirs=$(stat -c %d:%i "$folder" 2>/dev/null) &&
      ours=$(stat -c %d:%i "$private$folder" 2>/dev/null) && [ "$theirs" = "$ours" ] || return 1
  done
}
# The entries of a shared folder that the user running the tests owns; NUL after each.
owned() {
  { find "$1" -mindepth 1 -maxdepth 1 -uid "$(id -u)" -printf '%f\0' 2>/dev/null || true; } |
    sort -z
}
# The build's programs, by name: the tests and tools in the build folder, the program in bin/.
programs() {
  { find "$build" "$build/bin" -maxdepth 1 -type f -perm -u+x -printf '%f\n' 2>/dev/null || true; } |
    sort -u
}
case "$1" in
  before)
    rm -rf "$home"
    # Qt's test-mode folder made beforehand, so that its making leaves the home's own time alone.
    mkdir -p "$home/.config" "$home/.cache" "$home/.qttest"
    # The folders given for configuration and caches, beside it (kept from run to run).
    for d in config cache data state; do mkdir -p "$(dirname "$home")/$d"; done
    printf '# a user'"'"'s own\n' >"$home/.profile"
    listing >"$home.before"
    n=0
    while IFS= read -r -d '' dir && IFS= read -r -d '' rest; do
      entries "$dir" >"$home.above-$n"
      n=$((n + 1))
    done < <(above)
    for n in "${!shared[@]}"; do entries "${shared[$n]}" >"$home.shared-$n"; done
    ;;
  after)
    fail=0
    # OK-TEXT FAILED-TEXT: the strays found, named, or none.
    verdict() {
      if [ ${#strays[@]} -eq 0 ]; then
        echo "ok: $1"
      else
        echo "FAILED: $2:"
        printf '  %q\n' "${strays[@]}"
        fail=1
      fi
    }
    if listing | diff "$home.before" - >"$home.diff"; then
      echo "ok: the home folder is as it was before the tests"
    else
      echo "FAILED: the tests wrote into the home folder ($home):"
      cat "$home.diff"
      fail=1
    fi
    n=0 strays=()
    while IFS= read -r -d '' dir && IFS= read -r -d '' rest; do
      # The folder of the path at this level, and what a misreading reader would name it.
      mine=${rest%%/*}
      forms=()
      if [[ $mine == *[^[:print:]]* ]]; then
        for conversion in "UTF-8 ISO-8859-1" "UTF-8 CP1252" "ISO-8859-1 UTF-8" "CP1252 UTF-8"; do
          read -r from to <<<"$conversion"
          form=$(printf '%s' "$mine" | iconv -f "$from" -t "$to" 2>/dev/null) || continue
          [ "$form" = "$mine" ] || forms+=("$form")
        done
      fi
      while IFS= read -r -d '' name; do
        for form in ${forms[@]+"${forms[@]}"}; do
          [ "$name" != "$form" ] || strays+=("$dir/$name")
        done
      done < <(comm -z -13 "$home.above-$n" <(entries "$dir"))
      n=$((n + 1))
    done < <(above)
    verdict "no copy of the path to the build folder appeared under another encoding ($build)" \
      "the tests wrote outside the build folder, into a copy of its path under another encoding"
    strays=()
    if own_tmp; then
      for n in "${!shared[@]}"; do
        while IFS= read -r -d '' name; do
          strays+=("${shared[$n]}/$name")
        done < <(comm -z -13 "$home.shared-$n" <(entries "${shared[$n]}"))
      done
      verdict "nothing was left in the system's temporary folders (${shared[*]}: the run's own, in $private)" \
        "the tests left files in the system's temporary folders (the run's own, in $private), outside their scratch folders"
    else
      mapfile -t ours < <(programs)
      for n in "${!shared[@]}"; do
        while IFS= read -r -d '' name; do
          for program in ${ours[@]+"${ours[@]}"}; do
            case $name in
              "$program" | "$program"[-._]*) strays+=("${shared[$n]}/$name") && break ;;
            esac
          done
        done < <(comm -z -13 "$home.shared-$n" <(owned "${shared[$n]}"))
      done
      why=${VAK_TMP_NOT_PRIVATE:-the tests were not started through tools/private-tmp.sh, as make test starts them}
      echo "NOT JUDGED: the system's temporary folders (${shared[*]}) were not this run's own but"
      echo "  shared with every program of the machine ($why):"
      echo "  what the tests left there cannot be told from what other programs of user $(id -un) made"
      if [ ${#strays[@]} -gt 0 ]; then
        echo "  new there, of user $(id -un) and named as the build's programs name their scratch files, this run's or not:"
        printf '  %q\n' "${strays[@]}"
      fi
    fi
    exit $fail
    ;;
esac
