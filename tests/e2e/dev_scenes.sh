#!/usr/bin/env bash
# The development scenes render and sound in the real binary: a screenshot that is not one flat colour, and
# a mixed soundtrack that is not silence.
set -euo pipefail
bin="$1"
source "$(dirname "$0")/game.sh"
scene="$2"
frames="$3"
expect_line="$4"
need_sound=1
size=()  # the app's own size unless --size WxH
shift 4
while [ $# -gt 0 ]; do
    case "$1" in
        --no-sound) need_sound=0 ;;
        --size) size=(--size "$2"); shift ;;
        *) echo "FAIL: unknown option '$1'"; exit 1 ;;
    esac
    shift
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/run.log"
"${game[@]}" --headless --scene "$scene" --frames "$frames" --fixed-dt 0.0166667 --data-dir "$work/data" "${size[@]}" \
    --screenshot "$work/shot.png" --screenshot-frame $((frames - 5)) --audio-capture "$work/sound.wav" >"$log" 2>&1 \
    || { cat "$log"; echo "FAIL: exit code"; exit 1; }
grep -qF -- "$expect_line" "$log" || { cat "$log"; echo "FAIL: missing '$expect_line'"; exit 1; }
python3 - "$work/shot.png" "$work/sound.wav" "$need_sound" <<'PY'
import struct, sys, wave, zlib
png = open(sys.argv[1], 'rb').read()
assert png[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
# Decode the IDAT stream just enough to count distinct row bytes: a blank frame has a handful.
pos, data, width = 8, b'', 0
while pos < len(png):
    length, kind = struct.unpack('>I4s', png[pos:pos + 8])
    body = png[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width = struct.unpack('>I', body[:4])[0]
    if kind == b'IDAT':
        data += body
    pos += 12 + length
raw = zlib.decompress(data)
distinct = len(set(raw[i:i + 4] for i in range(1, min(len(raw), 4 * width * 400), 4)))
assert distinct > 200, f'the screenshot looks blank ({distinct} distinct pixels)'
w = wave.open(sys.argv[2])
frames = w.readframes(w.getnframes())
peak = max(abs(v) for v in struct.unpack(f'<{len(frames) // 2}h', frames))
assert sys.argv[3] == '0' or peak > 1000, f'the soundtrack is silent (peak {peak})'
print(f'screenshot: {distinct} distinct pixels; sound peak {peak}')
PY
