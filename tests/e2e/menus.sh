#!/usr/bin/env bash
# The main menu through the real input path: taps on its buttons (1280x720 drawable pixels from the bottom
# left) launch a mission, equip a weapon, explain a locked mission, and change settings that a restart keeps.
# A part's name as the second argument runs that part alone (ctest runs the parts side by side).
set -euo pipefail
bin="$1"
part="${2:-all}"  # taps, settings, rating, profile or all
case "$part" in taps | settings | rating | profile | all) ;; *) echo "FAIL: no part '$part'"; exit 1 ;; esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
run() {  # run DIR SCRIPT FRAMES -> log in $log
    log="$1.log"
    "${game[@]}" --headless --scene MainMenu --size 1280x720 --frames "$3" --fixed-dt 0.0166667 --data-dir "$1" \
        --input-script "$2" >"$log" 2>&1 || fail "exit code $?"
}
expect() { grep -qF -- "$1" "$log" || fail "missing log line: $1"; }
# A player past the tutorial who has rated the game already, so no rating prompt covers the menu.
fresh() {
    mkdir -p "$1"
    echo '{"TutorialStageIndex": 24}' >"$1/preferences.json"
    echo '{"KorvanthRateUs_WasRated": true}' >"$1/KorvanthRateUs.json"
}

if wanted taps; then
# Mission 1 is selected from the start; the start button tapped three times in a row loads it once.
d="$work/launch"; fresh "$d"
cat >"$work/launch.txt" <<'SCRIPT'
frame 20 tap 179 503
frame 30 tap 970 102
frame 31 tap 970 102
frame 33 tap 970 102
SCRIPT
run "$d" "$work/launch.txt" 90
expect "SceneManager: loaded 'Level_01'"
[ "$(grep -cF "SceneManager: loaded 'Level_01'" "$log")" = 1 ] || fail "mission 1 loaded more than once"
[ "$(grep -cF "MissionConsole: launching mission 1" "$log")" = 1 ] || fail "more than one launch"

# A locked mission opens the stars-locked popup, and its button closes it; no mission loads.
d="$work/locked"; fresh "$d"
cat >"$work/locked.txt" <<'SCRIPT'
frame 20 tap 461 403
frame 60 tap 970 102
SCRIPT
run "$d" "$work/locked.txt" 120
expect "MissionConsole: mission 4 is locked, 5 more stars needed"
expect "SceneManager: loaded 'Level_01'"  # the start button still launches the selected mission 1

# Arsenal: rockets, their card, equip. The save and the showroom drone both carry them.
d="$work/arsenal"; fresh "$d"
echo '{"Korvanth_ArsenalDrumWeapon_0": "MachineGun"}' >"$d/KorvanthProgress.json"
cat >"$work/arsenal.txt" <<'SCRIPT'
frame 10 tap 535 682
frame 30 tap 640 84
frame 60 tap 230 472
frame 80 tap 1030 92
frame 100 quit
SCRIPT
run "$d" "$work/arsenal.txt" 200
grep -q '"Korvanth_ArsenalDrumWeapon_1": "HydraRockets"' "$d/KorvanthProgress.json" || fail "rockets not saved"
expect "DroneWeaponLoadoutView: showing MachineGun"
expect "DroneWeaponLoadoutView: showing HydraRockets, MachineGun"

fi
if wanted settings; then
# Settings: quality High, music to a quarter, effects to a half; a second run starts with all three.
d="$work/settings"; fresh "$d"
cat >"$work/settings.txt" <<'SCRIPT'
frame 10 tap 1040 682
frame 40 tap 735 428
frame 50 drag 878 320 580 320 0.3
frame 80 tap 680 246
frame 100 quit
SCRIPT
run "$d" "$work/settings.txt" 200
grep -q '"graphics_quality_level": 3' "$d/preferences.json" || fail "quality not stored"
grep -q '"Korvanth_MusicVolume": 25' "$d/KorvanthProgress.json" || fail "music volume not stored"
grep -q '"Korvanth_VolumeValue": 50' "$d/KorvanthProgress.json" || fail "effects volume not stored"
echo "frame 20 tap 1040 682" >"$work/reopen.txt"
echo "frame 40 quit" >>"$work/reopen.txt"
"${game[@]}" --headless --scene MainMenu --size 1280x720 --frames 60 --fixed-dt 0.0166667 --data-dir "$d" \
    --input-script "$work/reopen.txt" --screenshot "$work/settings.png" --screenshot-frame 35 >"$d.log2" 2>&1 ||
    fail "second run"
