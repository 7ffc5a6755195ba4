#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each, from its seeds in fuzz/corpus/<name>/.
# New inputs go to a scratch corpus, not into the repository; a crash leaves its input in BUILD/fuzz-artifacts/
# and fails the run.  Usage: tools/run-fuzzers.sh [BUILD_DIR] [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-fuzz}"
seconds="${2:-15}"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz (make fuzz builds them)"; exit 1; }
# The targets' scratch data folders, in memory when possible; removed at the end.
scratch_root=$(mktemp -d "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/korvanth-fuzz.XXXXXX")
trap 'rm -rf "$scratch_root"' EXIT
export TMPDIR="$scratch_root"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# The definitions fuzzer is seeded with every shipped definition: its first byte is the kind's place among the
# definition folders in name order, as the target reads it.
shipped_seeds="$scratch_root/content_defs-seeds"
mkdir -p "$shipped_seeds"
index=0
for kind_dir in $(find content/defs -mindepth 1 -maxdepth 1 -type d | LC_ALL=C sort); do
    kind=$(basename "$kind_dir")
    for file in "$kind_dir"/*.json; do
        { printf "\\x$(printf %02x "$index")"; cat "$file"; } >"$shipped_seeds/$kind-$(basename "$file")"
    done
    index=$((index + 1))
done
status=0
for bin in "${targets[@]}"; do
    name=$(basename "$bin" _fuzz)
    seeds="fuzz/corpus/$name"
    scratch="$build/fuzz-corpus/$name"
    mkdir -p "$scratch" "$seeds"
    log="$build/fuzz-$name.log"
    extra=()
    # 1 MiB holds a mission layout at every one of its bounds (about 700 KB), and a name far past its own.
    max_len=65536
    if [ "$name" = content_defs ]; then
        extra=("$shipped_seeds")
        max_len=1048576
    fi
    if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$scratch" "$seeds" ${extra[@]+"${extra[@]}"} >"$log" 2>&1; then
        echo "fuzz $name: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz $name: FAILED (log $log)"
        grep -m1 -A30 "ERROR:\|runtime error" "$log" || tail -30 "$log"
        status=1
    fi
done
exit $status
