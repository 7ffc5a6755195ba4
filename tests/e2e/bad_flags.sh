#!/usr/bin/env bash
# Bad flags and outputs that cannot be made are refused with a non-zero exit and a line saying why.
# A part's name as the second argument runs that part alone (ctest runs the parts side by side: under an
# emulator every start of the game is costly).
set -euo pipefail
bin="$1"
part="${2:-all}"  # values, empty, outputs, disk or all
case "$part" in values | empty | outputs | disk | all) ;; *) echo "FAIL: no part '$part'"; exit 1 ;; esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/run.log"
# expect CODE FRAGMENT ARGS...: the run exits CODE and its output holds FRAGMENT.
expect() {
    local want="$1" fragment="$2"
    shift 2
    local rc=0
    "${game[@]}" --headless --data-dir "$work/data" "$@" >"$log" 2>&1 || rc=$?
    [ "$rc" -eq "$want" ] || { cat "$log"; echo "'$*' exited $rc, not $want"; exit 1; }
    grep -qF -- "$fragment" "$log" || { cat "$log"; echo "'$*' did not say '$fragment'"; exit 1; }
}
if wanted values; then
for dt in nan inf -inf -0.1 0 1e308 0x; do
    expect 2 "--fixed-dt takes seconds" --frames 2 --fixed-dt "$dt"
done
for gl in gles core es3.0; do
    expect 2 "--gl takes core33 or es3" --frames 2 --gl "$gl"
done
expect 2 "--gl needs a value" --frames 2 --gl
fi
if wanted empty; then
# An empty value is refused, never read as the flag left out (an empty --data-dir meant the real folder).
for flag in --data-dir --scene --input-script --screenshot --audio-capture --quality --analytics --rewarded-ads \
    --gl --size --safe-area; do
    expect 2 "$flag needs a value, not an empty one" --frames 2 $flag ""
done
for inset in 100 100,0,0 100,0,0,0,0 -1,0,0,0 a,0,0,0 100,,0,0 5000,0,0,0; do
    expect 2 "--safe-area takes LEFT,TOP,RIGHT,BOTTOM in pixels" --frames 2 --safe-area "$inset"
done
expect 0 "" --frames 2 --size 320x180 --safe-area 100,0,0,0
fi
if wanted outputs; then
expect 2 "comes after the last of --frames 5" --frames 5 --screenshot "$work/shot.png" --screenshot-frame 9
expect 2 "--screenshot-frame takes a frame number from 1" --frames 5 --screenshot "$work/shot.png" --screenshot-frame 0
touch "$work/a-file"
expect 1 "could not write screenshot" --frames 3 --screenshot "$work/a-file/shot.png" --screenshot-frame 2
printf 'frame 1 quit\n' >"$work/quit.txt"
expect 1 "before screenshot frame 10; no screenshot written" --frames 20 --input-script "$work/quit.txt" \
    --screenshot "$work/shot.png" --screenshot-frame 10
expect 2 "is a directory" --frames 3 --input-script "$work"
expect 2 "/dev/zero: is not a regular file" --frames 3 --input-script /dev/zero
printf 'frame 3e9 quit\n' >"$work/far.txt"
expect 2 "line 1: bad frame number" --frames 3 --input-script "$work/far.txt"
expect 0 "screenshot written" --frames 3 --screenshot "$work/shot.png" --screenshot-frame 3
[ -s "$work/shot.png" ] || { echo "no screenshot"; exit 1; }
fi

if wanted disk; then
# A disk that takes no more bytes (a zero file-size limit, its signal ignored) fails the screenshot's write:
# said, and exit 1, never "written". The log goes through a pipe, past the limit.
set +e
( trap '' XFSZ; ulimit -f 0; exec "${game[@]}" --headless --data-dir "$work/data" --frames 3 \
    --screenshot "$work/full.png" --screenshot-frame 2 --audio-capture "$work/full.wav" ) 2>&1 | cat >"$log"
rc=${PIPESTATUS[0]}
set -e
[ "$rc" -eq 1 ] || { cat "$log"; echo "a screenshot on a full disk exited $rc, not 1"; exit 1; }
grep -qF "could not write screenshot $work/full.png" "$log" || { cat "$log"; echo "full disk not said"; exit 1; }
grep -qF "AudioSystem: could not write $work/full.wav" "$log" || { cat "$log"; echo "capture not said"; exit 1; }
if grep -qF "screenshot written" "$log"; then cat "$log"; echo "a failed screenshot said written"; exit 1; fi

# A full disk under the analytics log is said once, however many lines are lost.
mkdir -p "$work/full"
ln -s /dev/full "$work/full/analytics.jsonl"
"${game[@]}" --headless --frames 150 --size 320x180 --data-dir "$work/full" >"$log" 2>&1 || { cat "$log"; exit 1; }
[ "$(grep -c "events are dropped" "$log")" -eq 1 ] || { cat "$log"; echo "full disk not said once"; exit 1; }
fi
echo "bad flags ok"
