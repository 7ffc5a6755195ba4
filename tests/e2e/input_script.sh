#!/usr/bin/env bash
# An input script drives the real binary: a tap lands on a popup's button, and "quit" ends the run early.
set -euo pipefail
bin="$1"
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/script.txt" <<'SCRIPT'
# the first popup's OK button, in 1280x720 drawable pixels from the bottom left
frame 25 tap 940 267
frame 40 quit
SCRIPT
log="$work/run.log"
"${game[@]}" --headless --scene DevUiShowcase --frames 500 --fixed-dt 0.0166667 --data-dir "$work/data" \
    --input-script "$work/script.txt" >"$log" 2>&1 || { cat "$log"; echo "FAIL: exit code"; exit 1; }
for line in "ShowcasePopup: Popup 1 / 2 closed by its button" "korvanth: quit requested" "frames ended after 41 frames"; do
    grep -qF -- "$line" "$log" || { cat "$log"; echo "FAIL: missing '$line'"; exit 1; }
done
# A script with a bad line is refused with its line number.
echo "frame x tap 1 2" >"$work/bad.txt"
if "${game[@]}" --headless --frames 5 --data-dir "$work/data" --input-script "$work/bad.txt" >"$log" 2>&1; then
    cat "$log"; echo "FAIL: a broken script was accepted"; exit 1
fi
grep -q "line 1" "$log" || { cat "$log"; echo "FAIL: no line number"; exit 1; }
echo "input script ok"
