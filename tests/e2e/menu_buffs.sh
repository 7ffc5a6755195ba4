#!/usr/bin/env bash
# Buffs through the real start-up and input path: one for free, one through the rewarded-advertisement
# stand-in in each of its modes. Taps are 1280x720 drawable pixels from the bottom left.
# A part's name as the second argument runs that part alone (ctest runs the parts side by side).
set -euo pipefail
bin="$1"
part="${2:-all}"  # free, complete, close, fail, none, silent-close, silent-wait or all
case "$part" in free | complete | close | fail | none | silent-close | silent-wait | all) ;; *) echo "FAIL: no part '$part'"; exit 1 ;; esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
run() {  # run DIR ADS_MODE SCRIPT [FRAMES [EXTRA ARGS...]]
    local d="$1" frames="${4:-260}"
    mkdir -p "$d"
    echo '{"TutorialStageIndex": 24}' >"$d/preferences.json"
    echo '{"KorvanthRateUs_WasRated": true}' >"$d/KorvanthRateUs.json"  # no rating prompt over the menu
    # Enough stars for Extra Magazines, whose unlock was announced on an earlier run.
    echo '{"Korvanth_BonusStars": 3, "Korvanth_BuffUnlockNotified_AmmoBoostBuff": true}' >"$d/KorvanthProgress.json"
    echo "{\"rewardedAds\": \"$2\", \"rewardedAdSeconds\": 0.5, \"analyticsCheckSeconds\": 0}" >"$d/platform.json"
    log="$d.log"
    "${game[@]}" --headless --size 1280x720 --frames "$frames" --fixed-dt 0.0166667 --data-dir "$d" --input-script "$3" \
        "${@:5}" >"$log" 2>&1 || fail "exit code $?"
    grep -qF "SceneManager: loaded 'MainMenu'" "$log" || fail "no menu"
}
active() { grep -q "\"KorvanthBuff_Expiry_$2\": [1-9]" "$1/KorvanthBuffs.json"; }

# Thermal Outline is free: the buffs tab opens on it, one tap on its button.
if wanted free; then
cat >"$work/free.txt" <<'SCRIPT'
frame 60 tap 745 682
frame 90 tap 990 94
frame 120 quit
SCRIPT
run "$work/free" complete "$work/free.txt"
grep -qF "Activating buff: EnemyOutline" "$log" || fail "free buff not activated"
active "$work/free" 0 || fail "free buff not stored"
fi

# Extra Magazines through the advertisement; the second card, then its button.
cat >"$work/ads.txt" <<'SCRIPT'
frame 60 tap 745 682
frame 90 tap 350 444
frame 110 tap 990 94
frame 200 quit
SCRIPT
if wanted complete; then
run "$work/complete" complete "$work/ads.txt"
grep -qF "BuffInfoPanelUI: rewarded advertisement for AmmoBoostBuff" "$log" || fail "no advertisement"
grep -qF "Activating buff: AmmoBoost" "$log" || fail "watched advertisement gave no buff"
active "$work/complete" 1 || fail "buff not stored"
fi
for mode in close fail none; do
    wanted "$mode" || continue
    run "$work/$mode" "$mode" "$work/ads.txt"
    grep -qF "BuffInfoPanelUI: no reward for AmmoBoostBuff" "$log" || fail "$mode: no failure reported"
    ! grep -qF "Activating buff: AmmoBoost" "$log" || fail "$mode: buff activated without a reward"
done

# An advertisement that never answers: its close button works once the countdown has run out, and left alone
# it ends as no reward after its length and the grace; either way the menu is free again and the player told.
if wanted silent-close; then
cat >"$work/silent-close.txt" <<'SCRIPT'
frame 60 tap 745 682
frame 90 tap 350 444
frame 110 tap 990 94
frame 200 tap 984 534
frame 230 tap 745 682
frame 300 quit
SCRIPT
run "$work/silent-close" silent "$work/silent-close.txt" 320
grep -qF "ADService: the rewarded advertisement did not answer; no reward" "$log" || fail "silent: close did nothing"
grep -qF "BuffInfoPanelUI: no reward for AmmoBoostBuff" "$log" || fail "silent: no failure reported"
fi
if wanted silent-wait; then
cat >"$work/silent-wait.txt" <<'SCRIPT'
frame 60 tap 745 682
frame 90 tap 350 444
frame 110 tap 990 94
frame 500 quit
SCRIPT
shot="$work/silent.png"
run "$work/silent-wait" silent "$work/silent-wait.txt" 520 --screenshot "$shot" --screenshot-frame 470
grep -qF "ADService: the rewarded advertisement did not answer; no reward" "$log" || fail "silent: no time limit"
grep -qF "BuffInfoPanelUI: no reward for AmmoBoostBuff" "$log" || fail "silent: no failure reported"
! grep -qF "Activating buff: AmmoBoost" "$log" || fail "silent: buff activated without a reward"
[ -s "$shot" ] || fail "silent: no screenshot"
fi
echo "menu buffs ok"
