#!/usr/bin/env bash
# Fetches openbox and the libraries it needs that the machine lacks into a folder of their own,
# without installing them: installed, openbox's image library would bring Ghostscript's fonts,
# which change the fonts the program draws its texts with. With a command, runs it on an X
# server under that openbox (tools/xvfb-wm.sh):
#
#     tools/openbox-private.sh FOLDER [WIDTHxHEIGHT COMMAND [ARGS...]]
#
# FOLDER/bin/openbox starts it with its libraries and its Debian configuration. The build finds
# it in build-openbox/ of the checkout (CMakeLists.txt: the screen tests under openbox), where
# .ci/run fetches it. A folder already fetched is used as it is.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -eq 2 ]; then
  echo "usage: $0 FOLDER [WIDTHxHEIGHT COMMAND [ARGS...]]" >&2
  exit 2
fi
mkdir -p "$1"
folder=$(cd "$1" && pwd)
shift
tools=$(cd "$(dirname "$0")" && pwd)
# openbox's own and what its drawing library and the libraries under it need at run time
# (imlib2's loaders for image files, which pull Ghostscript, openbox does not use).
packages=(openbox libobt2v5 libobrender32v5 libimlib2 libstartup-notification0 libpangoxft-1.0-0)

if ! [ -x "$folder/bin/openbox" ]; then
  debs=$(mktemp -d)
  trap 'rm -rf "$debs"' EXIT
  # As root apt would download as a user of its own, who cannot write the scratch folder.
  fetch() { (cd "$debs" && apt-get download -q -o APT::Sandbox::User=root "${packages[@]}"); }
  if ! fetch; then
    # A machine whose package lists were never read (as CI's may be): root reads them, through
    # sudo where it lets the user in.
    advice() {
      echo "openbox-private: apt cannot find openbox's packages: its package lists are not read." >&2
      echo "openbox-private: as root, run" >&2
      echo >&2
      echo "    su - -c \"apt-get update\"" >&2
      echo >&2
      echo "openbox-private: then run this again." >&2
      exit 1
    }
    if [ "$(id -u)" -eq 0 ]; then
      apt-get update -qq || advice
    elif command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true >/dev/null 2>&1; }; then
      echo "openbox-private: apt's package lists are not read: reading them as root, through sudo" \
        "(sudo apt-get update)" >&2
      sudo apt-get update -qq || advice
    else
      advice
    fi
    fetch || advice
  fi
  rm -rf "$folder/root"
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$folder/root"; done
  libs="$folder/root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
  missing=$(LD_LIBRARY_PATH="$libs" ldd "$folder/root/usr/bin/openbox" | grep 'not found' || true)
  if [ -n "$missing" ]; then
    echo "openbox-private: openbox lacks libraries the machine does not have:" >&2
    echo "$missing" >&2
    exit 1
  fi
  mkdir -p "$folder/bin"
  printf -v root_q '%q' "$folder/root"
  printf -v libs_q '%q' "$libs"
  # The libraries only for openbox itself, not for the programs it manages.
  cat >"$folder/bin/openbox" <<EOF
#!/usr/bin/env bash
root=$root_q
LD_LIBRARY_PATH=$libs_q"\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH}" \\
XDG_CONFIG_DIRS="\$root/etc/xdg" XDG_DATA_DIRS="\$root/usr/share:\${XDG_DATA_DIRS:-/usr/share}" \\
  exec "\$root/usr/bin/openbox" "\$@"
EOF
  chmod 755 "$folder/bin/openbox"
  # The whole of what openbox says is read before its first line is shown: a reader that left
  # after one line would end openbox by SIGPIPE midway through its writes, failing the fetch.
  version=$("$folder/bin/openbox" --version)
  echo "${version%%$'\n'*}"
fi

if [ $# -gt 0 ]; then
  VAK_OPENBOX="$folder/bin/openbox" exec "$tools/xvfb-wm.sh" openbox "$@"
fi
