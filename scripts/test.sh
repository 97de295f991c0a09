#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test. GUI tests
# get a virtual display when there is none. Then builds the core alone (Qt Core, Qt SQL and
# libplist: no widgets, mpv or web engine) into a second folder and runs its tests there,
# which shows that the core and tvx-telemetry stand without the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DTVX_WARNINGS_AS_ERRORS=ON
build_dir=${TVX_BUILD_DIR:-build}
core_dir=${TVX_CORE_BUILD_DIR:-build-core}
jobs=${TVX_JOBS:-$(nproc)}
(( jobs > 8 )) && jobs=8
run=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600)
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}"
else
  "${run[@]}"
fi

echo "== core only, in $core_dir"
TVX_BUILD_DIR=$core_dir bash scripts/build.sh -DTVX_CORE_ONLY=ON -DTVX_WARNINGS_AS_ERRORS=ON -DTVX_BUILD_BENCH=OFF
ctest --test-dir "$core_dir" --output-on-failure -j "$jobs" --timeout 600
