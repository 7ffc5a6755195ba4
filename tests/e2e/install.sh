#!/usr/bin/env bash
# cmake --install makes a folder that runs on its own: the installed binary finds its data beside it, and a
# game without its data says so and exits non-zero.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
for f in bin/korvanth share/korvanth/content/defs share/korvanth/generated/sounds share/korvanth/generated/sprites \
         share/korvanth/content/fonts/DejaVuSans.ttf; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
bin="$work/prefix/bin/korvanth"
source "$(dirname "$0")/game.sh"
run() { env -u KORVANTH_CONTENT -u KORVANTH_GENERATED "$@"; }
log="$work/run.log"
# Where the data comes from, not the picture: a small frame keeps it quick, under emulation above all.
run "${game[@]}" --headless --frames 120 --size 320x180 --data-dir "$work/data" >"$log" 2>&1 ||
    { cat "$log"; echo "installed run failed"; exit 1; }
grep -q "game data from $work/prefix/share/korvanth/content and $work/prefix/share/korvanth/generated" "$log" ||
    { cat "$log"; echo "installed run did not use its own data"; exit 1; }
grep -q "frames ended after 120 frames" "$log" || { cat "$log"; echo "no end line"; exit 1; }
if grep -qi "no such definition file\|could not load" "$log"; then cat "$log"; echo "missing data"; exit 1; fi

# Without its data the game refuses to start.
rc=0
KORVANTH_CONTENT="$work/nowhere" "${game[@]}" --headless --frames 5 --data-dir "$work/data" \
    >"$log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || { cat "$log"; echo "exit 0 without content"; exit 1; }
grep -q "no game content at $work/nowhere/defs" "$log" || { cat "$log"; echo "no clear error"; exit 1; }
echo "install ok"
