#!/usr/bin/env bash
# Every shader variant the renderer assembles compiles and links, as GLSL 3.30 core and as GLSL ES 3.00, in
# the reference compiler: a shader that only a desktop driver (or only a phone's) accepts fails here.
# Usage: check_shaders.sh SHADERDUMP GLSLANGVALIDATOR; the game's programs run through $KORVANTH_RUNNER if set.
set -euo pipefail
dump="$1"
glslang="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v "$glslang" >/dev/null ||
    { echo "FAIL: glslangValidator not found ($glslang); tools/install-deps.sh installs glslang-tools"; exit 1; }

# The validator must tell the dialects apart: an int where ES wants a float passes desktop GLSL only.
printf '#version 330 core\nout vec4 c;\nvoid main() { float x = 1; c = vec4(x); }\n' >"$work/probe330.frag"
printf '#version 300 es\nprecision highp float;\nout vec4 c;\nvoid main() { float x = 1; c = vec4(x); }\n' \
    >"$work/probe300.frag"
"$glslang" "$work/probe330.frag" >"$work/probe.log" 2>&1 || { cat "$work/probe.log"; echo "FAIL: probe"; exit 1; }
if "$glslang" "$work/probe300.frag" >"$work/probe.log" 2>&1; then
    echo "FAIL: $glslang accepted an implicit int-to-float conversion in GLSL ES 3.00"
    exit 1
fi

${KORVANTH_RUNNER:-} "$dump" "$work/out" || { echo "FAIL: shaderdump"; exit 1; }
mapfile -t variants <"$work/out/variants.txt"
[ ${#variants[@]} -gt 0 ] || { echo "FAIL: no shader variants written"; exit 1; }
failed=0
for dialect in glsl330 essl300; do
    for v in "${variants[@]}"; do
        dir="$work/out/$dialect"
        # -l links the two stages: their interfaces (varyings, shared uniforms) must match.
        if ! "$glslang" -l "$dir/$v.vert" "$dir/$v.frag" >"$work/glslang.log" 2>&1; then
            echo "FAIL: $v as $dialect:"
            cat "$work/glslang.log"
            failed=$((failed + 1))
        fi
    done
done
checked=$((2 * ${#variants[@]}))
echo "shaders: $((checked - failed)) of $checked variant links valid (${#variants[@]} variants, 2 dialects)"
[ "$failed" -eq 0 ]
