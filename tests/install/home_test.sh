#!/usr/bin/env bash
# The tests' home folder as a user's: ctest runs every test with HOME in the build folder and
# the configuration and cache folders (XDG_*, matplotlib's) beside it. Made with a user's files
# before the tests ("before"), it must be as it was after them ("after"): whatever a test or a
# tool it starts writes under the home instead of those folders would have gone into the user's
# own home. Qt's test mode, which the window tests choose, keeps their settings under
# HOME/.qttest on purpose: that folder alone is left out.
#
#     home_test.sh before|after HOME
set -euo pipefail
home=$2
listing() { (cd "$home" && find . -path ./.qttest -prune -o -printf '%p %s %T@\n' | sort); }
case "$1" in
  before)
    rm -rf "$home"
    # Qt's test-mode folder made beforehand, so that its making leaves the home's own time alone.
    mkdir -p "$home/.config" "$home/.cache" "$home/.qttest"
    # The folders given for configuration and caches, beside it (kept from run to run).
    for d in config cache data state; do mkdir -p "$(dirname "$home")/$d"; done
    printf '# a user'"'"'s own\n' >"$home/.profile"
    listing >"$home.before"
    ;;
  after)
    if listing | diff "$home.before" - >"$home.diff"; then
      echo "ok: the home folder is as it was before the tests"
    else
      echo "FAILED: the tests wrote into the home folder ($home):"
      cat "$home.diff"
      exit 1
    fi
    ;;
esac
