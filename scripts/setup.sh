#!/usr/bin/env bash
# Installs what the project needs from Debian 12's packages; only the missing ones.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev googletest
  libfbclient2 firebird3.0-server-core firebird-dev firebird3.0-utils
  firebird3.0-server
  qt6-base-dev xvfb xauth fonts-dejavu-core
  qt6-translations-l10n
  librsvg2-bin desktop-file-utils
  lintian man-db groff-base
  clang libclang-rt-14-dev llvm-14
)

sudo=()
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo=(sudo); fi

# The server package is there for the tests, which start a server of their
# own on a free port: its system service must not run, nor start at boot.
quiet_server_service() {
  dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q 'install ok installed' || return 0
  if [ "$(id -u)" -ne 0 ] && [ "${#sudo[@]}" -eq 0 ]; then
    echo "setup: cannot stop the service of firebird3.0-server without root; stop and disable it by hand" >&2
    return 0
  fi
  if command -v systemctl >/dev/null 2>&1; then
    # Without a running systemd only the unit's links change; that is enough.
    "${sudo[@]}" systemctl disable --now firebird3.0.service >/dev/null 2>&1 ||
      "${sudo[@]}" systemctl disable firebird3.0.service >/dev/null 2>&1 || true
  fi
  if [ -x /etc/init.d/firebird3.0 ]; then
    "${sudo[@]}" /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    command -v update-rc.d >/dev/null 2>&1 && { "${sudo[@]}" update-rc.d firebird3.0 disable >/dev/null 2>&1 || true; }
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  quiet_server_service
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ] && [ "${#sudo[@]}" -eq 0 ]; then
  echo "setup: missing ${missing[*]}; run this script as root to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# No service starts during the install (the policy of invoke-rc.d and
# deb-systemd-invoke); a policy already in place is left as it is.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
  "${sudo[@]}" chmod 755 "$policy"
  trap '"${sudo[@]}" rm -f "$policy"' EXIT
fi
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
quiet_server_service
