#!/usr/bin/env bash
# Headless launch (`--frames 1`, the whole process) with every fsync and fdatasync made slower, as
# slow phone or laptop storage is, against the same launch without: on an existing profile and on
# a new one, interleaved round by round, medians of RUNS.
#
#   bench/slowsync.sh [BUILD_DIR] [RUNS] [DELAY_MS]      (defaults: build/release, 15, 30)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
runs=${2:-15}
delay=${3:-30}

work=$(mktemp -d /tmp/splinter-slowsync-XXXXXX)
trap 'rm -rf "$work"' EXIT

cat > "$work/slowsync.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>
/* Every sync waits $SLOW_SYNC_MS longer, then syncs. */
static void Wait(void) {
  const char* ms = getenv("SLOW_SYNC_MS");
  const long n = ms ? atol(ms) : 30;
  struct timespec t = {n / 1000, (n % 1000) * 1000000L};
  nanosleep(&t, 0);
}
int fsync(int fd) {
  static int (*real)(int) = 0;
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  Wait();
  return real(fd);
}
int fdatasync(int fd) {
  static int (*real)(int) = 0;
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  Wait();
  return real(fd);
}
C
gcc -O2 -shared -fPIC "$work/slowsync.c" -o "$work/slowsync.so" -ldl

game="$build/splinter --headless --frames 1 --cache $work/cache --log-level error"
$game --profile "$work/existing" >/dev/null 2>&1  # the existing profile, and the picture cache

median() { sort -n | awk '{v[NR]=$1} END {m=(NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2; printf "%.1f", m}'; }
# Prints the wall milliseconds of one launch; $1 is "slow" or "plain", $2 the profile folder.
launch() {
  local preload=""
  [[ $1 == slow ]] && preload="$work/slowsync.so"
  local start end
  start=$(date +%s%N)
  LD_PRELOAD=$preload SLOW_SYNC_MS=$delay $game --profile "$2" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", (b - a) / 1e6}'
}

declare -A times
for ((i = 0; i < runs; i++)); do
  for kind in plain slow; do
    times[$kind-existing]+="$(launch $kind "$work/existing") "
    rm -rf "$work/new"
    times[$kind-new]+="$(launch $kind "$work/new") "
  done
done

echo "headless launch, --frames 1, whole process; medians of $runs; syncs ${delay} ms slower in 'slow'"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for profile in existing new; do
  plain=$(tr ' ' '\n' <<<"${times[plain-$profile]}" | grep . | median)
  slow=$(tr ' ' '\n' <<<"${times[slow-$profile]}" | grep . | median)
  printf '%-9s profile: %7s ms plain, %7s ms with slow syncs: %s x (target <= 1.2)\n' "$profile" "$plain" "$slow" \
    "$(awk -v s="$slow" -v p="$plain" 'BEGIN {printf "%.2f", s / p}')"
done
