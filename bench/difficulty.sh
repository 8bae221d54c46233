#!/usr/bin/env bash
# The difficulty report: a bot with a human's reaction time and timing error
# (bench/difficulty/HumanPlayer.h) plays many seeded runs of the real play scene at three skills.
# A fourth, "reflex", acts on the log of one frame ago and taps without error: the upper bound
# of a player who cannot see the future. Prints, per band of stages, the share of runs that clear the whole band and the median throws
# and seconds a clear took, and draws the share as a curve (difficulty.png beside the table).
#
#   bench/difficulty.sh [BUILD_DIR] [RUNS_PER_SKILL] [OUT_DIR]   (defaults: build/release, 400, .)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
runs=${2:-400}
out=$(realpath "${3:-.}")
tool="$build/splinter_difficulty"
[[ -x "$tool" ]] || {
  echo "difficulty.sh: $tool not found; build it with: cmake --build $build --target splinter_difficulty" >&2
  exit 2
}
if ! command -v gnuplot >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq gnuplot-nox >/dev/null
fi
work=$(mktemp -d /tmp/splinter-difficulty-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Each skill's runs are split over seeds, one process a seed, side by side.
jobs=8
per=$(((runs + jobs - 1) / jobs))
for skill in reflex steady casual novice; do
  for ((s = 1; s <= jobs; ++s)); do
    echo "$skill $s"
  done
done | xargs -P "$(nproc)" -n 2 sh -c "'$tool' --skill \"\$0\" --seed \"\$1\" --runs $per --out '$work'/\"\$0-\$1\".jsonl >/dev/null"

python3 - "$work" "$out" <<'PY'
import glob, json, os, statistics, sys
work, out = sys.argv[1], sys.argv[2]
skills = ["reflex", "steady", "casual", "novice"]
runs = {k: [] for k in skills}
for path in glob.glob(os.path.join(work, "*.jsonl")):
    for line in open(path):
        r = json.loads(line)
        runs[r["skill"]].append(r)
bands = []
for start in range(1, 50, 5):
    bands.append((start, start + 3))
    bands.append((start + 4, start + 4))
bands.append((51, 60))
def name(b):
    return str(b[0]) if b[0] == b[1] else (f"{b[0]}+" if b[0] == 51 else f"{b[0]}-{b[1]}")
header = f"{'stages':>7} | " + " | ".join(f"{k:^26}" for k in skills)
print(f"runs per skill: " + ", ".join(f"{k} {len(runs[k])}" for k in skills))
print("each skill: share of runs clearing the band / median throws a clear / median seconds a clear")
print(header)
print("-" * len(header))
curve = []
for b in bands:
    cells, row = [], [name(b)]
    for k in skills:
        rs = runs[k]
        cleared = sum(1 for r in rs if len(r["throws"]) >= b[1])
        share = cleared / len(rs) if rs else 0
        throws = [r["throws"][i] for r in rs for i in range(b[0] - 1, min(b[1], len(r["throws"])))]
        secs = [r["seconds"][i] for r in rs for i in range(b[0] - 1, min(b[1], len(r["seconds"])))]
        t = f"{statistics.median(throws):.0f}" if throws else "-"
        s = f"{statistics.median(secs):.1f}" if secs else "-"
        cells.append(f"{share * 100:6.1f}% {t:>5} {s:>7}s   ")
        row.append(f"{share * 100:.2f}")
    curve.append(row)
    print(f"{name(b):>7} | " + " | ".join(cells))
ends = {k: statistics.median([r["lastStage"] for r in runs[k]]) for k in skills if runs[k]}
print("median stage a run ends on: " + ", ".join(f"{k} {v:g}" for k, v in ends.items()))
with open(os.path.join(work, "curve.dat"), "w") as f:
    for i, row in enumerate(curve):
        f.write(f"{i} \"{row[0]}\" " + " ".join(row[1:]) + "\n")
PY
gnuplot <<GP
set terminal png size 900,520 font ",11"
set output "$out/difficulty.png"
set title "Share of runs that clear each band of stages"
set ylabel "runs clearing the band (%)"
set xlabel "stages"
set yrange [0:105]
set grid ytics
set key top right
plot "$work/curve.dat" using 1:3:xtic(2) with linespoints lw 2 dt 2 title "reflex (no delay, no error)", \
     "" using 1:4 with linespoints lw 2 title "steady", \
     "" using 1:5 with linespoints lw 2 title "casual", \
     "" using 1:6 with linespoints lw 2 title "novice"
GP
echo "curve: $out/difficulty.png"
