#!/usr/bin/env bash
# The renderer against the raw-draw reference at every quality level, first on every core, then
# pinned to two cores. Needs the release build (cmake --preset release && cmake --build --preset
# release) and xvfb-run. Extra arguments go to bench_render (for example --scenes house).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/bin/bench_render
[ -x "$bin" ] || { echo "ratio.sh: build the release preset first ($bin is missing)" >&2; exit 2; }
export LIBGL_ALWAYS_SOFTWARE=1
run() {
    xvfb-run -a -s "-screen 0 1280x720x24" "$@" --benchmark_min_time=3 \
        --benchmark_counters_tabular=true 2>/dev/null
}
echo "== every core ($(nproc))"
run "$bin" "$@"
echo "== pinned to two cores"
run taskset -c 0,1 "$bin" "$@"
