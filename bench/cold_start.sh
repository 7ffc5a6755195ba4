#!/usr/bin/env bash
# Cold start to an interactive main menu, timed as a whole process: a player past the first tutorial stages,
# the analytics check answering at once, and Mesa's shader cache off, so every shader is built again.
# The menu takes input from its first frame, which is frame 3 (Bootstrap, then the two menu scenes).
# usage: bench/cold_start.sh [path/to/korvanth] [runs]
set -euo pipefail
game=${1:-build/app/korvanth}
runs=${2:-5}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
times=()
for ((i = 0; i < runs; i++)); do
    rm -rf "${data:?}"/*
    echo '{"TutorialStageIndex": 7}' >"$data/preferences.json"
    echo '{"analyticsCheckSeconds": 0}' >"$data/platform.json"
    start=$(date +%s.%N)
    MESA_SHADER_CACHE_DISABLE=true "$game" --headless --frames 4 --data-dir "$data" >"$data/log.txt" 2>&1
    end=$(date +%s.%N)
    grep -q "Active scene changed: 'Bootstrap' -> 'MainMenu'" "$data/log.txt" ||
        { echo "cold_start: the menu did not open in 4 frames" >&2; cat "$data/log.txt" >&2; exit 1; }
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "cold start to the main menu, ${runs} runs (s): $(echo $sorted | tr '\n' ' ')"
echo "median: $(echo "$sorted" | sed -n "$(((runs + 1) / 2))p") s"
