#!/usr/bin/env bash
# scripts/run.sh in a copy of the tree whose install and build steps do nothing, over build
# folders in the states a failed or partial build leaves: it must start the player or fail
# with a message, never execute whatever else lies at the player's path.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $case_name: $*"; failures=$((failures + 1)); }

# make_tree <player state> <build folder name>
make_tree() {
  local tree=$work/$case_name
  mkdir -p "$tree/scripts"
  cp "$source_dir/scripts/run.sh" "$tree/scripts/"
  printf '#!/usr/bin/env bash\n' >"$tree/scripts/install-deps.sh"
  printf '#!/usr/bin/env bash\n' >"$tree/scripts/build.sh"
  local build=$tree/$2
  mkdir -p "$build/app" "$build/tools/tvx-telemetry"
  case $1 in
    missing) ;;
    folder) mkdir -p "$build/app/tvx-player" ;;
    not-executable) printf 'echo started\n' >"$build/app/tvx-player" ;;
    program) printf '#!/usr/bin/env bash\nprintf "started:%%s\\n" "$@"\n' >"$build/app/tvx-player"
             chmod +x "$build/app/tvx-player" ;;
  esac
  echo "$tree"
}

# case name | player state | build folder | expected status | expected text
while IFS='|' read -r case_name state build_name status text; do
  [[ -z $case_name ]] && continue
  tree=$(make_tree "$state" "$build_name")
  env_args=()
  [[ $build_name != build ]] && env_args=(TVX_BUILD_DIR="$build_name")
  out=$(cd "$tree" && env "${env_args[@]}" bash scripts/run.sh "one file.MOV" second 2>&1)
  got=$?
  if [[ $status == 0 && $got -ne 0 ]] || [[ $status != 0 && $got -eq 0 ]]; then
    fail "exit status $got"
  fi
  [[ $out == *"$text"* ]] || fail "output lacks \"$text\": $out"
  [[ $out == *"Is a directory"* || $out == *"Permission denied"* ]] && fail "executed something: $out"
done <<'CASES'
no player, the command-line tool's folder beside it|missing|build|1|the player was not built
a folder where the player should be|folder|build|1|the player was not built
a player file that cannot be executed|not-executable|build|1|the player was not built
the player gets every argument as it was given|program|build|0|started:one file.MOV
the build folder comes from TVX_BUILD_DIR|program|other-build|0|started:second
CASES

if ((failures > 0)); then exit 1; fi
echo "run.sh: every case passed"
