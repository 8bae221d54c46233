#!/usr/bin/env bash
# The first frames of a first launch: windowed runs straight into play (or SCENE) with an empty
# picture and sound cache and a new profile, RUNS times, each present stamped by a tiny
# LD_PRELOAD shim. Prints, per launch, the milliseconds between consecutive presents from frame
# 2 to frame 9 and the worst gap after frame 3, then the median and worst of frame 3 (target
# <= 17 ms, like every later frame). Needs a display: without DISPLAY it re-runs itself under
# xvfb-run.
#
#   bench/firstframes.sh [BUILD_DIR] [RUNS] [SCENE]     (defaults: build/release, 7, GameScene)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
runs=${2:-7}
scene=${3:-GameScene}

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$build" "$runs" "$scene"
fi

work=$(mktemp -d /tmp/splinter-firstframes-XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/presents.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
/* At exit, writes "FRAME MS" lines to $PRESENT_TIMES: the time from the present before. */
enum { kMost = 4096 };
static double at[kMost];
static int count;
static void Write(void) {
  const char* path = getenv("PRESENT_TIMES");
  FILE* f = path ? fopen(path, "w") : 0;
  if (!f) return;
  for (int i = 1; i < count; ++i) fprintf(f, "%d %.2f\n", i + 1, (at[i] - at[i - 1]) / 1e6);
  fclose(f);
}
void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*) = 0;
  if (!real) {
    real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    atexit(Write);
  }
  real(renderer);
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  if (count < kMost) at[count++] = t.tv_sec * 1e9 + t.tv_nsec;
}
C
gcc -O2 -shared -fPIC "$work/presents.c" -o "$work/presents.so" -ldl

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "launch  frames 2..9 (ms from the present before)          worst after frame 3"
: >"$work/third.txt"
for ((i = 0; i < runs; ++i)); do
  rm -rf "$work/profile" "$work/cache" "$work/times.txt"
  PRESENT_TIMES="$work/times.txt" LD_PRELOAD="$work/presents.so" "$build/splinter" --frames 40 --scene "$scene" \
    --profile "$work/profile" --cache "$work/cache" >/dev/null 2>&1
  awk '$1 == 3 {print $2}' "$work/times.txt" >>"$work/third.txt"
  printf "%6d  %s  %s\n" "$i" "$(awk '$1 <= 9 {printf "%6.1f", $2}' "$work/times.txt")" \
    "$(awk '$1 > 3 && $2 > w {w = $2; f = $1} END {printf "%.1f (frame %d)", w, f}' "$work/times.txt")"
done
sort -n "$work/third.txt" | awk '{v[NR] = $1} END {printf "frame 3: median %.1f ms, worst %.1f ms over %d launches (target <= 17)\n", v[int((NR + 1) / 2)], v[NR], NR}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
