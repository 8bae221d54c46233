#!/usr/bin/env bash
# Figures of the browser build in headless Chromium, against the bare SDL page built with the
# same toolchain and against the native build: download size (gzipped), navigation to the
# first frame of the home screen, frame work over 22 s of autoplay on GameScene seed 3, and the
# frame work of a first visit (nothing kept) from pressing PLAY after 2 s on the home screen.
# The native build plays the same scene, seed and bot in a window under Xvfb (its frames timed
# by tools/web/frame_timer.c, loaded with LD_PRELOAD). Frame figures leave out the first 2 s
# (the scene being built); "busiest second" is the 60 frames in a row with the most work.
#   bench/web.sh [RUNS]     (run scripts/web --build-only first; the native part needs
#                            build/release/splinter and xvfb-run, and is left out without them)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
page=$root/build/web
runs=${1:-5}
[ -f "$page/splinter.wasm" ] || { echo "bench/web.sh: no build in $page (scripts/web --build-only)" >&2; exit 2; }
total=0
for f in index.html splinter.js splinter.wasm splinter.data splinter.deferred.wasm; do
  size=$(gzip -9c "$page/$f" | wc -c)
  total=$((total + size))
  printf '%-22s %9d bytes gzipped\n' "$f" "$size"
done
printf '%-22s %9d bytes gzipped (%.2f MB)\n' "whole page" "$total" "$(echo "$total / 1000000" | bc -l)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
native=$root/build/release/splinter
if [ -x "$native" ] && command -v xvfb-run >/dev/null && command -v cc >/dev/null; then
  cc -O2 -shared -fPIC -o "$scratch/frame_timer.so" "$root/tools/web/frame_timer.c" -ldl
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
    env SPLINTER_FRAME_TIMES="$scratch/native.txt" LD_PRELOAD="$scratch/frame_timer.so" \
    "$native" --cache "" --profile "$scratch/profile" --scene GameScene --seed 3 --autoplay --frames 1320 \
    >"$scratch/native.log" 2>&1 || echo "bench/web.sh: the native run failed (see below)" >&2
else
  echo "bench/web.sh: no native build in build/release or no xvfb-run: the native figures are left out" >&2
fi

exec python3 - "$root/tools/web" "$page" "$runs" "$scratch" <<'PY'
import os, statistics, sys
sys.path.insert(0, sys.argv[1])
import chromium_driver as d
page, runs, scratch = sys.argv[2], int(sys.argv[3]), sys.argv[4]
server, base = d.serve(page)
bare, game = [], []
with d.Chromium() as b:
    # One visit first, so every timed one finds its caches in IndexedDB, as a returning player.
    b.navigate(base + "/")
    b.wait_for("window.splinter.ready", timeout=60)
    b.pump(2)
    for _ in range(runs):
        b.navigate(base + "/bare/")
        bare.append(b.wait_for("window.bare && window.bare.firstFrameMs", timeout=60))
        b.navigate(base + "/")
        b.wait_for("window.splinter.ready", timeout=60)
        game.append(b.evaluate("window.splinter.firstFrameMs"))
    b.navigate(base + "/?scene=GameScene&seed=3&autoplay")
    b.wait_for("window.splinter.ready", timeout=60)
    b.pump(2)  # the play scene's art made and kept, as on a later visit
    b.navigate(base + "/?scene=GameScene&seed=3&autoplay")
    b.wait_for("window.splinter.ready", timeout=60)
    b.evaluate("window.splinter.resetFrameTimes()")
    b.pump(22)
    web = b.evaluate("window.splinter.frameWork()")
# A first visit, nothing kept in IndexedDB: two seconds on the home screen, then the play button.
with d.Chromium() as b:
    b.navigate(base + "/?seed=3&autoplay")
    b.wait_for("window.splinter.ready", timeout=60)
    b.pump(2)
    b.evaluate("window.splinter.resetFrameTimes()")
    b.tap(0.5, 0.745)  # PLAY
    b.pump(22)
    first = b.evaluate("window.splinter.frameWork()")
    played = b.evaluate("window.splinter.dumpState()")
server.shutdown()


def frames(work_ms, label, skip=120):
    work = work_ms[skip:]
    if len(work) < 120:
        return f"{label}: too few frames ({len(work_ms)})"
    busiest = max(sum(work[i:i + 60]) / 60 for i in range(len(work) - 59))
    ordered = sorted(work)
    return (f"{label}: busiest second {busiest:.2f} ms a frame, median {ordered[len(ordered) // 2]:.2f} ms, "
            f"p95 {ordered[int(0.95 * len(ordered))]:.2f} ms, max {ordered[-1]:.2f} ms over {len(work)} frames")


mb, mg = statistics.median(bare), statistics.median(game)
print(f"navigation to first frame: bare SDL page {mb:.0f} ms, game home screen {mg:.0f} ms "
      f"(median of {runs}; each run {', '.join(f'{g / b:.2f}' for b, g in zip(bare, game))}), "
      f"ratio {mg / mb:.2f} (target <= 3)")
print("frame work, 22 s of autoplay on GameScene seed 3 after its first 2 s:")
print("  " + frames(web, "Chromium (the page's work; WebGL draws in its GPU process)"))
print("frame work of a first visit (no pictures kept): 22 s from pressing PLAY after 2 s on the home screen:")
print("  " + frames(first, "Chromium", skip=0) + ("" if "GameScene" in str(played) else " (the play scene did not start)"))
native = os.path.join(scratch, "native.txt")
if os.path.isfile(native):
    with open(native) as f:
        print("  " + frames([float(line) / 1000 for line in f if line.strip()],
                            "native under Xvfb (drawing included, Mesa's software OpenGL)"))
PY
