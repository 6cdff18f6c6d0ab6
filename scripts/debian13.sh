#!/usr/bin/env bash
# Proves Zebrine on Debian 13 from a Debian 12 machine: a Debian 13 root, made
# once with debootstrap and kept in ~/.cache/zebrine/debian13, is entered in a
# private mount namespace (no mount outlives the run, even a killed one), with
# this clone bound at /src. There the project's own deps.sh installs Debian 13's
# packages, the program is built into build-debian13/, every test but the kills
# runs (unit to end-to-end, the install test and Debian 13's real desktops), and
# the Debian 13 package is installed with apt and taken out again.
#   debian13.sh               the tests, as scripts/test.sh runs them
#   debian13.sh -- COMMAND... a command in the root, in /src (after set-up)
#   ZEB_DEBIAN13_ROOT=DIR     keep the root elsewhere
set -uo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
root=${ZEB_DEBIAN13_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/zebrine/debian13}
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

# Inside the root: the tests themselves.
if [ "${1:-}" = --in-root ]; then
  shift
  cd /src
  t0=$(date +%s)
  step() { echo "== debian 13: $* ($(($(date +%s) - t0)) s)"; }
  step "packages"
  bash scripts/deps.sh || exit 1
  # dbus needs a machine id, which a root that never booted lacks.
  [ -s /etc/machine-id ] || dbus-uuidgen >/etc/machine-id
  if [ $# -gt 0 ]; then
    exec "$@"
  fi
  step "build"
  # The benchmarks measure against Debian 12's tools; here they would only cost time.
  ZEB_BUILD_DIR=build-debian13 bash scripts/build.sh -DZEB_BUILD_BENCH=OFF || exit 1
  source scripts/services.sh
  zeb_start_x
  zeb_start_sound
  step "tests"
  # The kills prove whole files, which Debian 12's run already does for the same code.
  (cd build-debian13 && ctest --output-on-failure -j "$(nproc)" -E '^kill$')
  step "the package, installed with apt"
  pkg=$(mktemp -d /tmp/zebrine-package.XXXXXX)
  ok=0
  if (cd "$pkg" && cpack -G DEB --config /src/build-debian13/CPackConfig.cmake -B "$pkg") \
      >"$pkg/cpack.log" 2>&1 &&
    deb=$(ls "$pkg"/zebrine_*.deb) &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$pkg/apt.log" 2>&1 &&
    [ "$(readlink -f /usr/bin/zebrine)" = /usr/lib/zebrine/zebrine ] &&
    /usr/bin/zebrine --help >"$pkg/help.txt" 2>&1 && grep -q zebrine "$pkg/help.txt"; then
    ok=1
  else
    tail -n 20 "$pkg"/*.log "$pkg/help.txt" 2>/dev/null
  fi
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zebrine >/dev/null 2>&1
  rm -rf "$pkg"
  if [ $ok = 1 ]; then
    echo "debian 13 package: installed with apt, started, purged: passed"
  else
    echo "debian 13 package: FAILED"
  fi
  step "done"
  exit 0
fi

# In the private mount namespace: the binds, then the root.
if [ "${1:-}" = --in-namespace ]; then
  shift
  set -e
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mount -t tmpfs -o mode=755 tmpfs "$root/run"
  mkdir -p "$root/src"
  mount --bind "$src" "$root/src"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  set +e
  exec chroot "$root" /usr/bin/env -i PATH=$path HOME=/root LANG=C.UTF-8 TERM=${TERM:-dumb} \
    CI=${CI:-} bash /src/scripts/debian13.sh --in-root "$@"
fi

# Outside: make the root once, then enter it.
[ "$(id -u)" -eq 0 ] || exec sudo -E bash "$0" "$@"
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
if [ ! -e "$root/.zebrine-root" ]; then
  echo "== debian 13: making the root in $root"
  rm -rf "$root.new"
  debootstrap --variant=minbase trixie "$root.new" >"$root.log" 2>&1 || {
    tail -n 20 "$root.log"
    echo "debootstrap failed"
    exit 1
  }
  # No service starts in a root that never boots.
  printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
  chmod 755 "$root.new/usr/sbin/policy-rc.d"
  touch "$root.new/.zebrine-root"
  rm -rf "$root"
  mv "$root.new" "$root"
fi
exec 9>&-
[ "${1:-}" = -- ] && shift
exec unshare --mount --propagation private -- bash "$0" --in-namespace "$@"
