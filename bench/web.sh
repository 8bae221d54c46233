#!/usr/bin/env bash
# Figures of the browser build in headless Chromium, against the bare SDL page built with the
# same toolchain: download size (gzipped), navigation to first frame, frame work during play.
#   bench/web.sh [RUNS]     (run scripts/web --build-only first)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
page=$root/build/web
runs=${1:-5}
[ -f "$page/splinter.wasm" ] || { echo "bench/web.sh: no build in $page (scripts/web --build-only)" >&2; exit 2; }
total=0
for f in index.html splinter.js splinter.wasm splinter.data; do
  size=$(gzip -9c "$page/$f" | wc -c)
  total=$((total + size))
  printf '%-14s %9d bytes gzipped\n' "$f" "$size"
done
printf '%-14s %9d bytes gzipped (%.2f MB)\n' "whole page" "$total" "$(echo "$total / 1000000" | bc -l)"
exec python3 - "$root/tools/web" "$page" "$runs" <<'PY'
import statistics, sys
sys.path.insert(0, sys.argv[1])
import chromium_driver as d
page, runs = sys.argv[2], int(sys.argv[3])
server, base = d.serve(page)
bare, game = [], []
with d.Chromium() as b:
    for _ in range(runs):
        b.navigate(base + "/bare/")
        bare.append(b.wait_for("window.bare && window.bare.firstFrameMs", timeout=60))
        b.navigate(base + "/")
        b.wait_for("window.splinter.ready", timeout=60)
        game.append(b.evaluate("window.splinter.firstFrameMs"))
    b.navigate(base + "/?scene=GameScene&seed=3&autoplay")
    b.wait_for("window.splinter.ready", timeout=60)
    b.pump(2)
    b.evaluate("window.splinter.resetFrameTimes()")
    b.pump(20)
    frames = b.evaluate("window.splinter.frameTimes()")
server.shutdown()
mb, mg = statistics.median(bare), statistics.median(game)
print(f"navigation to first frame: bare SDL page {mb:.0f} ms, game home screen {mg:.0f} ms "
      f"(median of {runs}), ratio {mg / mb:.2f} (target <= 3)")
print("frame work, 20 s of autoplay on GameScene seed 3: "
      f"mean {frames['meanMs']:.2f} ms, median {frames['p50Ms']:.2f} ms, p95 {frames['p95Ms']:.2f} ms, "
      f"max {frames['maxMs']:.2f} ms over {frames['count']} frames")
PY
