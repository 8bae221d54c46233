#!/usr/bin/env bash
# Soak under the sanitizers, from the home screen as a player starts:
#  1. AddressSanitizer + UndefinedBehaviorSanitizer (the build scripts/test makes): autoplay
#     through at least 200 stages with the gift, reward boxes, boss screens, interstitials, the
#     continue and the game-over view on the way (the bot misses now and then so runs end), and
#     the stand-in ads network failing and filling late; any report or leak fails the run.
#  2. ThreadSanitizer: the threaded tests, then two runs of the binary with mixed --ads settings.
#
#   bench/sanitize.sh [ASAN_BUILD_DIR] [TSAN_BUILD_DIR]   (defaults: build/test, build/tsan)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
asan=${1:-$root/build/test}
tsan=${2:-$root/build/tsan}
jobs=$(nproc)
work=$(mktemp -d /tmp/splinter-sanitize-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$root/scripts/deps.sh"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: 200 stages from the home screen"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DSPLINTER_SANITIZE=ON -DSPLINTER_WERROR=ON >/dev/null
cmake --build "$asan" -j"$jobs" --target splinter >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$(date +%s)
"$asan/splinter" --headless --autoplay --autoplay-miss 0.03 --seed 7 --now 1800000000 --frames 90000 \
  --ads 'fill=0.8,latency=0.5,fail-first=2' --profile "$work/asan" --cache "$work/cache" \
  --dump-state "$work/asan.json" >"$work/asan.log" 2>&1 || {
  tail -40 "$work/asan.log"
  echo "sanitize.sh: the ASan/UBSan run failed (log above)" >&2
  exit 1
}
if grep -E "ERROR: AddressSanitizer|runtime error:|LeakSanitizer" "$work/asan.log"; then
  echo "sanitize.sh: sanitizer report (above)" >&2
  exit 1
fi
python3 - "$work/asan.json" "$work/asan.log" "$work/asan/analytics-events.jsonl" "$(($(date +%s) - start))" <<'PY'
import collections, json, re, sys
d = json.load(open(sys.argv[1]))
log = open(sys.argv[2]).read()
events = collections.Counter(json.loads(line)["name"] for line in open(sys.argv[3]))
count = lambda pattern: len(re.findall(pattern, log))
stages = d["TotalLevels"]
print(f"stages played {stages} in {d['frameCount']} frames, {sys.argv[4]} s; apples {d['Apple']}")
print(f"on the way: gifts {count('You got')}, reward boxes opened {count('Reward boxes open')}, "
      f"boss fights {d['TotalBosses']}, game overs {events['game_over']}, rewarded videos {events['show_rewarded']}, "
      f"interstitials {events['show_interstitial']}, home visits {count('Scene .HomeScene. loaded')}")
if stages < 200:
    sys.exit(f"sanitize.sh: only {stages} stages played (want 200)")
print("no sanitizer report, no leak")
PY

echo "== ThreadSanitizer"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPLINTER_TSAN=ON >/dev/null
cmake --build "$tsan" -j"$jobs" --target splinter splinter_tests >/dev/null
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$tsan/splinter_tests" --gtest_brief=1 \
  --gtest_filter='HouseAds*:ServiceThread*:AdController*:Pacing*:StageAdvance*:AnalyticsReadiness*:RasterAhead*:TextureCache*:RasterCache*:BackgroundTask*:BackKey*'
for ads in 'fill=0.5,latency=0.2,fail-first=3' 'reward=after,latency=0,fill=1'; do
  "$tsan/splinter" --headless --autoplay --autoplay-miss 0.03 --seed 3 --frames 20000 --ads "$ads" \
    --profile "$work/tsan-$ads" --cache "$work/cache" >"$work/tsan.log" 2>&1 || {
    tail -40 "$work/tsan.log"
    echo "sanitize.sh: the TSan run with --ads $ads failed" >&2
    exit 1
  }
  if grep -q "WARNING: ThreadSanitizer" "$work/tsan.log"; then
    grep -A30 "WARNING: ThreadSanitizer" "$work/tsan.log" | head -60
    exit 1
  fi
  echo "binary with --ads $ads: no ThreadSanitizer warning"
done
