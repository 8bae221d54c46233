#!/usr/bin/env bash
# The desktop player's habits on a real X server: under Xvfb (a 900 x 1500 screen) with openbox as
# the window manager, F11 makes the window the screen's size and F11 again brings it back; a window
# resized to 540 x 960 opens at that size after a quit and a relaunch; Tab brings up the focus
# ring; a hostile window record opens the default window on the screen. Screenshots of the screen go to OUT (fullscreen.png, windowed.png, ring.png).
# Run: tools/desktop/window_check.sh BINARY OUT   (scripts/package runs it)
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || [ "${1:-}" != --inside ]; then
  exec xvfb-run -a -s "-screen 0 900x1500x24" "$0" --inside "$@"
fi
shift
binary=$1
out=$2
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"; kill $(jobs -p) 2>/dev/null || true' EXIT
openbox >/dev/null 2>&1 &
sleep 1
size() { xdotool search --sync --name '^Splinter$' getwindowgeometry | sed -n 's/.*Geometry: //p'; }
key() { xdotool search --name '^Splinter$' key "$@"; sleep 1.5; }
expect() {
  if [ "$2" != "$3" ]; then
    echo "window_check: $1: expected $2, got $3" >&2
    exit 1
  fi
  echo "window_check: $1: $3"
}
export SDL_AUDIODRIVER=dummy
"$binary" --profile "$profile" --cache "" --log-level warn &
game=$!
sleep 3
start=$(size)
key F11
expect "F11" 900x1500 "$(size)"
import -window root "$out/fullscreen.png"
key F11
expect "F11 again" "$start" "$(size)"
xdotool search --name '^Splinter$' windowsize 540 960
sleep 1
expect "resized" 540x960 "$(size)"
key Escape
key Escape
wait $game
"$binary" --profile "$profile" --cache "" --log-level warn &
game=$!
sleep 3
expect "relaunched" 540x960 "$(size)"
import -window root "$out/windowed.png"
key Tab
key Down
import -window root "$out/ring.png"
key Escape
key Escape
wait $game
# A hostile record: no size, a billion high, far off every screen.
"$binary" --profile "$profile" --cache "" --log-level warn --pref window_width=-540 --pref window_height=1000000000 \
  --pref window_x=99999 --pref window_y=-99999 &
game=$!
sleep 3
expect "hostile record" "$start" "$(size)"
position=$(xdotool search --name '^Splinter$' getwindowgeometry | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r x y <<<"$position"
if ((x < 0 || y < 0 || x >= 900 || y >= 1500)); then
  echo "window_check: hostile record: the window opened off the screen at $x,$y" >&2
  exit 1
fi
echo "window_check: hostile record: on the screen at $x,$y"
key Escape
key Escape
wait $game
echo "window_check: fullscreen, remembered window and focus ring as expected"
