#!/usr/bin/env bash
# Installs the Debian packages that building and running the program need (--run, for
# `make run`), or those and what the tests, the benchmarks and the checks need besides (--test,
# the default, for `make test`). Safe to run again: only missing packages are installed.
#
#     tools/install-deps.sh [--run | --test]
#
# Not run as root, it installs through sudo where the user may use it; otherwise it names the
# missing packages and the command to run as root, and stops.
set -euo pipefail

what=test
case "${1:-}" in
  --run) what=run ;;
  --test | "") what=test ;;
  *) echo "usage: $0 [--run | --test]" >&2; exit 2 ;;
esac

run_packages=(
  build-essential g++ cmake make pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-svg-dev libgl-dev libglu1-mesa-dev
  libjpeg-dev
  # the 3D view's OpenGL, on a display of its own that needs no window (EGL)
  libegl-dev
  # a few requests to the X server that Qt does not offer
  libxcb1-dev
  # the project file's checksum (CRC-32)
  zlib1g-dev
  # Arial, Times New Roman and Courier New as the report lays its pages out for them: fonts of
  # the same widths (DejaVu, the only fonts of a bare system, is wider and overruns the columns)
  fonts-liberation2
  # the Italian texts of Qt's own dialogs, loaded at start-up
  qt6-translations-l10n
)
test_packages=(
  libqt6test6
  # the install and Debian package checks: desktop entry, library dependencies, window list,
  # Debian's checks of the package
  desktop-file-utils dpkg-dev x11-utils lintian
  libgtest-dev libgmock-dev googletest libbenchmark-dev libeigen3-dev
  xvfb xauth locales
  # the tests' temporary folders of their own (tools/private-tmp.sh) bring up the loopback
  # interface of their network namespace
  iproute2
  # the window tests type keys through the X server
  libx11-dev
  # a window manager for the window tests on the X server (openbox would bring Ghostscript's
  # fonts, which change the fonts the program draws its texts with); twm does not start without
  # the X fonts of xfonts-base, only recommended by xvfb
  twm xfonts-base
  clang libclang-rt-dev
  python3-ezdxf
  # the rule the scripts' pipes are checked by (tests/install/pipes_rule.py)
  python3
  # the example's check reads the committed file from git's index, in a git checkout
  git
  # the report's RTF read back by readers that are not word processors
  unrtf pandoc
  # the report, the table exports and the pushover curve read back by LibreOffice, headless
  libreoffice-writer-nogui libreoffice-calc-nogui
  # the pages Writer lays the report out on, read back from its PDF
  poppler-utils
)
packages=("${run_packages[@]}")
if [ "$what" = test ]; then packages+=("${test_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != 'install ok installed' ]; then
    missing+=("$p")
  fi
done

# The number parsing tests also run under an Italian locale: made from /etc/locale.gen, which the
# `locales` package brings (installed with the others when missing).
has_italian() { grep -qi '^it_IT\.utf8$' <<<"$(locale -a 2>/dev/null)"; }
need_locale=
if [ "$what" = test ] && ! has_italian; then
  need_locale=1
fi

if [ ${#missing[@]} -eq 0 ] && [ -z "$need_locale" ]; then
  if [ "$what" = test ]; then
    echo "install-deps: nothing to install: the ${#packages[@]} packages needed and the Italian locale are in place"
  else
    echo "install-deps: nothing to install: the ${#packages[@]} packages needed are in place"
  fi
  exit 0
fi

# What root has to run, as one command line. locale-gen is in /usr/sbin, on root's PATH only
# after a login (`su -`, not `su`).
steps=()
if [ ${#missing[@]} -gt 0 ]; then
  steps+=("apt-get update && apt-get install -y --no-install-recommends ${missing[*]}")
fi
if [ -n "$need_locale" ]; then
  steps+=("sed -i 's/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/' /etc/locale.gen && locale-gen")
fi
root_command=${steps[0]}
for s in "${steps[@]:1}"; do root_command+=" && $s"; done

# The command as the user types it, for root's password.
tell_root_command() {
  echo
  echo "    su - -c \"$root_command\""
  echo
  echo "install-deps: then run make again."
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  # sudo asks for the password at a terminal; without one it must not need it.
  sudo_ok=
  if command -v sudo >/dev/null 2>&1; then
    if [ -t 0 ] || sudo -n true >/dev/null 2>&1; then sudo_ok=1; fi
  fi
  if [ -z "$sudo_ok" ]; then
    {
      if [ ${#missing[@]} -gt 0 ]; then
        echo "install-deps: these Debian packages are missing: ${missing[*]}"
      fi
      if [ -n "$need_locale" ]; then
        echo "install-deps: the Italian locale (it_IT.UTF-8), which the tests use, is missing"
      fi
      if command -v sudo >/dev/null 2>&1; then
        echo "install-deps: sudo would ask for a password, and there is no terminal to type it: as root, run"
      else
        echo "install-deps: there is no sudo here: as root, run"
      fi
      tell_root_command
    } >&2
    exit 1
  fi
  as_root=(sudo)
fi

fail() {
  {
    echo "install-deps: $1"
    if [ ${#as_root[@]} -gt 0 ]; then
      echo "install-deps: if sudo refused you, run as root:"
    else
      echo "install-deps: run:"
    fi
    tell_root_command
  } >&2
  exit 1
}

# Said before sudo asks for a password, so the user knows what it is for.
through=
[ ${#as_root[@]} -eq 0 ] || through=" (as root, through sudo)"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing$through: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq || fail "apt-get update failed"
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    fail "the packages could not be installed"
fi

if [ -n "$need_locale" ]; then
  echo "Making the Italian locale (it_IT.UTF-8)$through"
  "${as_root[@]}" sed -i 's/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/' /etc/locale.gen ||
    fail "the Italian locale could not be made"
  grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'it_IT.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null ||
    fail "the Italian locale could not be made"
  # Root's PATH after a plain `su` lacks /usr/sbin.
  locale_gen=$(command -v locale-gen || echo /usr/sbin/locale-gen)
  "${as_root[@]}" "$locale_gen" >/dev/null || fail "locale-gen failed"
  if ! has_italian; then
    echo "install-deps: the Italian locale (it_IT.UTF-8) is still missing: the tests of numbers" \
      "written the Italian way will run under the C locale only" >&2
  fi
fi
