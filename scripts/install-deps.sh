#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the host runner need.
# Idempotent: packages already present are not touched, and apt is only asked when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates openssl
  libboost1.81-dev libboost-system1.81-dev libboost-thread1.81-dev libboost-chrono1.81-dev
  libboost-date-time1.81-dev libboost-json1.81-dev
  libgloox-dev
  libcurl4-openssl-dev libssl-dev
  libfreetype-dev fonts-open-sans
  libpng-dev libzip-dev libpugixml-dev zlib1g-dev
  openjdk-17-jdk-headless
  prosody lua-unbound
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# prosody would start a system instance on install; tests run their own, so keep the service down.
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now prosody >/dev/null 2>&1 || true; fi
$SUDO service prosody stop >/dev/null 2>&1 || true
