#!/usr/bin/env bash
# The tutorial through the real binary: a first run from an empty data folder arrives at the tutorial scene,
# a drag completes the looking stage, and quitting there resumes at the checkpoint on the next start; players
# stored at later stages resume where the checkpoint table says; a finished tutorial shows nothing of it.
# Pictures of the focus overlay and the hint box at 1280x720 and 2400x1080 are kept in the folder given.
set -euo pipefail
bin="$1"
shots="$2"
part="${3:-all}"  # resume, pictures or all
sizes="${4:-1280x720 2400x1080}"  # the pictures' sizes, one each for ctest to run side by side
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
run() {  # run DIR FRAMES [ARGS...] -> log in $log
    local dir="$1" frames="$2"
    shift 2
    log="$dir.log"
    "${game[@]}" --headless --size 640x360 --quality Low --frames "$frames" --fixed-dt 0.0166667 \
        --data-dir "$dir" "$@" >"$log" 2>&1 || fail "exit code $?"
}
expect() { grep -qF -- "$1" "$log" || fail "missing log line: $1"; }
refuse() { if grep -qF -- "$1" "$log"; then fail "unexpected log line: $1"; fi; }
stored() { grep -q "\"TutorialStageIndex\": *$2\b" "$1/preferences.json" || fail "stored stage is not $2: $(cat "$1/preferences.json")"; }
at() {  # at DIR STAGE: a data folder whose player stopped at STAGE, past the rating prompt
    mkdir -p "$1"
    echo "{\"TutorialStageIndex\": $2}" >"$1/preferences.json"
    echo '{"KorvanthRateUs_WasRated": true}' >"$1/KorvanthRateUs.json"
    echo '{"Korvanth_LevelBestStars_1": 3, "Korvanth_LevelBestStars_2": 2}' >"$1/KorvanthProgress.json"
}

if [ "$part" != pictures ]; then
# A first run: logo, then the tutorial scene at stage 0; a drag across the view completes it; quit at stage 1.
d="$work/first"; mkdir -p "$d"
cat >"$work/look.txt" <<'SCRIPT'
time 7 drag 150 180 450 180 0.8
time 10 quit
SCRIPT
run "$d" 1200 --input-script "$work/look.txt"
expect "SceneManager: loaded 'TutorialScene'"
expect "[Tutorial] Stage 0 started"
expect "[Tutorial] Stage 1 started"
grep -qF '"tutor_step_complete"' "$d/analytics.jsonl" || fail "no tutor_step_complete event"
stored "$d" 1
# Restarted: stage 1 is before the first checkpoint, so the tutorial begins again at 0 with its parts.
run "$d" 120
expect "[Tutorial] Stage 0 started"
expect "TutorialLevelManager: part 0"
stored "$d" 0

# Stored 4 (the main battle): back in the tutorial scene, straight into the battle, at stage 4.
d="$work/battle"; at "$d" 4
run "$d" 200
expect "SceneManager: loaded 'TutorialScene'"
expect "TutorialLevelManager: main battle"
expect "[Tutorial] Stage 4 started"
refuse "TutorialLevelManager: part 0"

# Quit in the arsenal (7): the menu resumes at 6; quit in the buff menu (16): at 14.
for pair in 7:6 16:14; do
    d="$work/menu${pair%%:*}"; at "$d" "${pair%%:*}"
    run "$d" 200
    expect "SceneManager: loaded 'MainMenu'"
    expect "[Tutorial] Stage ${pair##*:} started"
    stored "$d" "${pair##*:}"
done

# Quit at 22 (the rating stage): resumes at 23, whose farewell is the menu's last stage.
d="$work/menu22"; at "$d" 22
run "$d" 200
expect "[Tutorial] Stage 23 started"
expect "[Tutorial] this scene's tutorial ends at stage 24"
stored "$d" 24

# Finished (24): no stage runs, nothing of the tutorial is shown or logged.
d="$work/done"; at "$d" 24
run "$d" 200
expect "SceneManager: loaded 'MainMenu'"
refuse "[Tutorial] Stage"
refuse "[UIOverlayService]"
stored "$d" 24

fi

[ "$part" = resume ] && exit 0
# Pictures: the swiping finger and the hint over the tutorial scene, the dimmed menu with a lifted tab.
for size in $sizes; do
    d="$work/shot_tutorial_$size"; mkdir -p "$d"
    "${game[@]}" --headless --size "$size" --quality Low --frames 250 --fixed-dt 0.0166667 --data-dir "$d" \
        --scene TutorialScene --screenshot "$shots/tutorial_look_$size.png" --screenshot-frame 245 >"$d.log" 2>&1 || { log="$d.log"; fail "shot"; }
    d="$work/shot_menu_$size"; at "$d" 6
    "${game[@]}" --headless --size "$size" --quality Low --frames 230 --fixed-dt 0.0166667 --data-dir "$d" \
        --scene MainMenu --screenshot "$shots/menu_arsenal_$size.png" --screenshot-frame 225 >"$d.log" 2>&1 || { log="$d.log"; fail "shot"; }
done
echo "pictures in $shots"
