#!/usr/bin/env bash
# The browser's themes and effects, made at build time: the game's own synthesiser, compiled for this
# machine, renders each theme sample for sample as the desktop game makes it, and ffmpeg
# compresses it to Ogg Opus, which the browser decodes off the page's thread.
#   tools/web/make_music.sh OUT_DIR     (writes OUT_DIR/music_home.opus, music_play.opus, music_boss.opus,
#                                        and effects.opus with its index effects.json)
# Every variant of every effect goes end to end into effects.opus, a short silence between two so
# none bleeds into the next; effects.json names each one's first frame and length.
# Reuses what it made while the synthesiser's and the music's sources are unchanged.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:?usage: tools/web/make_music.sh OUT_DIR}
themes=(music_home music_play music_boss)
# 48 kbit/s stereo: the three themes come to about 2.2 MB; the effects, mono, take 32 kbit/s
# (about 250 KB), within the site's budget.
bitrate=48k
effects_bitrate=32k
mkdir -p "$out/wav"
cd "$root"
sources=(tools/SynthDump.cpp engine/audio/Synth*.cpp engine/core/Contract.cpp game/support/SoundRecipes.cpp
         game/support/Music[RSTW]*.cpp)
key=$( { cat "${sources[@]}" tools/web/join_effects.py engine/audio/Synth.h engine/core/Contract.h game/support/*.h; g++ --version;
         ffmpeg -hide_banner -version | head -1; echo "$bitrate $effects_bitrate"; } | sha256sum | cut -c1-16)
if [ "$(cat "$out/key" 2>/dev/null)" = "$key" ] && all=1 && for t in "${themes[@]}" effects; do [ -s "$out/$t.opus" ] || all=0; done && ((all)); then
  exit 0
fi
rm -f "$out/key"
compiler=g++
command -v ccache >/dev/null && compiler="ccache g++"
# shellcheck disable=SC2046,SC2086
$compiler -std=c++20 -O2 -I. "${sources[@]}" $(pkg-config --cflags --libs spdlog fmt) -o "$out/SynthDump"
"$out/SynthDump" "$out/wav" 3 >/dev/null
python3 tools/web/join_effects.py "$out/wav" "$out/wav/effects.wav" "$out/effects.json"
for t in "${themes[@]}" effects; do
  rate=$bitrate
  [ "$t" = effects ] && rate=$effects_bitrate
  ffmpeg -hide_banner -loglevel error -y -i "$out/wav/$t.wav" -c:a libopus -b:a "$rate" -vbr on \
    -map_metadata -1 -fflags +bitexact -flags:a +bitexact "$out/$t.opus"
done
rm -rf "$out/wav"
echo "$key" >"$out/key"
