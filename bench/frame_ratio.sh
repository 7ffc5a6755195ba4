#!/usr/bin/env bash
# One later mission's steady frame on the counting device (BM_LaterMissionFrameNullDevice), this build against
# another's, the two binaries taking turns so a busy machine slows both alike: each run's mean CPU time a
# frame (steadier than the wall clock on a shared machine), the median of the runs per build, and the ratio.
# usage: bench/frame_ratio.sh OTHER_MISSION_BENCH [mission index 0-6, 5 = Level_09] [runs]
set -euo pipefail
other=${1:?usage: bench/frame_ratio.sh OTHER_MISSION_BENCH [mission] [runs]}
mission=${2:-5}
runs=${3:-7}
this=${THIS_MISSION_BENCH:-build/bench/mission_bench}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
frame() {
    "$1" --benchmark_filter="BM_LaterMissionFrameNullDevice/${mission}/" --benchmark_format=csv 2>/dev/null |
        awk -F, '/BM_LaterMissionFrameNullDevice/ { print $4 }'
}
mine=() theirs=()
for ((i = 0; i < runs; i++)); do
    mine+=("$(frame "$this")")
    theirs+=("$(frame "$other")")
done
median() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
a=$(median "${mine[@]}")
b=$(median "${theirs[@]}")
echo "this build  (ms a frame): ${mine[*]}"
echo "other build (ms a frame): ${theirs[*]}"
awk -v a="$a" -v b="$b" 'BEGIN { printf "median: this %.4f ms, other %.4f ms, ratio this/other %.3f\n", a, b, a / b }'
