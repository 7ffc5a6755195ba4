#!/usr/bin/env bash
# The real binary against hostile data folders: a second game on the same folder, stored files nested far
# too deep, and a platform.json with a mode the game does not know.
set -euo pipefail
bin="$1"
source "$(dirname "$0")/game.sh"
# These runs check logs and files, not pictures: a small frame keeps them quick, under emulation above all.
game+=(--size 320x180)
work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -f "${log:-}" ] && head -c 4000 "$log"; exit 1; }
expect() { grep -qF -- "$1" "$log" || fail "missing log line: $1"; }

# A second game on a folder in use says so and exits non-zero; the first one is not disturbed.
shared="$work/shared"
"${game[@]}" --headless --frames 100000 --fixed-dt 0.0166667 --data-dir "$shared" >"$work/first.log" 2>&1 &
holder=$!
# Up to a minute for the first game to start (an emulated one is slow).
for _ in $(seq 1 600); do grep -qF "frames started" "$work/first.log" 2>/dev/null && break; sleep 0.1; done
log="$work/second.log"
if "${game[@]}" --headless --frames 5 --data-dir "$shared" >"$log" 2>&1; then fail "second game exited 0"; fi
expect "another Korvanth is already running on the data folder"
kill -0 "$holder" || fail "the first game died"
kill "$holder"; wait "$holder" 2>/dev/null || true
holder=""
log="$work/after.log"
"${game[@]}" --headless --frames 5 --data-dir "$shared" >"$log" 2>&1 || fail "the folder stayed claimed after the first game ended"

# Stored files nested 100,000 deep: the game starts, keeps them aside and logs short lines.
deep="$work/deep"
mkdir -p "$deep"
nested() {  # nested KEY DEPTH -> {"KEY": [[[...]]]}
    printf '{"%s": ' "$1"; printf '%*s' "$2" '' | tr ' ' '['; printf '%*s' "$2" '' | tr ' ' ']'; printf '}'
}
nested TutorialStageIndex 100000 >"$deep/preferences.json"
nested KorvanthBuff_Expiry_0 100000 >"$deep/KorvanthBuffs.json"
log="$work/deep.log"
"${game[@]}" --headless --frames 90 --fixed-dt 0.0166667 --data-dir "$deep" >"$log" 2>&1 || fail "exit code $? on deep files"
expect "SceneManager: loaded 'TutorialScene'"
ls "$deep" | grep -q 'preferences.json.corrupt-' || fail "deep preferences not kept aside"
ls "$deep" | grep -q 'KorvanthBuffs.json.corrupt-' || fail "deep buff file not kept aside"
[ "$(wc -L <"$log")" -lt 1000 ] || fail "a log line of $(wc -L <"$log") characters"
[ "$(stat -c %s "$deep/KorvanthBuffs.json")" -lt 4096 ] || fail "the buff file ballooned"

# An unknown mode in platform.json is an error, as the same value given as a flag is.
modes="$work/modes"
mkdir -p "$modes"
echo '{"analytics": "available", "rewardedAds": "sometimes"}' >"$modes/platform.json"
log="$work/modes.log"
code=0
"${game[@]}" --headless --frames 5 --data-dir "$modes" >"$log" 2>&1 || code=$?
[ "$code" -eq 2 ] || fail "exit code $code for an unknown mode in platform.json"
expect '"rewardedAds" is the string "sometimes"; it takes complete, close, fail, none or silent'
echo "data folder guards ok"
