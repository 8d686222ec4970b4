#!/usr/bin/env bash
# Chapter 3's figures, from the release build (cmake --preset release && cmake --build --preset
# release), with xvfb-run for the window ones:
#   - headless: loading the hospital to its first frame and a frame while the player walks in the
#     tunnel, the corridor and the lobby (bench_chapter3), and a frame of the hunt with the ghost's
#     sight checks, its agent and the door triggers (bench_game's BM_ChaseFrame on the chapter), on
#     every core and pinned to two;
#   - in a window: start to first frame of the chapter (bench/game/start.sh), the renderer's frame
#     time at each quality level against the raw-draw reference from two of the hospital's views,
#     down the corridor and across the lobby (bench/render/ratio.sh), and the graphics test on two
#     cores with each level timed after it (bench/game/calibration.sh).
#
#   bench/chapter3/run.sh [RUNS]   (graphics tests to make, default 1)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/bin
for b in bench_chapter3 bench_game bench_render duskhouse; do
    [ -x "$bin/$b" ] || { echo "run.sh: build the release preset first ($bin/$b is missing)" >&2; exit 2; }
done
runs=${1:-1}
export SDL_AUDIODRIVER=dummy
headless() {
    "$@" --benchmark_min_time=2 --benchmark_counters_tabular=true 2>/dev/null
}
chase=(--benchmark_filter=BM_ChaseFrame --chase-scene=scenes/chapter3.yaml --chase-area=-38,85,-8,87)
echo "== headless, every core ($(nproc))"
headless "$bin/bench_chapter3"
headless "$bin/bench_game" "${chase[@]}"
echo "== headless, pinned to two cores"
headless taskset -c 0,1 "$bin/bench_chapter3"
headless taskset -c 0,1 "$bin/bench_game" "${chase[@]}"
echo "== start to first frame in a window"
bench/game/start.sh 4 9
echo "== frame time in a window against the raw-draw reference"
bench/render/ratio.sh --scenes scenes/chapter3.yaml@ViewCorridor,scenes/chapter3.yaml@ViewLobby
echo "== the graphics test on two cores, each level timed after it"
taskset -c 0,1 bench/game/calibration.sh scenes/chapter3.yaml "$runs"
