#!/usr/bin/env bash
# Start to first frame in a window: how long the game takes from being started to having shown its
# first frame (and closed again, so each figure is an upper bound), pinned to two cores. Needs the
# release build and xvfb-run.
#
#   bench/game/start.sh [SCENE] [RUNS]     SCENE a build number or a scene file (default the test house)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/release/bin/duskhouse
[ -x "$bin" ] || { echo "start.sh: build the release preset first ($bin is missing)" >&2; exit 2; }
scene=${1:-scenes/test/house.yaml}
runs=${2:-9}
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/run.sh" <<SCRIPT
#!/usr/bin/env bash
# One start that is not counted (files come into the page cache), then the counted ones.
"$PWD/$bin" --scene "$scene" --frames 1 --prefs "$work/prefs.txt" >/dev/null 2>&1
for i in \$(seq $runs); do
    t0=\$(date +%s%N)
    "$PWD/$bin" --scene "$scene" --frames 1 --prefs "$work/prefs.txt" >/dev/null 2>&1
    t1=\$(date +%s%N)
    echo \$(( (t1 - t0) / 1000000 ))
done
SCRIPT
chmod +x "$work/run.sh"
times=$(xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 "$work/run.sh" | sort -n)
echo "start to first frame and exit, ms, $runs runs on two cores, $scene:"
echo "  $(echo $times)"
echo "  min $(echo "$times" | head -1)  median $(echo "$times" | sed -n "$(( (runs + 1) / 2 ))p")"
