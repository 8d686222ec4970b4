#!/usr/bin/env bash
# Installs a duskhouse .deb into a fresh, minimal Debian 12 system in a folder and plays it there as
# a player would: only the package's runtime dependencies are installed (no -dev package), then
# dpkg -i, then `duskhouse` from the PATH, headless and in a window under Xvfb. Slow (it downloads a
# base system), so it is run by hand, not by the test suite. Needs root and debootstrap.
#   tools/check-deb-in-chroot.sh DEB [FOLDER]
set -euo pipefail
deb=$(realpath "$1")
root=${2:-$(mktemp -d /tmp/duskhouse-chroot.XXXXXX)}
[ "$(id -u)" -eq 0 ] || { echo "needs root" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 2; }

if [ ! -f "$root/etc/debian_version" ]; then
  echo "== debootstrap --variant=minbase bookworm $root"
  debootstrap --variant=minbase bookworm "$root" >"$root.debootstrap.log" 2>&1 \
    || { tail "$root.debootstrap.log" >&2; exit 1; }
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@"; }

depends=$(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/|[^,]*//g; s/,/ /g')
echo "== runtime packages: $depends (and xvfb xauth for a display)"
in_root apt-get update -qq
# shellcheck disable=SC2086
in_root apt-get install -y -qq --no-install-recommends $depends xvfb xauth >/dev/null
dev=$(in_root dpkg-query -W -f '${Package}\n' | grep -- '-dev$' || true)
[ -z "$dev" ] || { echo "development packages got installed: $dev" >&2; exit 1; }

echo "== dpkg -i $(basename "$deb")"
cp "$deb" "$root/root/duskhouse.deb"
in_root dpkg -i /root/duskhouse.deb

id_player=$(in_root sh -c 'id -u player 2>/dev/null || true')
[ -n "$id_player" ] || in_root useradd -m -s /bin/bash player
cat >"$root/home/player/walk.txt" <<'SCRIPT'
frames 5
place 0 0.9 2.8 0 0
frames 2
expect text TextButtonE == Open
click ButtonE
until field Durys.001 Door.doorState == true max 240
print field Durys.001 Door.doorState
SCRIPT
as_player() { chroot "$root" su - player -c "$1"; }
echo "== as a player, from the home folder"
as_player 'command -v duskhouse && duskhouse --version'
as_player 'duskhouse --headless --scene scenes/test/house.yaml --script walk.txt'
# No sound device here: the audio library's complaints go to a log, shown only if the game fails.
windowed() { as_player "xvfb-run -a -s '-screen 0 1280x720x24' duskhouse $1 2>window.log || { cat window.log; exit 1; }"; }
windowed "--frames 120"
windowed "--scene scenes/test/house.yaml --screenshot house.png --frames 90"
cp "$root/home/player/house.png" "$root.house.png"
echo "== played; a window's frame of the test house: $root.house.png"
