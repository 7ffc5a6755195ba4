#!/usr/bin/env bash
# The content tools built for the target make, byte for byte, what the host's copies made for the build:
# the game's sounds and sprites do not depend on the machine that generated them.
# Usage: content_tools_match.sh SOURCE_DIR GENERATED_DIR TOOL FOLDER EXT [TOOL FOLDER EXT]...
set -euo pipefail
src="$1"
generated="$2"
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2206  # the runner is a command line
runner=(${KORVANTH_RUNNER:-})
compared=0
while [ $# -ge 3 ]; do
    tool="$1" folder="$2" ext="$3"
    shift 3
    for source in "$src/content/$folder"/*.json; do
        name=$(basename "$source" .json)
        "${runner[@]}" "$tool" "$source" "$work/$name.$ext" >"$work/tool.log" 2>&1 ||
            { cat "$work/tool.log"; echo "FAIL: $(basename "$tool") $name"; exit 1; }
        # Each output and any sibling it writes (a sprite's .json).
        for made in "$work/$name".*; do
            [ "$made" = "$work/tool.log" ] && continue
            file="$folder/$(basename "$made")"
            cmp "$generated/$file" "$made" ||
                { echo "FAIL: $file differs between the host's and the target's $(basename "$tool")"; exit 1; }
            compared=$((compared + 1))
            rm "$made"
        done
    done
done
[ "$compared" -gt 0 ] || { echo "FAIL: nothing compared"; exit 1; }
echo "content tools: $compared outputs identical on host and target"
