#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program need.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential g++ cmake make pkg-config
  qt6-base-dev libqt6opengl6-dev libqt6test6 qt6-svg-dev libgl-dev libglu1-mesa-dev
  libjpeg-dev
  # Arial, Times New Roman and Courier New as the report lays its pages out for them: fonts of
  # the same widths (DejaVu, the only fonts of a bare system, is wider and overruns the columns)
  fonts-liberation2
  # the Italian texts of Qt's own dialogs, loaded at start-up
  qt6-translations-l10n
  # the install and Debian package checks: desktop entry, library dependencies, window list
  desktop-file-utils dpkg-dev x11-utils
  libgtest-dev libgmock-dev googletest libbenchmark-dev libeigen3-dev
  xvfb xauth locales
  # the window tests type keys through the X server
  libx11-dev libxcb1-dev
  # a window manager for the window tests on the X server (openbox would bring Ghostscript's
  # fonts, which change the fonts the program draws its texts with); twm does not start without
  # the X fonts of xfonts-base, only recommended by xvfb
  twm xfonts-base
  clang libclang-rt-dev
  python3-ezdxf
  # the report's RTF read back by readers that are not word processors
  unrtf pandoc
  # the report, the table exports and the pushover curve read back by LibreOffice, headless
  libreoffice-writer-nogui libreoffice-calc-nogui
  # the pages Writer lays the report out on, read back from its PDF
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number parsing tests also run under an Italian locale.
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf8$'; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i 's/^# *it_IT.UTF-8 UTF-8/it_IT.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null || true
  fi
fi
