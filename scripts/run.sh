#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player on the files given
# (with none, on the demo drive).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${TVX_BUILD_DIR:-build}
if [[ -x "$build_dir/app/tvx-player" ]]; then
  exec "$build_dir/app/tvx-player" "$@"
fi
exec "$build_dir/tools/tvx-telemetry" "$@"
