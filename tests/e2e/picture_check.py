#!/usr/bin/env python3
"""Checks that a screenshot is a real picture: its size, enough distinct colours, and the colours asked for.

picture_check.py FILE WIDTH HEIGHT [--min-distinct N] [--sky] [--ground] [--blue N] [--red N] [--fire N]
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    png = open(path, 'rb').read()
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
    assert depth == 8 and ctype in (2, 6), f'unexpected PNG format {depth}/{ctype}'
    bpp = 4 if ctype == 6 else 3
    raw, stride = zlib.decompress(data), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([(line[i], line[i + 1], line[i + 2]) for i in range(0, stride, bpp)])
        prev = line
    return width, height, rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('file')
    ap.add_argument('width', type=int)
    ap.add_argument('height', type=int)
    ap.add_argument('--min-distinct', type=int, default=2000)
    ap.add_argument('--sky', action='store_true', help='blue sky along the top edge')
    ap.add_argument('--ground', action='store_true', help='olive or ochre ground in the lower half')
    ap.add_argument('--blue', type=int, default=0, help='pixels of the allies\' blue accent')
    ap.add_argument('--red', type=int, default=0, help='pixels of the enemies\' red accent')
    ap.add_argument('--fire', type=int, default=0, help='pixels of fire')
    a = ap.parse_args()
    width, height, rows = read_png(a.file)
    assert (width, height) == (a.width, a.height), f'size {width}x{height}'
    distinct, blue, red, fire = set(), 0, 0, 0
    sky, ground, nsky, nground = [0, 0, 0], [0, 0, 0], 0, 0
    for y, row in enumerate(rows):
        for (r, g, b) in row:
            distinct.add((r, g, b))
            if y < 40:
                sky = [sky[0] + r, sky[1] + g, sky[2] + b]
                nsky += 1
            if y > height // 2:
                ground = [ground[0] + r, ground[1] + g, ground[2] + b]
                nground += 1
            if b > 110 and b > r + 50 and b > g + 25:
                blue += 1
            if r > 110 and g < 90 and b < 80 and r > g + 60:
                red += 1
            if r > 230 and g > 140:
                fire += 1
    sky = [v / nsky for v in sky]
    ground = [v / nground for v in ground]
    print(f'distinct {len(distinct)}; sky {sky}; ground {ground}; blue {blue}; red {red}; fire {fire}')
    assert len(distinct) > a.min_distinct, 'the picture looks blank'
    if a.sky:
        assert sky[2] > sky[0] + 10 and sky[2] > 150, 'no sky at the top'
    if a.ground:
        assert ground[0] > ground[2] + 30 and ground[1] > ground[2] + 25, 'the ground is not olive or ochre'
    assert blue >= a.blue, 'the allies\' blue accent is not in view'
    assert red >= a.red, 'the enemies\' red accent is not in view'
    assert fire >= a.fire, 'fire is not in view'


if __name__ == '__main__':
    try:
        main()
    except AssertionError as e:
        print(f'FAIL: {e}')
        sys.exit(1)
