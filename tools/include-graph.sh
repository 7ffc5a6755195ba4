#!/usr/bin/env bash
# Prints the include graph between game/ folders ("from to" per line) and fails when it has a loop.
set -euo pipefail
cd "$(dirname "$0")/.."
edges=$(for f in $(git ls-files 'game/*.h' 'game/*.cpp' 2>/dev/null || find game -name '*.h' -o -name '*.cpp'); do
    from=$(echo "$f" | cut -d/ -f2)
    grep -o '#include "game/[a-z_]*/' "$f" | cut -d/ -f2 | sort -u | while read -r to; do
        [ "$to" != "$from" ] && echo "$from $to"
    done
done | sort -u)
echo "$edges"
if ! echo "$edges" | tsort >/dev/null 2>/tmp/include-graph.$$; then
    cat /tmp/include-graph.$$ >&2
    rm -f /tmp/include-graph.$$
    echo "include-graph: game/ folders include each other in a loop" >&2
    exit 1
fi
rm -f /tmp/include-graph.$$
