#!/usr/bin/env bash
# Mission 1 as the player runs it: spending every round away from the enemies loses out of ammunition, with the
# mission's exit in the analytics log; the same seed and input replay the battle to the same digest; the pause
# menu's restart, tapped twice, loads the mission once; and the battlefield from the drone is a real picture.
# A part's name as the second argument runs that part alone (ctest runs the parts side by side).
set -euo pipefail
bin="$1"
part="${2:-all}"  # ammo, results, replay, rotor, pause, shot or all
source "$(dirname "$0")/game.sh"
scripts="$(dirname "$0")/scripts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
    local name="$1"
    shift
    "${game[@]}" --headless --fixed-dt 0.0166667 --scene Level_01 --data-dir "$work/$name" "$@" >"$work/$name.log" 2>&1 \
        || { cat "$work/$name.log"; echo "FAIL: $name exit code"; exit 1; }
}

case "$part" in ammo | results | replay | rotor | pause | shot | all) ;; *) echo "FAIL: no part '$part'"; exit 1 ;; esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }

if wanted ammo; then
run ammo --frames 2300 --size 320x180 --input-script "$scripts/out_of_ammo.txt"
grep -qF '"exit_reason","Operation Failed! \n Out Of Ammo"' "$work/ammo/analytics.jsonl" \
    || { cat "$work/ammo/analytics.jsonl"; echo "FAIL: no out-of-ammo exit"; exit 1; }
grep -qF '"event":"mission_start"' "$work/ammo/analytics.jsonl" || { echo "FAIL: no mission start"; exit 1; }
if grep -q "LevelBestStars_1" "$work/ammo/KorvanthProgress.json" 2>/dev/null; then
    echo "FAIL: a lost mission recorded stars"
    exit 1
fi
fi

# Over the results screen the pause stays shut: Escape and a tap on its leave button log no manual exit, and
# the analytics hold one end of the mission.
if wanted results; then
run results --frames 2300 --size 320x180 --input-script "$scripts/results_escape.txt"
ends=$(grep -c '"event":"mission_end"' "$work/results/analytics.jsonl" || true)
[ "$ends" = 1 ] || { cat "$work/results/analytics.jsonl"; echo "FAIL: $ends mission ends (expected 1)"; exit 1; }
! grep -qF ManualExit "$work/results/analytics.jsonl" || { echo "FAIL: the pause left over the results"; exit 1; }
fi

if wanted replay; then
for n in 1 2; do run "replay$n" --frames 600 --size 160x90 --seed 7 --input-script "$scripts/out_of_ammo.txt"; done
d1=$(grep -o "battle digest [0-9a-f]*" "$work/replay1.log")
d2=$(grep -o "battle digest [0-9a-f]*" "$work/replay2.log")
[ -n "$d1" ] || { cat "$work/replay1.log"; echo "FAIL: no digest"; exit 1; }
[ "$d1" = "$d2" ] || { echo "FAIL: $d1 vs $d2"; exit 1; }
echo "replay: $d1"
fi

# Mission 4 with its helicopters, burning wrecks and ragdolls replays to the same digest in a new process.
if wanted rotor; then
# The two processes run side by side (the test takes two processors): each is a long battle.
pids=()
for n in 1 2; do
    "${game[@]}" --headless --fixed-dt 0.0166667 --scene Level_04 --data-dir "$work/rotor$n" --frames 1500 \
        --size 160x90 --quality Low --seed 7 --input-script "$scripts/hold_fire.txt" >"$work/rotor$n.log" 2>&1 &
    pids+=($!)
done
for n in 1 2; do
    wait "${pids[n - 1]}" || {
        kill "${pids[@]}" 2>/dev/null || true
        cat "$work/rotor$n.log"
        echo "FAIL: rotor$n exit code"
        exit 1
    }
done
r1=$(grep -o "battle digest [0-9a-f]*" "$work/rotor1.log")
r2=$(grep -o "battle digest [0-9a-f]*" "$work/rotor2.log")
[ -n "$r1" ] && [ "$r1" = "$r2" ] || { echo "FAIL: mission 4 replay: $r1 vs $r2"; exit 1; }
fi

if wanted pause; then
run pause --frames 300 --size 640x360 --input-script "$scripts/pause_restart.txt"
loads=$(grep -c "SceneManager: loaded 'Level_01'" "$work/pause.log" || true)
[ "$loads" = 2 ] || { cat "$work/pause.log"; echo "FAIL: the mission loaded $loads times (expected 2)"; exit 1; }
fi

if wanted shot; then
run shot --frames 62 --size 1280x720 --screenshot "$work/shot.png" --screenshot-frame 60
python3 "$(dirname "$0")/picture_check.py" "$work/shot.png" 1280 720 --ground --red 10
fi
echo "mission runs ok ($part)"
