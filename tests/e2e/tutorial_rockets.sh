#!/usr/bin/env bash
# The tutorial's rocket step through the real binary: a player stored at the arsenal stage opens the arsenal
# and the rockets as asked; the emptied rocket slot shows as empty, and the info panel asks for a choice
# instead of showing a locked weapon (no red "ЗАБЛОКОВАНО" button under it), at 1280x720 and 2400x1080.
# The pictures are kept in the folder given. A size as the third argument runs that size alone (ctest runs
# the sizes side by side).
set -euo pipefail
bin="$1"
shots="$2"
only="${3:-all}"  # 1280x720, 2400x1080 or all
case "$only" in 1280x720 | 2400x1080 | all) ;; *) echo "FAIL: no size '$only'"; exit 1 ;; esac
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$shots"
fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
# The arsenal tab and the rockets button, in drawable pixels from the bottom left (the canvas matches height).
for case in "1280x720 535 682 640 84" "2400x1080 1042 1023 1200 126"; do
    read -r size tabx taby typex typey <<<"$case"
    [ "$only" = all ] || [ "$only" = "$size" ] || continue
    d="$work/$size"; mkdir -p "$d"
    echo '{"TutorialStageIndex": 6}' >"$d/preferences.json"
    echo '{"KorvanthRateUs_WasRated": true}' >"$d/KorvanthRateUs.json"
    echo '{"Korvanth_LevelBestStars_1": 3, "Korvanth_LevelBestStars_2": 2}' >"$d/KorvanthProgress.json"
    printf 'frame 120 tap %s %s\nframe 240 tap %s %s\n' "$tabx" "$taby" "$typex" "$typey" >"$d.txt"
    log="$d.log"
    # Named by the context too: both contexts' runs share the folder and may run at once.
    shot="$shots/tutorial_rockets_$size${KORVANTH_GL:+_$KORVANTH_GL}.png"
    "${game[@]}" --headless --size "$size" --quality Low --frames 400 --fixed-dt 0.0166667 --data-dir "$d" \
        --scene MainMenu --input-script "$d.txt" --screenshot "$shot" --screenshot-frame 390 >"$log" 2>&1 \
        || fail "exit code $?"
    grep -qF "[Tutorial] Stage 8 started" "$log" || fail "$size: the rockets were not opened"
    ! grep -q '"Korvanth_ArsenalDrumWeapon_1": "[^"]' "$d/KorvanthProgress.json" || fail "$size: the rocket slot is not empty"
    python3 -c "
import sys; sys.path.insert(0, '$(dirname "$0")')
from picture_check import read_png
w, h, rows = read_png('$shot')
# The bottom of the info panel on the right, where the equip, unequip or blocked button sits.
red = sum(1 for row in rows[int(h * 0.78):] for (r, g, b) in row[int(w * 0.62):] if r > 80 and r > g + 40 and r > b + 40)
print('red pixels under the info panel:', red)
sys.exit(0 if red < 200 else 1)
" || fail "$size: the info panel shows a locked weapon"
done
echo "tutorial rockets ok: pictures in $shots"
