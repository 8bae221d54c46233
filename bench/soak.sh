#!/usr/bin/env bash
# Whole-run figures of the headless autoplay game, from the real binary:
#  1. ten minutes of play (36000 frames), RUNS times: wall and CPU time and peak resident size,
#     medians;
#  2. memory against stages: the peak resident size of a run through 100 stages and of one
#     through 1,000 (the same seeded run, stopped later), and the growth between them;
#  3. one long run of LONG_FRAMES frames, its resident size (VmRSS) sampled every 0.5 s, the
#     runs the bot lost (the scene restarts on stage 1) and the state dumped at exit.
# The default long run is 2243600 frames, about ten hours of play (13 s here): the bot plays on
# through the stages and loses a run now and then, so the dump shows the stage of the run in
# progress at the end. With seed 7 at the time of writing: 4 runs lost (the longest ended on
# stage 1649) and Stage 2405 dumped. bench/SoakBench.cpp has the in-process figures at stages
# 10 and 100 of the first run that gets there.
#
#   bench/soak.sh [BUILD_DIR] [RUNS] [LONG_FRAMES]     (defaults: build/release, 5, 2243600)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
runs=${2:-5}
long=${3:-2243600}
game="$build/splinter"
work=$(mktemp -d /tmp/splinter-soak-XXXXXX)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{v[NR]=$1} END {m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; print m}'; }

echo "== ten minutes of play, $runs runs"
# Wall and CPU time (user + system, every thread) in milliseconds and the peak resident size in
# kB of each run, from the kernel's account of the child (wait4).
python3 - "$runs" "$work" "$game" >"$work/ten.txt" <<'PY'
import os, shutil, subprocess, sys, time
runs, work, game = int(sys.argv[1]), sys.argv[2], sys.argv[3]
for _ in range(runs):
    shutil.rmtree(os.path.join(work, "ten"), ignore_errors=True)
    t0 = time.perf_counter()
    p = subprocess.Popen([game, "--headless", "--autoplay", "--frames", "36000", "--scene", "GameScene", "--seed", "7",
                          "--profile", os.path.join(work, "ten"), "--cache", os.path.join(work, "cache"),
                          "--dump-state", os.path.join(work, "ten.json")],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, use = os.wait4(p.pid, 0)
    print("%.1f %.1f %d" % ((time.perf_counter() - t0) * 1e3, (use.ru_utime + use.ru_stime) * 1e3, use.ru_maxrss))
PY
wall=$(awk '{print $1}' "$work/ten.txt" | median)
cpu=$(awk '{print $2}' "$work/ten.txt" | median)
rss=$(awk '{print $3}' "$work/ten.txt" | median)
echo "wall ms: $(awk '{printf "%s ", $1}' "$work/ten.txt")-> median $wall (target <= 250)"
echo "cpu ms:  $(awk '{printf "%s ", $2}' "$work/ten.txt")-> median $cpu"
echo "peak RSS kB:  $(awk '{printf "%s ", $3}' "$work/ten.txt")-> median $rss = $(awk -v k="$rss" 'BEGIN {printf "%.1f", k / 1024}') MB (target <= 150)"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print('dump: frameCount', d['frameCount'], 'Stage', d['Stage'], 'TotalLevels', d['TotalLevels'], 'HighScore', d['HighScore'])" "$work/ten.json"

echo "== memory against stages (peak resident size of the same run through 100 and 1,000 stages)"
played() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['TotalLevels'])" "$1"; }
"$game" --headless --autoplay --frames 36000 --scene GameScene --seed 7 --profile "$work/probe" --cache "$work/cache" \
  --dump-state "$work/probe.json" >/dev/null 2>&1
per=$(awk -v n="$(played "$work/probe.json")" 'BEGIN {printf "%d", 36000 / n + 1}')
for stages in 100 1000; do
  rm -rf "$work/stages"
  /usr/bin/time -f "%M" -o "$work/peak-$stages.txt" "$game" --headless --autoplay --frames $((stages * per)) \
    --scene GameScene --seed 7 --profile "$work/stages" --cache "$work/cache" --dump-state "$work/stages.json" \
    >/dev/null 2>&1
  echo "$(played "$work/stages.json") stages: peak RSS $(cat "$work/peak-$stages.txt") kB"
done
awk -v a="$(cat "$work/peak-100.txt")" -v b="$(cat "$work/peak-1000.txt")" \
  'BEGIN {printf "growth from 100 to 1,000 stages: %d kB (%.1f%%)\n", b - a, 100 * (b - a) / a}'

echo "== long run, $long frames, VmRSS every 0.5 s"
"$game" --headless --autoplay --frames "$long" --scene GameScene --seed 7 --profile "$work/long" --cache "$work/cache" \
  --dump-state "$work/long.json" >"$work/long.log" 2>&1 &
pid=$!
start=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null; do
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n "$kb" ]] && echo "$((($(date +%s%N) - start) / 1000000)) $kb" >>"$work/rss.txt"
  sleep 0.5
done
wait "$pid"
echo "seconds  VmRSS kB (every 4th sample)"
awk 'NR % 4 == 1 {printf "%7.1f  %s\n", $1 / 1000, $2}' "$work/rss.txt"
awk 'NR == 1 {first = $2} {last = $2; if ($2 > max) max = $2; n = NR} END {printf "samples %d, first %d kB, last %d kB, max %d kB\n", n, first, last, max}' "$work/rss.txt"
lost=$(grep -c "Game over" "$work/long.log" || true)
best=$(sed -n 's/.*Game over at stage \([0-9]*\).*/\1/p' "$work/long.log" | sort -n | tail -1)
echo "runs lost by the bot: $lost (best lost run ended on stage ${best:-none})"
python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print('dump: frameCount', d['frameCount'], 'Stage', d['Stage'], 'TotalLevels', d['TotalLevels'], 'HighScore', d['HighScore'])" "$work/long.json"
