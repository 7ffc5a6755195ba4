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
python3 - "$work/shot.png" <<'PY'
import struct, sys, zlib
png = open(sys.argv[1], 'rb').read()
assert png[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, data = 8, b''
while pos < len(png):
    length, kind = struct.unpack('>I4s', png[pos:pos + 8])
    body = png[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, ctype = struct.unpack('>IIBB', body[:10])
    elif kind == b'IDAT':
        data += body
    pos += 12 + length
assert (width, height) == (1280, 720), f'size {width}x{height}'
assert depth == 8 and ctype in (2, 6), f'unexpected PNG format {depth}/{ctype}'
bpp = 4 if ctype == 6 else 3
raw, stride = zlib.decompress(data), width * bpp
rows, prev = [], bytearray(stride)
for y in range(height):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
def px(y):
    r = rows[y]
    return [(r[i], r[i + 1], r[i + 2]) for i in range(0, stride, bpp)]
distinct, blue, red, fire = set(), 0, 0, 0
sky = [0, 0, 0]; ground = [0, 0, 0]; nsky = nground = 0
for y in range(height):
    for (r, g, b) in px(y):
        distinct.add((r, g, b))
        if y < 40: sky = [sky[0] + r, sky[1] + g, sky[2] + b]; nsky += 1
        if y > height // 2: ground = [ground[0] + r, ground[1] + g, ground[2] + b]; nground += 1
        if b > 110 and b > r + 50 and b > g + 25: blue += 1
        if r > 110 and g < 90 and b < 80 and r > g + 60: red += 1
        if r > 230 and g > 140: fire += 1
sky = [v / nsky for v in sky]; ground = [v / nground for v in ground]
print(f'distinct {len(distinct)}; sky {sky}; ground {ground}; blue {blue}; red {red}; fire {fire}')
assert len(distinct) > 2000, 'the picture looks blank'
assert sky[2] > sky[0] + 10 and sky[2] > 150, 'no sky at the top'
assert ground[0] > ground[2] + 30 and ground[1] > ground[2] + 25, 'the ground is not olive or ochre'
assert blue >= 30, 'the allies\' blue accent is not in view'
assert red >= 30, 'the enemies\' red accent is not in view'
assert fire >= 100, 'the blast is not in view'
PY
