#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Idempotent: packages already present are left alone; apt waits for a running apt.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ ninja-build pkg-config git clang-format
  # Qt 5.15
  qtbase5-dev qtbase5-private-dev qtdeclarative5-dev qtquickcontrols2-5-dev
  qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-layouts
  qml-module-qtquick-window2 qml-module-qtquick-shapes
  qml-module-qt-labs-platform qml-module-qttest qml-module-qtquick-templates2
  qtmultimedia5-dev libqt5multimedia5-plugins libqt5x11extras5-dev
  qttools5-dev qttools5-dev-tools qtdeclarative5-dev-tools
  # device, desktop, audio
  libhidapi-dev libudev-dev libx11-dev libxtst-dev libxi-dev libxfixes-dev
  libmp3lame-dev libqrencode-dev
  # service library
  libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libboost-dev
  libpaho-mqtt-dev libpaho-mqttpp-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libsbc-dev
  mosquitto mosquitto-clients xvfb xauth openbox xdotool xclip x11-utils x11-xserver-utils
  trayer imagemagick fonts-wqy-microhei espeak-ng sox pulseaudio pulseaudio-utils mpg123
  clang libclang-rt-14-dev python3-dbusmock dbus-daemon locales file desktop-file-utils
  # icon font
  fonts-material-design-icons-iconfont
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
APT=(-o DPkg::Lock::Timeout=600 -o Acquire::Retries=3)

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
# The lists lock is not always covered by the dpkg lock time-out: retry a busy update.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  if $SUDO apt-get "${APT[@]}" update -qq; then break; fi
  if [ "$attempt" -eq 10 ]; then echo "install-deps: apt-get update keeps failing" >&2; exit 1; fi
  echo "install-deps: apt-get update failed (attempt $attempt), retrying in 30 s" >&2
  sleep 30
done
$SUDO apt-get "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
