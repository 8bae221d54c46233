#!/bin/bash
# The loudness of the game's mix, measured as a player hears it: windowed runs under Xvfb whose
# sound goes through SDL's disk driver into files, measured with ffmpeg's EBU R128 meter
# (ebur128=peak=true) and read beside the targets of the portable-platform recommendation
# (ASWG-R001: -18 LUFS +-2 LU integrated, true peak at most -1 dBTP).
#
#   bench/loudness.sh BUILD_DIR [SECONDS]
#
# Runs side by side (SECONDS of play, 200 by default, in real time): the whole mix, autoplay with
# a share of careless throws from the home screen on (the gift, stages, bosses, lost runs with
# their continue offer and a video, game overs and back home); the same with the effects off (the
# music alone) and with the music off (the effects alone); the home screen left alone
# for SECONDS (how long before the music repeats exactly); a run lost at once whose continue
# offer expires (its ticks); the settings' MUSIC switched off and on again. Installs ffmpeg,
# Xvfb and numpy when missing. Keeps the recordings when KEEP=DIR is set.
set -euo pipefail

build=${1:?usage: bench/loudness.sh BUILD_DIR [SECONDS]}
seconds=${2:-200}
game="$build/splinter"
[ -x "$game" ] || { echo "no game at $game (build it first)" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -ge 60 ] || { echo "SECONDS: a whole number, 60 or more" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)

missing=()
command -v ffmpeg >/dev/null || missing+=(ffmpeg)
command -v xvfb-run >/dev/null || missing+=(xvfb xauth)
/usr/bin/python3 -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
command -v g++ >/dev/null || missing+=(g++)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${KEEP:-$work}
mkdir -p "$out"

/usr/bin/python3 - "$work" <<'EOF'
import sys
work = sys.argv[1]
with open(work + "/offer.txt", "w") as f:  # with seed 5 the run is lost at about 10.4 s
    for i in range(80):
        print("at %.2f tap 0.5 0.8" % (1 + i * 0.12), file=f)
with open(work + "/switch.txt", "w") as f:
    print("at 4 click OpenSettingUI\nat 6 click musicToggle\nat 13 click musicToggle", file=f)
EOF

# record NAME FRAMES FLAGS...: a windowed run whose mix goes to $out/NAME.raw (32-bit float).
record() {
  local name=$1 frames=$2
  shift 2
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/$name.raw" \
    xvfb-run -a -s "-screen 0 720x1280x24" "$game" --seed 5 --frames "$frames" \
    --profile "$work/profile-$name" --cache "$work/cache" "$@" >"$work/$name.log" 2>&1
}

frames=$((seconds * 60))
# Fills the sound cache first, so every run's music starts with its scene.
record warmup 600
play=(--autoplay --autoplay-miss 0.03)
record mix "$frames" "${play[@]}" &
record music "$frames" "${play[@]}" --pref GameSound=0 --pref sound_enabled=0 &
record effects "$frames" "${play[@]}" --pref music_enabled=0 &
record home "$frames" --pref GameSound=0 --pref sound_enabled=0 &
record offer 1500 --scene GameScene --script "$work/offer.txt" --pref music_enabled=0 &
record switch 1200 --script "$work/switch.txt" --pref GameSound=0 --pref sound_enabled=0 &
wait

# The themes as made, for their own repeat.
g++ -std=c++20 -O2 -I"$root" "$root/tools/SynthDump.cpp" "$root"/engine/audio/Synth*.cpp "$root/engine/core/Contract.cpp" \
  "$root/game/support/SoundRecipes.cpp" "$root"/game/support/Music[RSTW]*.cpp $(pkg-config --cflags --libs spdlog fmt) \
  -o "$work/SynthDump"
"$work/SynthDump" "$work/themes" >/dev/null 2>&1

/usr/bin/python3 "$root/bench/loudness.py" "$out" "$work/themes"
