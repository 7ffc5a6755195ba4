# Sourced by the e2e scripts once $bin names the game binary: "${game[@]}" ARGS... runs it, through
# $KORVANTH_RUNNER (a cross build's emulator, which the scripts' bash cannot apply by itself) when set, and on
# the GL context that $KORVANTH_GL names (core33 or es3) when set.
# shellcheck disable=SC2206  # the runner is a command line: split on purpose
game=(${KORVANTH_RUNNER:-} "$bin")
if [ -n "${KORVANTH_GL:-}" ]; then game+=(--gl "$KORVANTH_GL"); fi
