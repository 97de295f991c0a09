#!/usr/bin/env bash
# Configures and builds into build/ (or $TVX_BUILD_DIR). Extra arguments go to cmake.
# TVX_JOBS caps the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TVX_BUILD_DIR:-build}
generator=()
if command -v ninja >/dev/null 2>&1 && [[ ! -f "$build_dir/Makefile" ]]; then generator=(-G Ninja); fi
cmake -S . -B "$build_dir" "${generator[@]}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "${TVX_JOBS:-$(nproc)}"
