#!/usr/bin/env bash
# The main menu is a real picture at 1280x720 and 2400x1080: the amber tab and selected mission, the green start
# button, and the showroom drone (with its rocket pod once rockets are equipped) between the arsenal's panels;
# the commander's emblems, and the supports with the first one selected and shown. The arsenal's hint over
# the 3D backdrop keeps a contrast of 4.5:1 (WCAG) against what is behind it.
# A screen's name as the second argument takes that screen's pictures alone (ctest runs them side by side).
set -euo pipefail
bin="$1"
part="${2:-all}"  # console, arsenal, profile, supports or all
case "$part" in console | arsenal | profile | supports | all) ;; *) echo "FAIL: no part '$part'"; exit 1 ;; esac
wanted() { [ "$part" = all ] || [ "$part" = "$1" ]; }
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot() {  # shot NAME SIZE TAP_X TAP_Y -> $work/NAME.png; a tap on the arsenal tab when TAP_X is set
    local d="$work/$1"
    mkdir -p "$d"
    echo '{"TutorialStageIndex": 24}' >"$d/preferences.json"
    echo '{"KorvanthRateUs_WasRated": true}' >"$d/KorvanthRateUs.json"  # no rating prompt over the menu
    echo '{"Korvanth_ArsenalDrumWeapon_0": "MachineGun", "Korvanth_ArsenalDrumWeapon_1": "HydraRockets"}' \
        >"$d/KorvanthProgress.json"
    echo "frame 5 tap ${3:-1} ${4:-1}" >"$d/script.txt"
    "${game[@]}" --headless --scene MainMenu --size "$2" --frames 72 --fixed-dt 0.0166667 --data-dir "$d" \
        --input-script "$d/script.txt" --screenshot "$work/$1.png" --screenshot-frame 70 >"$d.log" 2>&1 ||
        { cat "$d.log"; echo "FAIL: exit code"; exit 1; }
}
if wanted console; then
    shot console 1280x720
    shot wide_console 2400x1080
fi
if wanted arsenal; then
    shot arsenal 1280x720 535 682
    shot wide_arsenal 2400x1080 1042 1023
fi
if wanted profile; then
    shot profile 1280x720 130 682
    shot wide_profile 2400x1080 204 1023
fi
if wanted supports; then
    shot supports 1280x720 868 682
    shot wide_supports 2400x1080 1542 1023
fi
python3 - "$work" "$(dirname "$0")" "$part" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
def screens(*names):  # the pictures of the screen asked for
    return names if sys.argv[3] in ('all', names[0]) else ()
from picture_check import read_png
def load(path):
    width, height, rows = read_png(path)
    return width, height, lambda x, y: rows[y][x]
def count(pixel, x0, y0, x1, y1, test):  # a box in fractions of the picture, top-left origin
    w, h, px = pixel
    n = 0
    for y in range(int(y0 * h), int(y1 * h), 2):
        for x in range(int(x0 * w), int(x1 * w), 2):
            n += test(*px(x, y))
    return n
amber = lambda r, g, b: r > 200 and 120 < g < 200 and b < 110
green = lambda r, g, b: g > 170 and r < 120 and b < 140
sand = lambda r, g, b: r > 170 and g > 140 and b < 175 and r > b + 25
dark = lambda r, g, b: r < 50 and g < 50 and b < 50
def luminance(r, g, b):  # WCAG's relative luminance of an sRGB colour
    lin = lambda c: c / 255 / 12.92 if c / 255 <= 0.04045 else ((c / 255 + 0.055) / 1.055) ** 2.4
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)
def contrast(pixel, x0, y0, x1, y1):  # a light text's brightest tenth against the box's median
    w, h, px = pixel
    lums = sorted(luminance(*px(x, y)) for y in range(int(y0 * h), int(y1 * h))
                  for x in range(int(x0 * w), int(x1 * w)))
    text = sum(lums[-len(lums) // 10:]) / (len(lums) // 10)
    back = lums[len(lums) // 2]
    return (max(text, back) + 0.05) / (min(text, back) + 0.05)
for name in screens('console', 'wide_console'):
    p = load(f'{sys.argv[1]}/{name}.png')
    tab, start = count(p, 0.2, 0.0, 0.6, 0.1, amber), count(p, 0.6, 0.75, 1.0, 0.95, green)
    print(name, 'amber tab', tab, 'start button', start)
    assert tab > 200, f'{name}: the current tab is not lit'
    assert start > 500, f'{name}: no start button'
for name in screens('arsenal', 'wide_arsenal'):
    p = load(f'{sys.argv[1]}/{name}.png')
    drone, gear = count(p, 0.3, 0.25, 0.7, 0.65, sand), count(p, 0.3, 0.25, 0.7, 0.65, dark)
    print(name, 'drone', drone, 'gear and rotor', gear)
    assert drone > 1500, f'{name}: no drone in the showroom'
    assert gear > 100, f'{name}: no landing gear or rotor on the drone'
    # The hint over the sand and the drone keeps 4.5:1 against what is behind it.
    hint = contrast(p, 0.32, 0.695, 0.68, 0.722)
    print(name, 'hint contrast', round(hint, 2))
    assert hint >= 4.5, f'{name}: the type hint has a contrast of {hint:.2f} over the backdrop'
for name in screens('profile', 'wide_profile'):
    p = load(f'{sys.argv[1]}/{name}.png')
    emblems, preview = count(p, 0.03, 0.38, 0.33, 0.75, amber), count(p, 0.03, 0.24, 0.12, 0.38, amber)
    print(name, 'emblems', emblems, 'chosen emblem', preview)
    assert emblems > 1500, f'{name}: no emblem grid'
    assert preview > 150, f'{name}: no chosen emblem beside the callsign'
for name in screens('supports', 'wide_supports'):
    p = load(f'{sys.argv[1]}/{name}.png')
    selected, icon = count(p, 0.02, 0.22, 0.2, 0.55, amber), count(p, 0.55, 0.17, 0.9, 0.34, amber)
    print(name, 'selected card', selected, 'info picture', icon)
    assert selected > 300, f'{name}: the default support is not selected'
    assert icon > 300, f'{name}: no picture in the support details'
PY
echo "menu pictures ok ($part)"
