#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), with a screen of the given size, under a
# window manager (twm, or openbox where it is installed) or under none, as users meet the
# program:
#
#     tools/xvfb-wm.sh twm|openbox|none WIDTHxHEIGHT COMMAND [ARGS...]
#
# twm is the one tools/install-deps.sh installs: openbox brings, through its image library,
# Ghostscript's fonts, which change the fonts the program's texts are drawn with.
# The command sees the screen size in VAK_SCREEN and the window manager in VAK_WM.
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
exec xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
  set -u
  wm_pid=
  if [ "$VAK_WM" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    # The manager is ready once it names its check window on the root window.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.05
    done
  elif [ "$VAK_WM" = twm ]; then
    twm -f "$VAK_TWMRC" >/dev/null 2>&1 &
    wm_pid=$!
    # The manager is ready once it has taken the root window'"'"'s redirection: a second one
    # then fails to start.
    sleep 0.5
  fi
  "$@"
  rc=$?
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  exit $rc
' xvfb-wm "$@"
