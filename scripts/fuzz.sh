#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz (or $TVX_FUZZ_BUILD_DIR), makes a
# seed corpus for each and runs each for ${FUZZ_SECONDS:-30} seconds. Exits non-zero when a
# target finds a crash, a leak or undefined behaviour; the reproducer is left in
# <build dir>/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TVX_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_BUILD_JOBS:-4}
max_len=${FUZZ_MAX_LEN:-1048576}

generator=()
if command -v ninja >/dev/null 2>&1 && [[ ! -f "$build_dir/Makefile" ]]; then generator=(-G Ninja); fi
CC=clang CXX=clang++ cmake -S . -B "$build_dir" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVX_BUILD_FUZZ=ON -DTVX_BUILD_TESTS=OFF -DTVX_BUILD_BENCH=OFF >/dev/null

manifest="$build_dir/fuzz/fuzzers.txt"
mapfile -t fuzzers < <(awk '$1 == "fuzzer" { print $2 }' "$manifest")
mapfile -t seed_writers < <(awk '$1 == "seeds" { print $2 }' "$manifest")
if [[ ${#fuzzers[@]} -eq 0 ]]; then
  echo "fuzz.sh: no fuzz targets declared" >&2
  exit 1
fi

# make-fixture writes real movies; it is used for seeds when this tree has it.
fixture_tool=()
if awk '$1 == "tool" && $2 == "make-fixture" { found = 1 } END { exit !found }' "$manifest"; then
  fixture_tool=(make-fixture)
fi
cmake --build "$build_dir" --parallel "$jobs" --target "${fuzzers[@]}" "${seed_writers[@]}" "${fixture_tool[@]}"

find_program() {  # the built executable of a target, as an absolute path
  local found
  found=$(find "$build_dir" -type f -name "$1" -perm -u+x | head -n 1)
  [[ -n $found ]] && realpath "$found"
}

corpus_root="$build_dir/corpus"
mkdir -p "$corpus_root"
for writer in "${seed_writers[@]}"; do
  "$(find_program "$writer")" "$corpus_root"
done
if [[ ${#fixture_tool[@]} -gt 0 ]]; then
  mkdir -p "$corpus_root/mov_reader_fuzzer" "$corpus_root/avi_reader_fuzzer"
  tool=$(find_program make-fixture)
  # Small movies: a few seconds of tiny pictures and thin sound keep the seeds short.
  QT_QPA_PLATFORM=offscreen "$tool" --duration 3 --fps 1 --size 32x18 --rate 1000 --quality 10 \
    "$corpus_root/mov_reader_fuzzer/fixture.MOV" >/dev/null
  QT_QPA_PLATFORM=offscreen "$tool" --duration 3 --fps 1 --size 32x18 --rate 1000 --quality 10 \
    --failing-records "$corpus_root/avi_reader_fuzzer/fixture.AVI" >/dev/null
  rm -f "$corpus_root"/*/*.json
fi
while read -r kind name dir; do
  if [[ $kind == fuzzer && -d "$dir/seeds/$name" ]]; then
    mkdir -p "$corpus_root/$name"
    cp -r "$dir/seeds/$name/." "$corpus_root/$name/"
  fi
done < "$manifest"

status=0
for name in "${fuzzers[@]}"; do
  program=$(find_program "$name")
  corpus="$corpus_root/$name"
  findings="$build_dir/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "== $name: ${seconds}s"
  log="$(realpath "$build_dir")/findings/$name.log"
  corpus=$(realpath "$corpus")
  # Run inside the findings folder: libFuzzer writes crash-*, leak-* and timeout-* there.
  if ! (cd "$findings" && "$program" -max_total_time="$seconds" -max_len="$max_len" \
          -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "$corpus" >"$log" 2>&1); then
    echo "!! $name found a fault; see $log and $findings/" >&2
    tail -n 40 "$log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -n 2 || true
  fi
done
exit "$status"
