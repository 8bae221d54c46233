#!/usr/bin/env bash
# Launch to first presented frame: the game's windowed start on the home scene against a bare
# SDL program (tools/LaunchProbe.cpp) that opens a window of the same size and presents once.
#
#   bench/launch.sh [BUILD_DIR] [RUNS]      (defaults: build/release, 15)
#
# Needs a display: without DISPLAY it re-runs itself under xvfb-run. Prints
#  - whole-process wall time of each program (hyperfine when installed, else a date loop);
#  - the moment of the first SDL_RenderPresent after exec, stamped by a tiny LD_PRELOAD shim, and
#    for the game the moments of its start-up log lines (sound device, renderer, scene loaded; the
#    sound device opens after the first frame, so a one-frame run seldom logs it);
#    the game runs with its picture cache filled by an earlier launch, as every launch after the
#    first does, and also with an empty one, as the very first launch does.
# The game runs on a scratch profile and a scratch cache, so the user's own are never touched.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
runs=${2:-15}

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$build" "$runs"
fi

work=$(mktemp -d /tmp/splinter-launch-XXXXXX)
trap 'rm -rf "$work"' EXIT

g++ -O2 -std=c++20 -Wall -Wextra "$root/tools/LaunchProbe.cpp" -o "$work/launchprobe" $(pkg-config --cflags --libs sdl2)
cat > "$work/stamp.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
/* Writes the wall-clock nanoseconds of the first present to $PRESENT_STAMP_FILE. */
void SDL_RenderPresent(void* renderer) {
  static int done = 0;
  static void (*real)(void*) = 0;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  if (done++) return;
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  const char* path = getenv("PRESENT_STAMP_FILE");
  FILE* f = path ? fopen(path, "w") : 0;
  if (f) { fprintf(f, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec); fclose(f); }
}
C
gcc -O2 -shared -fPIC "$work/stamp.c" -o "$work/stamp.so" -ldl

probe="$work/launchprobe"
game="$build/splinter --frames 1 --profile $work/profile --cache $work/cache"
$game >/dev/null 2>&1  # fills the picture cache

median() { sort -n | awk '{v[NR]=$1} END {if (NR==0) {print "n/a"; exit} m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; printf "%.1f\n", m}'; }

echo "== whole process, $runs runs (display $DISPLAY)"
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/hf.json" "$probe" "$game" >/dev/null 2>&1
  for i in 0 1; do
    python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results'][$i]; print('median %.1f ms  mean %.1f ms  min %.1f ms  %s' % (r['median']*1e3, r['mean']*1e3, r['min']*1e3, r['command']))" "$work/hf.json"
  done
else
  for cmd in "$probe" "$game"; do
    for ((i = 0; i < runs; ++i)); do
      t0=$(date +%s%N); $cmd >/dev/null 2>&1; t1=$(date +%s%N)
      echo $(((t1 - t0) / 1000))
    done | awk '{print $1/1000}' | median | sed "s|^|median ms: |;s|\$|  $cmd|"
  done
fi

# Milliseconds from t0 (ns) to a spdlog line's timestamp "[YYYY-mm-dd HH:MM:SS.mmm]".
since() {
  local line=$1 t0=$2 ts
  ts=$(sed -n 's/^\[\([0-9-]* [0-9:.]*\)\].*/\1/p' <<<"$line" | head -1)
  [[ -z "$ts" ]] && return 0
  echo $((($(date -d "$ts" +%s%N) - t0) / 1000))
}

echo "== first present after exec, $runs runs (ms, median)"
: >"$work/probe.txt"; : >"$work/game.txt"; : >"$work/cold.txt"; : >"$work/audio.txt"; : >"$work/renderer.txt"
: >"$work/scene.txt"
for ((i = 0; i < runs; ++i)); do
  rm -f "$work/stamp"
  t0=$(date +%s%N)
  PRESENT_STAMP_FILE="$work/stamp" LD_PRELOAD="$work/stamp.so" "$probe" >/dev/null 2>&1
  echo $((($(cat "$work/stamp") - t0) / 1000)) >>"$work/probe.txt"
  rm -f "$work/stamp"
  t0=$(date +%s%N)
  PRESENT_STAMP_FILE="$work/stamp" LD_PRELOAD="$work/stamp.so" $game >"$work/log" 2>&1
  echo $((($(cat "$work/stamp") - t0) / 1000)) >>"$work/game.txt"
  since "$(grep -m1 'Audio:' "$work/log" || true)" "$t0" >>"$work/audio.txt"
  since "$(grep -m1 'renderer:' "$work/log" || true)" "$t0" >>"$work/renderer.txt"
  since "$(grep -m1 'loaded' "$work/log" || true)" "$t0" >>"$work/scene.txt"
  rm -rf "$work/stamp" "$work/cold-cache"
  t0=$(date +%s%N)
  PRESENT_STAMP_FILE="$work/stamp" LD_PRELOAD="$work/stamp.so" $build/splinter --frames 1 --profile "$work/profile" \
    --cache "$work/cold-cache" >/dev/null 2>&1
  echo $((($(cat "$work/stamp") - t0) / 1000)) >>"$work/cold.txt"
done
us_to_ms() { awk '{print $1/1000}'; }
p=$(us_to_ms <"$work/probe.txt" | median)
g=$(us_to_ms <"$work/game.txt" | median)
echo "probe  first present: $p"
echo "game   sound device line: $(us_to_ms <"$work/audio.txt" | median)  renderer line: $(us_to_ms <"$work/renderer.txt" | median)  scene loaded line: $(us_to_ms <"$work/scene.txt" | median)  first present: $g"
c=$(us_to_ms <"$work/cold.txt" | median)
echo "game   first present with an empty picture cache (first launch): $c"
awk -v g="$g" -v c="$c" -v p="$p" 'BEGIN {printf "ratio game / probe (first present): %.2f (target <= 2); first launch: %.2f\n", g / p, c / p}'
