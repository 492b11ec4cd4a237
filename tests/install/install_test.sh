#!/usr/bin/env bash
# `cmake --install` of a build puts the program with what it looks for beside itself (hazard
# grid, guide) in its own folder, a command on the path, and the desktop entry, the project file
# type and the icon where a Linux desktop finds them. Root's install for everyone and the user's
# own follow one another from one build of the user's, as the README's lines may.
#
#     install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source_dir=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root" >"$root.log" 2>&1 || { cat "$root.log"; exit 1; }
rm -f "$root.log"

fail=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fail=1; fi
}
check "the program in its folder" "[ -x \"\$root/lib/vak2000/vak\" ]"
check "the hazard grid beside it (10751 records of 60 bytes)" \
  "[ \"\$(stat -c %s \"\$root/lib/vak2000/TabellaSismica08.res\")\" = 645060 ]"
check "the guide beside it, with its pictures" \
  "[ -f \"\$root/lib/vak2000/guida/index.html\" ] && ls \"\$root\"/lib/vak2000/guida/img/*.png >/dev/null"
check "the command on the path reaches the program" \
  "[ \"\$(readlink -f \"\$root/bin/vak\")\" = \"\$(readlink -f \"\$root/lib/vak2000/vak\")\" ]"
check "the desktop entry is valid and starts the command" \
  "desktop-file-validate \"\$root/share/applications/vak2000.desktop\" && grep -qx 'Exec=vak %f' \"\$root/share/applications/vak2000.desktop\""
check "the icon the entry names" "[ -f \"\$root/share/icons/hicolor/scalable/apps/vak2000.svg\" ]"
check "the project file type" "grep -q 'application/x-vak2000' \"\$root/share/mime/packages/vak2000.xml\""
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
check "Debian's copyright file, and the changelog compressed, of version $version" \
  "grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \"\$root/share/doc/vak2000/copyright\" && [ \"\$(gzip -dc \"\$root/share/doc/vak2000/changelog.gz\" | sed -n 1p)\" = 'vak2000 ($version) unstable; urgency=medium' ]"
check "the manual page, compressed" \
  "[ \"\$(gzip -dc \"\$root/share/man/man1/vak.1.gz\" | sed -n '/^\.TH /p')\" != '' ]"
check "the documents and the example" \
  "[ -f \"\$root/share/doc/vak2000/README.md\" ] && [ -f \"\$root/share/doc/vak2000/ICONS.md\" ] && [ -f \"\$root/share/doc/vak2000/examples/casa-tre-piani.vak\" ]"

# The installed program starts once, as itself: its process named after it, and started through
# the dynamic loader it runs on the project file it is given (not taking that for the program).
# Each start is left to run three seconds, under its name all along, and then stopped.
program=$root/lib/vak2000/vak
project=$root/share/doc/vak2000/examples/casa-tre-piani.vak
loader=$(readelf -l "$program" | sed -n 's/.*program interpreter: \(.*\)]$/\1/p')
loader_name=${loader##*/}
runs() { # NAME COMMAND...
  local name=$1 ok=1 pid
  shift
  HOME=$root QT_QPA_PLATFORM=offscreen "$@" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 30); do
    sleep 0.1
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] || ok=0
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ $ok = 1 ]
}
check "the program runs under its own name" "runs vak \"\$program\" \"\$project\""
check "through the dynamic loader it runs on the project file" \
  "[ -x \"\$loader\" ] && runs \"\${loader_name:0:15}\" \"\$loader\" \"\$program\" \"\$project\""

# Root's install for everyone and the user's own, in turn, from a build of the user's (`make run`'s,
# configured as it configures it): each ends well, and nothing in the build is left root's. The
# package's line runs the same install rules, into a folder of its own. Root runs the tests here
# and in CI; the user is "nobody", as in the window tests.
order() {
  local uid gid folder steps=() step what out rc left prefix
  if [ "$(id -u)" != 0 ]; then
    echo "skipped: root's install and then the user's, from the user's build: not run as root"
    return
  fi
  if ! uid=$(id -u nobody 2>/dev/null) || ! gid=$(id -g nobody) || [ "$uid" = 0 ]; then
    echo "skipped: root's install and then the user's, from the user's build: no user \"nobody\""
    return
  fi
  # The user's own environment: none of the run's settings, whose folders are root's (a
  # compiler launcher's cache among them).
  as_user() {
    setpriv --reuid="$uid" --regid="$gid" --clear-groups -- \
      env -i PATH="$PATH" HOME="$user_work/home" TMPDIR="$user_work/tmp" "$@"
  }
  # A folder the user reaches: the scratch folder, or one in the system's temporary folders when
  # the checkout's path is closed to others (CI's is).
  user_work=
  for folder in "${TMPDIR:-/tmp}" /tmp /var/tmp /dev/shm; do
    if as_user test -x "$folder" 2>/dev/null; then
      user_work=$(mktemp -d "$folder/ordinary-user-install-XXXXXX")
      break
    fi
  done
  if [ -z "$user_work" ]; then
    echo "FAILED: no folder the user nobody reaches, for a build of theirs"
    fail=1
    return
  fi
  trap 'rm -rf "$root" "$user_work"' EXIT
  # The checkout, without its builds, and the user's build of it. Its program is a small one of
  # the build (the program is 80 MB under the sanitizers): whose files the installs leave is
  # what is looked at here.
  mkdir "$user_work/src" "$user_work/home" "$user_work/tmp"
  tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$user_work/src"
  chown -R "$uid:$gid" "$user_work"
  if ! out=$(as_user cmake -S "$user_work/src" -B "$user_work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVAK_TESTS=OFF 2>&1 && as_user cmake --build "$user_work/build" --target changelog manpage 2>&1); then
    echo "FAILED: the user's build of the checkout: $out"
    fail=1
    return
  fi
  install -o "$uid" -g "$gid" -m 755 "$build/strgen" "$user_work/build/bin/vak"
  install -o "$uid" -g "$gid" -m 644 "$build/bin/TabellaSismica08.res" "$user_work/build/bin/"
  # Root into a prefix for everyone, the user into their own, in turn; between them, the list of
  # the last install is made root's, as root's install left it before these rules.
  for step in "root:root's install for everyone" "user:the user's own" "root:root's again" \
    "old:the list made root's" "user:the user's again"; do
    steps+=("${step#*:}")
    case ${step%%:*} in
      root) out=$(cmake --install "$user_work/build" --prefix "$user_work/for everyone" 2>&1) ;;
      user) out=$(as_user cmake --install "$user_work/build" --prefix "$user_work/home/.local" 2>&1) ;;
      old) chown 0:0 "$user_work/build/install_manifest.txt" && continue ;;
    esac && rc=0 || rc=$?
    what=$(IFS=,; echo "${steps[*]}")
    left=$(find "$user_work/build" ! -uid "$uid" -printf '  %P\n')
    if [ $rc != 0 ]; then
      echo "FAILED: ${what//,/, }: the install failed (exit $rc):"
      sed 's/^/    /' <<<"$out"
      fail=1
    elif [ -n "$left" ]; then
      echo "FAILED: ${what//,/, }: the install left files in the user's build that are not theirs:"
      echo "$left"
      fail=1
    else
      echo "ok: ${what//,/, }: installed, and the user's build is all the user's"
    fi
  done
  for prefix in "$user_work/for everyone" "$user_work/home/.local"; do
    [ -x "$prefix/bin/vak" ] || { echo "FAILED: no program in $prefix/bin"; fail=1; }
  done
}
order
exit $fail
