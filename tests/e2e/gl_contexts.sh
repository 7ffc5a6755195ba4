#!/usr/bin/env bash
# The game picks its GL context: --gl es3 draws on OpenGL ES 3.0, --gl core33 on 3.3 core, and without the
# flag it takes 3.3 core, or ES 3.0 where the driver has no core 3.3 (as a phone's has not).
set -euo pipefail
bin="$1"
unset KORVANTH_GL
source "$(dirname "$0")/game.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; [ -f "$log" ] && cat "$log"; exit 1; }
expect() { grep -qF -- "$1" "$log" || fail "missing log line: $1"; }
reject() { ! grep -qF -- "$1" "$log" || fail "unexpected log line: $1"; }
# run NAME [flags...]: the battlefield showcase for 12 frames, a screenshot of the last; log in $log.
run() {
    local name="$1"; shift
    log="$work/$name.log"
    "${game[@]}" --headless --scene DevBattlefieldShowcase --frames 12 --fixed-dt 0.0166667 --size 320x180 \
        --data-dir "$work/data-$name" --screenshot "$work/$name.png" --screenshot-frame 12 "$@" >"$log" 2>&1
}
# The picture is a drawn scene, not a cleared screen: many distinct pixels.
drawn() {
    python3 - "$1" <<'PY' || fail "$1 looks blank"
import struct, sys, zlib
png = open(sys.argv[1], 'rb').read()
pos, data = 8, b''
while pos < len(png):
    length, kind = struct.unpack('>I4s', png[pos:pos + 8])
    if kind == b'IDAT':
        data += png[pos + 8:pos + 8 + length]
    pos += 12 + length
raw = zlib.decompress(data)
distinct = len(set(raw[i:i + 3] for i in range(0, len(raw) - 3, 3)))
print(f'{sys.argv[1]}: {distinct} distinct pixel triples')
sys.exit(0 if distinct > 300 else 1)
PY
}

run es3 --gl es3 || fail "exit code with --gl es3"
expect "GraphicsContext: OpenGL ES 3.0 context, OpenGL ES 3."
expect "frames ended after 12 frames"
reject "failed:"
drawn "$work/es3.png"

run core --gl core33 || fail "exit code with --gl core33"
expect "GraphicsContext: OpenGL 3.3 core context"
reject "OpenGL ES"
drawn "$work/core.png"

run default || fail "exit code without --gl"
expect "GraphicsContext: OpenGL 3.3 core context"
reject "trying OpenGL ES 3.0"

# A driver without 3.3 core (Mesa told to offer 3.0 at most): the default falls back to ES, --gl core33 fails.
export MESA_GL_VERSION_OVERRIDE=3.0
run fallback || fail "exit code of the fallback"
expect "OpenGL 3.3 core context unavailable"
expect "trying OpenGL ES 3.0"
expect "GraphicsContext: OpenGL ES 3.0 context"
drawn "$work/fallback.png"
rc=0
run nocore --gl core33 || rc=$?
[ "$rc" -eq 1 ] || fail "--gl core33 without a core driver exited $rc, not 1"
expect "korvanth: OpenGL 3.3 core context unavailable"
reject "trying OpenGL ES 3.0"
echo "gl contexts ok"
