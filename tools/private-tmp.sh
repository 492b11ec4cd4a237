#!/usr/bin/env bash
# Runs a command (make test's ctest) with temporary folders of its own: for it and every process
# it starts, /tmp, /var/tmp and /dev/shm are folders of the build (BUILD/test-system/tmp,
# .../var/tmp, .../dev/shm), mounted over the system's in a mount namespace of the run's own.
# Whatever a program of the run writes there despite its scratch folder (TMPDIR) is then this
# run's alone, and the home check (tests/install/home_test.sh) names it; what other programs make
# in the system's folders meanwhile is not seen. The run has a network namespace of its own too:
# an X server listens on an abstract socket as well (@/tmp/.X11-unix/X99), which the mount
# namespace does not set apart, and the runs' X servers, each seeing no other's lock file in its
# own /tmp, would take the same display.
# Root makes the namespaces as it is; an ordinary user in a user namespace of their own, mapped to
# themselves, whose capabilities are given up before the command starts (it runs as the user it
# was started by, with the rights of that user). Where the machine refuses (no right to make
# namespaces, user namespaces turned off, no unshare), the command runs with the system's
# folders, and this script and the home check say so: the check then cannot tell the run's files
# there from another program's, and does not judge them (VAK_TMP_NOT_PRIVATE says why).
#
#     tools/private-tmp.sh BUILD COMMAND [ARGS...]
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD COMMAND [ARGS...]" >&2
  exit 2
fi
private="$(realpath "$1")/test-system"
shift

# The folders as a machine makes its own at boot: empty, sticky and open to every user (a test
# that gives up root writes there too), with X's socket folders.
rm -rf "$private"
for folder in /tmp /var/tmp /dev/shm; do
  mkdir -p "$private$folder"
  chmod 1777 "$private$folder"
done
mkdir -m 1777 "$private/tmp/.X11-unix" "$private/tmp/.ICE-unix"
# What is mounted where, a line each for the folder mounted and the place: the run's folders over
# the system's, and, where the checkout or the build lies in one of those (CI copies the checkout
# into /tmp), the system's folder that holds it again at its place in the run's, so that it stays
# where it is.
mounts=
for folder in /tmp /var/tmp /dev/shm; do
  mounts+="$private$folder"$'\n'"$folder"$'\n'
done
for path in "$(realpath "$(dirname "$0")/..")" "$(dirname "$private")"; do
  for folder in /tmp /var/tmp /dev/shm; do
    case $path in
      "$folder"/*)
        top=${path#"$folder"/}
        top="$folder/${top%%/*}"
        case $'\n'$mounts in
          *$'\n'"$top"$'\n'"$top"$'\n'*) ;;
          *)
            mkdir -p "$private$top"
            mounts+="$top"$'\n'"$top"$'\n'
            ;;
        esac
        ;;
    esac
  done
done

# In the namespaces: every folder is opened before any is mounted (the run's folders lie in the
# build, which may lie under one of the system's), then mounted through its descriptor, as it is
# (mount --no-canonicalize: the descriptor's path, read again, would name the mount's own place);
# the loopback interface comes up, as on a machine. The command runs without the capabilities
# the user namespace gave.
# shellcheck disable=SC2016 # expanded by the shell in the namespaces
inside='
  drop=$1 mounts=$2
  shift 2
  fds=() places=()
  while IFS= read -r folder && IFS= read -r place; do
    exec {fd}<"$folder" || exit 97
    fds+=("$fd") places+=("$place")
  done <<<"$mounts"
  for i in "${!fds[@]}"; do
    mount --no-canonicalize --bind "/proc/self/fd/${fds[$i]}" "${places[$i]}" || exit 97
    fd=${fds[$i]}
    exec {fd}<&-
  done
  if command -v ip >/dev/null; then ip link set lo up || exit 97; fi
  if [ "$drop" = 1 ]; then exec setpriv --inh-caps=-all --ambient-caps=-all -- "$@"; fi
  exec "$@"
'
if [ "$(id -u)" = 0 ]; then
  namespaces=(unshare --mount --net --propagation private)
  drop=0
else
  namespaces=(unshare --user --map-current-user --keep-caps --mount --net --propagation private)
  drop=1
fi
# Tried first on a command that does nothing, so that a refusal is told from the command's own
# failure.
rc=0
why=$("${namespaces[@]}" bash -c "$inside" inside "$drop" "$mounts" true 2>&1) || rc=$?
if [ $rc = 0 ]; then
  unset VAK_TMP_NOT_PRIVATE
  exec "${namespaces[@]}" bash -c "$inside" inside "$drop" "$mounts" "$@"
fi
rm -rf "$private"
why=${why//$'\n'/; }
export VAK_TMP_NOT_PRIVATE="the machine refused the namespaces of temporary folders of the run's own (${namespaces[*]}: ${why:-exit status $rc})"
echo "private-tmp: $VAK_TMP_NOT_PRIVATE; the run uses the system's, where what it leaves is not judged" >&2
exec "$@"
