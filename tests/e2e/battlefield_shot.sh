#!/usr/bin/env bash
# The battlefield showcase is a real picture at 1280x720: sky over olive and ochre ground, the allies' blue and
# the enemies' red accents, and the blast's fire in view.
set -euo pipefail
bin="$1"
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${game[@]}" --headless --scene DevBattlefieldShowcase --frames 32 --fixed-dt 0.0166667 --data-dir "$work/data" \
    --screenshot "$work/shot.png" --screenshot-frame 30 --size 1280x720 >"$work/run.log" 2>&1 \
    || { cat "$work/run.log"; echo "FAIL: exit code"; exit 1; }
grep -qF "SceneManager: loaded 'DevBattlefieldShowcase'" "$work/run.log" || { cat "$work/run.log"; exit 1; }
python3 "$(dirname "$0")/picture_check.py" "$work/shot.png" 1280 720 --sky --ground --blue 30 --red 30 --fire 100
