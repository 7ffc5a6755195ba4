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
status=0
for bin in "${targets[@]}"; do
    name=$(basename "$bin" _fuzz)
    seeds="fuzz/corpus/$name"
    scratch="$build/fuzz-corpus/$name"
    mkdir -p "$scratch" "$seeds"
    log="$build/fuzz-$name.log"
    if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$scratch" "$seeds" >"$log" 2>&1; then
        echo "fuzz $name: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz $name: FAILED (log $log)"
        grep -m1 -A30 "ERROR:\|runtime error" "$log" || tail -30 "$log"
        status=1
    fi
done
exit $status