grep -q '"graphics_quality_level": 3' "$d/preferences.json" || fail "quality lost on restart"
grep -q '"Korvanth_MusicVolume": 25' "$d/KorvanthProgress.json" || fail "music volume lost on restart"
# Three bonus stars unlock Extra Magazines: announced once at the menu's start, with a lit buffs badge; its
# open button goes to the buffs tab, where looking at the buff acknowledges it. A restart announces nothing.
d="$work/unlock"; fresh "$d"
echo '{"Korvanth_BonusStars": 3}' >"$d/KorvanthProgress.json"
cat >"$work/unlock.txt" <<'SCRIPT'
frame 40 tap 790 253
frame 70 tap 350 444
frame 90 quit
SCRIPT
run "$d" "$work/unlock.txt" 200
expect "MissionConsole: announcing the unlock of AmmoBoostBuff"
grep -q '"Korvanth_BuffUnlockNotified_AmmoBoostBuff": true' "$d/KorvanthProgress.json" || fail "not marked notified"
grep -q 'Acknowledged_AmmoBoostBuff": true' "$d/KorvanthProgress.json" || fail "not acknowledged in the buffs tab"
run "$d" "$work/unlock.txt" 60
! grep -qF "announcing the unlock" "$log" || fail "announced twice"
fi
if wanted rating; then
# Never rated: the rating popup opens over the menu. Five stars, confirm: rated, the store review asked for,
# the flag of a top rating kept, and no bonus stars for it. A later start does not ask again.
d="$work/rating"; mkdir -p "$d"; echo '{"TutorialStageIndex": 24}' >"$d/preferences.json"
cat >"$work/rating.txt" <<'SCRIPT'
frame 30 tap 820 370
frame 40 tap 790 238
frame 90 quit
SCRIPT
run "$d" "$work/rating.txt" 120
expect "RateUsPopup: rated 5 of 5"
expect "StoreReview: review flow launched"
grep -q '"KorvanthRateUs_WasRated": true' "$d/KorvanthRateUs.json" || fail "rating not stored"
grep -q '"KorvanthRateUs_WasRewarded": true' "$d/KorvanthRateUs.json" || fail "top-rating flag not stored"
! grep -q '"Korvanth_BonusStars": [1-9]' "$d/KorvanthProgress.json" || fail "stars given for a rating"
run "$d" "$work/rating.txt" 60
! grep -qF "RateUsPopup: rated" "$log" || fail "asked again after a rating"

# "Later" postpones the prompt: stored as not rated, with an expiry a day ahead.
d="$work/later"; mkdir -p "$d"; echo '{"TutorialStageIndex": 24}' >"$d/preferences.json"
printf 'frame 30 tap 490 238\nframe 60 quit\n' >"$work/later.txt"
run "$d" "$work/later.txt" 90
grep -q '"KorvanthRateUs_Expiry": [1-9]' "$d/KorvanthRateUs.json" || fail "not postponed"
! grep -q '"KorvanthRateUs_WasRated": true' "$d/KorvanthRateUs.json" || fail "postponing counted as a rating"
fi
if wanted profile; then
# Profile and supports in one run: the commander corner opens the profile, the shield emblem and "Ghost" are
# saved as they are tapped, "Done" goes back; then a locked support explains the stars it needs.
d="$work/profile"; fresh "$d"
cat >"$work/profile.txt" <<'SCRIPT'
frame 10 tap 130 682
frame 30 tap 404 372
frame 35 tap 1070 278
frame 40 tap 270 91
frame 55 tap 868 682
frame 75 tap 350 444
frame 85 tap 990 95
frame 100 quit
SCRIPT
run "$d" "$work/profile.txt" 130
grep -q '"Korvanth_CommanderIconIndex": 2' "$d/KorvanthProgress.json" || fail "emblem not saved"
grep -q '"Korvanth_CommanderNameSecondWordIndex": 3' "$d/KorvanthProgress.json" || fail "callsign word not saved"
! grep -q '"Korvanth_CommanderNameFirstWordIndex"' "$d/KorvanthProgress.json" || fail "an untouched word was saved"
expect "SupportInfoPanel: Димова завіса is locked, 4 stars needed"
fi
if wanted rating; then
# The settings' rating button: the popup over a dimmed menu with the settings window hidden; after five stars
# the window is back and the button is gone, so a second tap on its place asks nothing.
d="$work/rate_settings"; fresh "$d"
cat >"$work/rate_settings.txt" <<'SCRIPT'
frame 10 tap 1040 682
frame 40 tap 640 185
frame 70 tap 820 370
frame 75 tap 790 238
frame 110 tap 640 185
frame 140 tap 820 370
frame 145 tap 790 238
frame 160 quit
SCRIPT
run "$d" "$work/rate_settings.txt" 180
expect "Rate us popup hidden - True"
[ "$(grep -cF "RateUsPopup: rated 5 of 5" "$log")" = 1 ] || fail "the rating button stayed after a top rating"
[ "$(grep -cF "Rate us popup hidden" "$log")" = 1 ] || fail "the close-up ran more than once"
fi
if wanted profile; then
# An unlock announcement is open (it is not modal) when the mission starts; leaving the mission through the
# pause menu, the menu announces the next unlock: the popup that went with its scene no longer holds the queue.
d="$work/popups"; fresh "$d"
echo '{"Korvanth_BonusStars": 10}' >"$d/KorvanthProgress.json"
cat >"$work/popups.txt" <<'SCRIPT'
frame 40 tap 970 102
frame 120 key press Escape
frame 150 tap 50% 33.3%
SCRIPT
run "$d" "$work/popups.txt" 260
expect "MissionConsole: announcing the unlock of AmmoBoostBuff"
expect "SceneManager: loaded 'Level_01'"
[ "$(grep -cF "SceneManager: loaded 'MainMenu'" "$log")" = 2 ] || fail "did not come back to the menu"
tail -n +"$(grep -nF "SceneManager: loaded 'Level_01'" "$log" | cut -d: -f1)" "$log" \
    | grep -qF "MissionConsole: announcing the unlock of AllyHealthBoostBuff" || fail "no announcement after the mission"
fi

echo "menus ok ($part)"
