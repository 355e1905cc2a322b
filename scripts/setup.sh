#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) and configures and builds the project.
# Used by scripts/play.sh, scripts/test.sh, scripts/sanitize.sh and scripts/fuzz.sh; safe to run again.
# (python3 runs scripts/soak.py.)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${COASTER_BUILD_DIR:-$root/build}"

packages=(
  cmake g++ make pkg-config
  libbullet-dev libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libsqlite3-dev nlohmann-json3-dev libstb-dev libfontconfig-dev
  fonts-dejavu-core fonts-wqy-microhei
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format xvfb xauth python3
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "setup: these Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

# --packages-only: stop once the packages are there (the sanitizer and fuzzing scripts build on their own).
[[ "${1:-}" == "--packages-only" ]] && exit 0

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
