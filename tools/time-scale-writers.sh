#!/usr/bin/env bash
# The time scale and the physics step have one writer in the game, TimeScaleOwner: any other call from game/
# or scenes/ would let the owner's pause and slow-motion state disagree with the real scale. Fails naming it.
set -euo pipefail
cd "$(dirname "$0")/.."
found=$(grep -rnE "Time::Set(TimeScale|FixedDeltaTime)\(" game scenes --include='*.cpp' --include='*.h' \
    | grep -v "^game/time/TimeScaleOwner.cpp:" || true)
if [ -n "$found" ]; then
    echo "$found" >&2
    echo "time-scale-writers: only game/time/TimeScaleOwner.cpp sets the time scale or the physics step" >&2
    exit 1
fi
echo "time-scale-writers: one writer"
