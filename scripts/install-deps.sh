#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-14 libclang-rt-14-dev
  clang-format-14 clang-tidy-14
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6svg6
  libgl1-mesa-dev
  zlib1g-dev libzip-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps x11-utils imagemagick openbox xdotool
  pulseaudio pulseaudio-utils
  python3 python3-aiosmtpd desktop-file-utils libxml2-utils
  appstream lintian dpkg-dev file man-db libx11-dev dbus-daemon
  fonts-dejavu-core fonts-dejavu-extra tzdata
  libboost-dev libsqlite3-dev libpq-dev postgresql chromium
  postfix
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
# Postfix is here for its load tools (smtp-source, smtp-sink) only: it is told
# to configure no mail server, so none starts.
if printf '%s\n' "${missing[@]}" | grep -qx postfix; then
  echo "postfix postfix/main_mailer_type select No configuration" | $SUDO debconf-set-selections
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
