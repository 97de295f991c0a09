#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test. GUI tests
# get a virtual display when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DTVX_WARNINGS_AS_ERRORS=ON
build_dir=${TVX_BUILD_DIR:-build}
jobs=${TVX_JOBS:-$(nproc)}
(( jobs > 8 )) && jobs=8
run=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600)
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}"
fi
exec "${run[@]}"
