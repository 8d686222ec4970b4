#!/usr/bin/env bash
# The first start's graphics test on a chapter scene in a real window, as a player's first run does
# it: the game measures the quality levels and stores one. Then each level is timed on the same
# scene, so the figures show whether the level picked really draws at 30 frames a second or more.
#
#   bench/game/calibration.sh [SCENE] [RUNS]   (default scenes/test/house.yaml, 1 run)
#
# RUNS graphics tests are made one after another, each from a fresh store: on a machine whose load
# changes, a level that draws close to 30 frames a second can be picked in one run and not the next.
# The timed figures mark the level the last run picked.
#
# Needs the release build (cmake --preset release && cmake --build --preset release) and xvfb-run.
# For the figures of a two-core machine: taskset -c 0,1 bench/game/calibration.sh (the game and its
# X server inherit the pinning).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/bin/duskhouse
[ -x "$bin" ] || { echo "calibration.sh: build the release preset first ($bin is missing)" >&2; exit 2; }
scene=${1:-scenes/test/house.yaml}
runs=${2:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the game's numbered chapters calibrate: a data folder of our own numbers the scene as chapter 1
# (scene 2), beside the game's menu, its prefabs and plans.
case "$scene" in scenes/*) ;; *) echo "calibration.sh: give a scene under scenes/" >&2; exit 2 ;; esac
data="$work/data"
mkdir -p "$data/scenes"
ln -s "$PWD/data" "$data/data"
for entry in scenes/*; do ln -s "$PWD/$entry" "$data/scenes/$(basename "$entry")"; done
rm "$data/scenes/build.yaml"
printf 'scenes:\n  - menu.yaml\n  - ride.yaml\n  - %s\n  - chapter2.yaml\n  - chapter3.yaml\n' "${scene#scenes/}" >"$data/scenes/build.yaml"
scene=2
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
xvfb() { xvfb-run -a -s "-screen 0 1280x720x24" "$@"; }

# The graphics test: a fresh store, the scene in a window until the result is saved.
names=(Fastest Fast Simple Good Beautiful Fantastic)
for run in $(seq "$runs"); do
  rm -f "$work/prefs.txt"
  xvfb sh -c '
    "$0" --data "$3" --scene "$1" --prefs "$2/prefs.txt" >/dev/null 2>"$2/test.log" &
    game=$!
    start=$(date +%s)
    until grep -q "\"skevan_QualityTested\" 1" "$2/prefs.txt" 2>/dev/null; do
      sleep 0.5
      if [ $(( $(date +%s) - start )) -gt 300 ]; then echo "no result after 300 s" >&2; kill $game; exit 1; fi
    done
    echo "graphics test took $(( $(date +%s) - start )) s from the start of the game"
    kill $game; wait $game 2>/dev/null || true
  ' "$bin" "$scene" "$work" "$data"
  picked=$(sed -n 's/^int "skevan_quality" \([0-9]*\)$/\1/p' "$work/prefs.txt")
  # What the game measured for each level it tried, behind its loading screen.
  sed -n 's/^graphics test: \(.*\) frames a second$/  measured: \1/p' "$work/test.log"
  echo "run $run picked level $picked (${names[$picked]})"
done

# Each level timed: a short and a long run, so start-up and loading cancel out.
printf '%-6s %-10s %8s\n' level name fps
for level in 0 1 2 3 4 5; do
  cat >"$work/set.txt" <<SCRIPT
set pref int skevan_firstTime 1
set pref int skevan_QualityTested 1
set pref int skevan_quality $level
SCRIPT
  rm -f "$work/level.txt"
  "$bin" --headless --data "$data" --scene 0 --prefs "$work/level.txt" --script "$work/set.txt" >/dev/null 2>&1
  t() {
    local s e
    s=$(date +%s.%N)
    xvfb "$bin" --data "$data" --scene "$scene" --prefs "$work/level.txt" --frames "$1" >/dev/null 2>&1
    e=$(date +%s.%N)
    awk -v s="$s" -v e="$e" 'BEGIN { print e - s }'
  }
  short=$(t 60)
  long=$(t 360)
  fps=$(awk -v a="$short" -v b="$long" 'BEGIN { print 300 / (b - a) }')
  mark=""
  [ "$level" = "$picked" ] && mark="  <- picked"
  printf '%-6s %-10s %8.1f%s\n' "$level" "${names[$level]}" "$fps" "$mark"
done
