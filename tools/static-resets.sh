#!/usr/bin/env bash
# Every class of game/ that keeps process-wide state is put back by the one reset (ResetGameStatics, which
# runs ResetBattleStatics): a class with a ResetStatics, or with a mutable static member, is named there (a
# class template's state through each class made from it, as the event buses are). Prints what it checked;
# fails naming each class the reset does not reach.
set -euo pipefail
cd "$(dirname "$0")/.."
resets="game/startup/GameStatics.cpp game/battle/BattleStatics.cpp"
files=$(git ls-files 'game/*.h' 'game/*.cpp' 2>/dev/null || find game -name '*.h' -o -name '*.cpp')
holders=$(for f in $files; do
    awk -v file="$f" '
        function current() { return top > 0 ? stack[top] : "" }
        /^[ \t]*(template[ \t]*<[^>]*>[ \t]*)?(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*/ && !/;[ \t]*$/ {
            name = $0; sub(/^[ \t]*(template[ \t]*<[^>]*>[ \t]*)?(class|struct)[ \t]+/, "", name)
            sub(/[^A-Za-z0-9_].*/, "", name); pending = name
        }
        /static inline / && !/const(expr)? / && !/\(/ { if (current() != "") print file, current() }
        /static void ResetStatics[A-Za-z]*\(/ { if (current() != "") print file, current() }
        /^void [A-Za-z_][A-Za-z0-9_]*::ResetStatics[A-Za-z]*\(/ {
            name = $0; sub(/^void /, "", name); sub(/::.*/, "", name); print file, name
        }
        {
            n = length($0)
            for (i = 1; i <= n; ++i) {
                c = substr($0, i, 1)
                if (c == "{") { ++depth; if (pending != "") { stack[++top] = pending; at[top] = depth; pending = "" } }
                else if (c == "}") { if (top > 0 && at[top] == depth) --top; --depth }
            }
        }' "$f"
done | sort -u)
missing=0
while read -r file cls; do
    [ -z "$cls" ] && continue
    users=$(grep -rhoE "public $cls<[A-Za-z0-9_]+>" game | sed -E "s/.*<([A-Za-z0-9_]+)>/\1/" | sort -u || true)
    for name in ${users:-$cls}; do
        if grep -q "\b$name::" $resets; then
            echo "reset: $name ($file)"
        else
            echo "static-resets: $name ($file) keeps static state the one reset does not reach" >&2
            missing=1
        fi
    done
done <<< "$holders"
exit $missing
