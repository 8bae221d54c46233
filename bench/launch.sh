#!/usr/bin/env bash
# Launch to first presented frame: the game's windowed start on the home scene against a bare
# SDL program (tools/LaunchProbe.cpp) that opens a window of the same size and presents once.
#
#   bench/launch.sh [BUILD_DIR] [RUNS]      (defaults: build/release, 15)
#
# Needs a display: without DISPLAY it re-runs itself under xvfb-run. Every pair below is run
# interleaved, one of each in turn, so a change in the machine's load hits both alike. Prints
#  - whole-process wall and CPU time (user + system) of each program, windowed and headless: the
#    game's `--headless --frames 1` against the bare program on SDL's dummy video driver, and the
#    headless launch's CPU time against its wall time;
#  - the moment of the first SDL_RenderPresent after exec, stamped by a tiny LD_PRELOAD shim, and
#    for the game the moments of its start-up log lines (sound device, renderer, scene loaded; the
#    sound device opens after the first frame, so a one-frame run seldom logs it);
#    the game runs with its caches (pictures, sounds) filled by an earlier launch, as every launch after the
#    first does, and also with empty ones, as the very first launch does.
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

# Runs each command in turn, RUNS rounds; prints the median wall and CPU milliseconds of each.
interleaved() {
  python3 - "$runs" "$@" <<'PY'
import os, shlex, statistics, subprocess, sys, time
runs, cmds = int(sys.argv[1]), sys.argv[2:]
wall = {c: [] for c in cmds}
cpu = {c: [] for c in cmds}
for _ in range(runs):
    for c in cmds:
        env = dict(os.environ)
        words = shlex.split(c)
        while words and "=" in words[0] and not words[0].startswith("/"):
            k, v = words.pop(0).split("=", 1)
            env[k] = v
        t0 = time.perf_counter()
        p = subprocess.Popen(words, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, use = os.wait4(p.pid, 0)
        wall[c].append((time.perf_counter() - t0) * 1e3)
        cpu[c].append((use.ru_utime + use.ru_stime) * 1e3)
for c in cmds:
    print("wall %.1f ms (%.1f..%.1f)  cpu %.1f ms  cpu/wall %.2f  %s" % (
        statistics.median(wall[c]), min(wall[c]), max(wall[c]), statistics.median(cpu[c]),
        statistics.median([u / w for u, w in zip(cpu[c], wall[c])]), c))
PY
}

echo "== whole process, $runs interleaved runs (display $DISPLAY); the last keeps no cache, as a first launch"
interleaved "$probe" "$game" "$build/splinter --frames 1 --profile $work/profile --cache ''" | tee "$work/whole.txt"
awk '/wall/ {w[NR] = $2} END {printf "ratio game / probe (whole process): %.2f with the caches filled, %.2f with none\n", w[2] / w[1], w[3] / w[1]}' "$work/whole.txt"
echo "== headless: the game against the bare program on the dummy video driver, $runs interleaved runs"
headless="$build/splinter --headless --frames 1 --profile $work/profile --cache $work/cache"
interleaved "SDL_VIDEODRIVER=dummy $probe" "$headless" | tee "$work/headless.txt"
awk '/wall/ {w[NR] = $2; r[NR] = $9} END {printf "ratio headless game / bare dummy start (wall): %.2f (target <= 3); headless cpu / wall: %.2f (target <= 1.3)\n", w[2] / w[1], r[2]}' "$work/headless.txt"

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
echo "game   first present with empty caches (first launch): $c"
awk -v g="$g" -v c="$c" -v p="$p" 'BEGIN {printf "ratio game / probe (first present): %.2f (target <= 1.5); first launch, caches empty: %.2f (target <= 2)\n", g / p, c / p}'
