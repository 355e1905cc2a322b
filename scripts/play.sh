#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the game (see `coaster --help`).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${COASTER_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
exec "$build/app/coaster" "$@"
