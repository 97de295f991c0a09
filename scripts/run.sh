#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player on the files given
# (with none, on the demo drive).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${TVX_BUILD_DIR:-build}
player="$build_dir/app/tvx-player"
# Only the player itself is started: anything else at that path (a folder, a file that is not
# executable) means the build did not make it.
if [[ ! -f $player || ! -x $player ]]; then
  echo "run.sh: the player was not built: $player is missing" >&2
  exit 1
fi
exec "$player" "$@"
