#!/usr/bin/env bash
# Chapter 1's figures, from the release build (cmake --preset release && cmake --build --preset
# release), with xvfb-run for the window ones:
#   - headless: loading the chapter to its first frame, and a frame while the player walks on the
#     path, in the hall and down into the dark basement (bench_chapter1), on every core and pinned to
#     two;
#   - in a window: start to first frame of the chapter (bench/game/start.sh), the renderer's frame
#     time at each quality level against the raw-draw reference on the chapter's opening view, which
#     is what the first start's graphics test measures, and in the hall and the living room
#     (bench/render/ratio.sh), and the graphics test itself on two cores with each level timed after
#     it (bench/game/calibration.sh).
#
#   bench/chapter1/run.sh [RUNS]   (graphics tests to make, default 1)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/bin
for b in bench_chapter1 bench_render duskhouse; do
    [ -x "$bin/$b" ] || { echo "run.sh: build the release preset first ($bin/$b is missing)" >&2; exit 2; }
done
runs=${1:-1}
export SDL_AUDIODRIVER=dummy
echo "== headless, every core ($(nproc))"
"$bin/bench_chapter1" --benchmark_min_time=2 --benchmark_counters_tabular=true 2>/dev/null
echo "== headless, pinned to two cores"
taskset -c 0,1 "$bin/bench_chapter1" --benchmark_min_time=2 --benchmark_counters_tabular=true 2>/dev/null
echo "== start to first frame in a window"
bench/game/start.sh 2 9
echo "== frame time in a window against the raw-draw reference"
bench/render/ratio.sh --scenes scenes/chapter1.yaml,scenes/chapter1.yaml@ViewHall,scenes/chapter1.yaml@ViewLiving
echo "== the graphics test on two cores, each level timed after it"
taskset -c 0,1 bench/game/calibration.sh scenes/chapter1.yaml "$runs"
