#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), with a screen of the given size, under a
# window manager (twm, or openbox) or under none, as users meet the program:
#
#     tools/xvfb-wm.sh twm|openbox|none WIDTHxHEIGHT COMMAND [ARGS...]
#
# twm is the one tools/install-deps.sh installs: openbox brings, through its image library,
# Ghostscript's fonts, which change the fonts the program's texts are drawn with. openbox is
# the one on the PATH, or VAK_OPENBOX (tools/openbox-private.sh fetches one without installing).
# The command sees the screen size in VAK_SCREEN and the window manager in VAK_WM. A manager
# that does not start, does not frame a probe window or dies before the command ends fails the
# run (exit 3): a run without one would pass for a run with one.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 twm|openbox|none WIDTHxHEIGHT COMMAND [ARGS...]" >&2
  exit 2
fi
wm=$1 size=$2
shift 2
case "$wm" in
  twm | openbox | none) ;;
  *) echo "xvfb-wm: unknown window manager $wm" >&2; exit 2 ;;
esac
export VAK_SCREEN=$size VAK_WM=$wm VAK_TWMRC="$(cd "$(dirname "$0")" && pwd)/twmrc"
# The server's authority file in a folder of the scratch folder (TMPDIR: a test's own, in the
# build), where a run of the tests keeps its scratch files apart from another run's. xvfb-run
# hands that file's path to Xvfb unquoted, and a checkout's path may hold blanks: it is named
# relative to the folder, where xvfb-run starts; the command gets it whole and starts where
# this script was started.
auth=$(mktemp -d "${TMPDIR:-/tmp}/vak-xvfb.XXXXXX")
auth=$(cd "$auth" && pwd)
trap 'rm -rf "$auth"' EXIT
export VAK_XVFB_CALLER=$PWD VAK_XAUTHORITY="$auth/Xauthority"
rc=0
cd "$auth"
xvfb-run -a -f Xauthority -s "-screen 0 ${size}x24" bash -c '
  set -u
  cd "$VAK_XVFB_CALLER" || exit 3
  export XAUTHORITY=$VAK_XAUTHORITY
  unset VAK_XVFB_CALLER VAK_XAUTHORITY
  wm_log=$(mktemp)
  trap '"'"'rm -f "$wm_log"'"'"' EXIT
  # What the manager said, and why the run stops.
  fail() { grep -v "warning: font for charset" "$wm_log" >&2; echo "xvfb-wm: $*" >&2; exit 3; }
  wm_pid=
  if [ "$VAK_WM" = openbox ]; then
    "${VAK_OPENBOX:-openbox}" --sm-disable >"$wm_log" 2>&1 &
    wm_pid=$!
  elif [ "$VAK_WM" = twm ]; then
    # twm exits at once when it cannot open its fonts (Debian'"'"'s xfonts-base).
    # Under a UTF-8 locale twm asks for a fontset the X fonts of xfonts-base do not give.
    LC_ALL=C twm -f "$VAK_TWMRC" >"$wm_log" 2>&1 &
    wm_pid=$!
  fi
  if [ -n "$wm_pid" ]; then
    # The manager is running once it frames a window of its own: a probe gets a parent other
    # than the root window. A probe that is still unframed after a second is made again,
    # in case it was mapped while the manager was taking the screen over; on a loaded machine
    # a manager may take several seconds to start.
    probe=
    managing=
    for try in $(seq 600); do
      kill -0 "$wm_pid" 2>/dev/null || break
      if [ $((try % 20)) -eq 1 ]; then
        if [ -n "$probe" ]; then kill "$probe" 2>/dev/null; wait "$probe" 2>/dev/null; fi
        xmessage -title vak-wm-probe -timeout 10 probe >/dev/null 2>&1 &
        probe=$!
      fi
      parent=$(grep "Parent window id" <<<"$(xwininfo -name vak-wm-probe -tree 2>/dev/null)")
      if [ -n "$parent" ] && [[ "$parent" != *"(the root window)"* ]]; then
        managing=1
        break
      fi
      sleep 0.05
    done
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    if [ -z "$managing" ]; then
      if kill -0 "$wm_pid" 2>/dev/null; then
        kill "$wm_pid" 2>/dev/null
        fail "the window manager $VAK_WM framed no window it was shown"
      fi
      fail "the window manager $VAK_WM ended at its start"
    fi
  fi
  "$@"
  rc=$?
  if [ -n "$wm_pid" ]; then
    if ! kill -0 "$wm_pid" 2>/dev/null; then
      fail "the window manager $VAK_WM died while the command ran: it ran unmanaged"
    fi
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
  fi
  exit $rc
' xvfb-wm "$@" || rc=$?
exit $rc
