#!/usr/bin/env bash
# korvanth --headless --frames 120 exits 0 and logs the start and the end of its frames.
set -euo pipefail
bin="$1"
source "$(dirname "$0")/game.sh"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
log="$data/run.log"
# The lines, not the picture: a small frame keeps it quick, under emulation above all.
"${game[@]}" --headless --frames 120 --size 320x180 --data-dir "$data" >"$log" 2>&1 || { cat "$log"; echo "exit code $?"; exit 1; }
grep -q "korvanth: frames started" "$log" || { cat "$log"; echo "no start line"; exit 1; }
grep -q "korvanth: frames ended after 120 frames" "$log" || { cat "$log"; echo "no end line"; exit 1; }
echo "headless run ok"
