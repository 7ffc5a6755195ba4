#!/usr/bin/env bash
# The start-up paths of the real binary, headless: first run to the tutorial, a later run to the menu, the
# menu without analytics, and damaged save files that are kept aside without stopping the game.
# A part's name as the second argument runs that part alone (ctest runs the parts side by side).
set -euo pipefail
bin="$1"
part="${2:-all}"  # first, menu, hang, late, damaged or all
case "$part" in first | menu | hang | late | damaged | all) ;; *) echo "FAIL: no part '$part'"; exit 1 ;; esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }
source "$(dirname "$0")/game.sh"
# These runs check logs and files, not pictures: a small frame keeps them quick, under emulation above all.
game+=(--size 320x180)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
run() {  # run DIR [flags...] -> log in $log
    local dir="$1"; shift
    log="$dir.log"
    "${game[@]}" --headless --frames 90 --fixed-dt 0.0166667 --data-dir "$dir" "$@" >"$log" 2>&1 || fail "exit code $? for $dir"
}
expect() { grep -qF -- "$1" "$log" || fail "missing log line: $1"; }
reject() { ! grep -qF -- "$1" "$log" || fail "unexpected log line: $1"; }

# First run: empty data folder.
if wanted first; then
first="$work/first"
run "$first"
expect "//////////////////////////////////"
expect "BootstrapLoader: LoadSequence started"
expect "SceneManager: loaded 'TutorialScene'"
grep -q '"event":"game_start"' "$first/analytics.jsonl" || fail "no game_start in analytics.jsonl"
grep -q '"KorvanthBuff_Expiry_0"' "$first/KorvanthBuffs.json" || fail "tutorial buff not stored"

fi

# A stored tutorial stage of 7 goes to the menu, with its backdrop, and drops the bootstrap scene.
if wanted menu; then
menu="$work/menu"
mkdir -p "$menu"
echo '{"TutorialStageIndex": 7}' >"$menu/preferences.json"
run "$menu"
expect "SceneManager: loaded 'MainMenuVisual' (additive)"
expect "SceneManager: loaded 'MainMenu' (additive)"
expect "SceneManager: unloaded 'Bootstrap'"
reject "Scene not loaded"
grep -q '"TutorialStageIndex": 6' "$menu/preferences.json" || fail "converted stage not stored"

# Analytics unavailable: logged, and the menu is still reached.
noan="$work/noanalytics"
mkdir -p "$noan"
echo '{"TutorialStageIndex": 7}' >"$noan/preferences.json"
run "$noan" --analytics unavailable
expect "AnalyticsSdkService:"
expect "SceneManager: loaded 'MainMenu' (additive)"
fi

# An SDK that never answers is given up on after a bounded wait.
if wanted hang; then
hang="$work/hang"
mkdir -p "$hang"
echo '{"TutorialStageIndex": 7}' >"$hang/preferences.json"
"${game[@]}" --headless --frames 400 --fixed-dt 0.0166667 --data-dir "$hang" --analytics never-answers >"$hang.log" 2>&1 \
    || fail "exit code for never-answers"
log="$hang.log"
expect "did not answer"
expect "SceneManager: loaded 'MainMenu' (additive)"
fi

# An answer that comes after the wait still makes the SDK ready, and the start-up runs once.
if wanted late; then
late="$work/late"
mkdir -p "$late"
echo '{"analyticsCheckSeconds": 7}' >"$late/platform.json"
"${game[@]}" --headless --frames 500 --fixed-dt 0.0166667 --data-dir "$late" >"$late.log" 2>&1 || fail "exit code for a late answer"
log="$late.log"
expect "did not answer"
expect "answered late: Available; the SDK is ready"
[ "$(grep -c "LoadSequence started" "$log")" -eq 1 ] || fail "the start-up ran more than once"
fi

# Damaged save files: corrupted, truncated, empty. Each starts normally and is kept aside.
if wanted damaged; then
for kind in corrupted truncated empty; do
    dir="$work/$kind"
    mkdir -p "$dir"
    case $kind in
        corrupted) printf '\x00\xffnot json at all' >"$dir/KorvanthBuffs.json" ;;
        truncated) printf '{"KorvanthBuff_Expiry_0": 17' >"$dir/KorvanthBuffs.json" ;;
        empty) : >"$dir/KorvanthBuffs.json" ;;
    esac
    run "$dir"
    expect "SceneManager: loaded 'TutorialScene'"
    ls "$dir" | grep -q 'KorvanthBuffs.json.corrupt-' || fail "$kind file not kept aside"
    grep -qi "corrupt\|kept aside\|moved aside" "$log" || fail "$kind file not reported"
done
fi
echo "start-up paths ok"
