#!/usr/bin/env bash
# The performance report: one run of the benchmarks, every figure beside its anchor measured in
# the same run, with its target and the machine's load, printed as a markdown table at the end.
#   - the busiest play moments (seed 7's autoplay) against a bare Box2D 2.4 program stepping the
#     same bodies (splinter_bench BusiestFrames), the idle play frame and ten minutes in-process
#     against commit 0c0cc47's figures;
#   - the off-screen frame against SDL's own software renderer, and the default drawing threads
#     against one thread, alone and beside one spinning thread per core (interleaved);
#   - launch against a bare SDL start (bench/launch.sh);
#   - ten minutes of headless play and peak memory (bench/soak.sh);
#   - when build/web/ holds a build, the phone figures (bench/phone.sh, a few minutes).
# About 5 minutes without the phone figures, 10 with them.
#
#   bench/report.sh [BUILD_DIR] [--no-phone]      (default build/release, a Release build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=""
phone=1
for arg in "$@"; do
  case "$arg" in
    --no-phone) phone=0 ;;
    -*) echo "usage: bench/report.sh [BUILD_DIR] [--no-phone]" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done
build=$(realpath "${build:-$root/build/release}")
for tool in splinter splinter_bench; do
  [[ -x "$build/$tool" ]] || { echo "bench/report.sh: no $build/$tool (cmake --build $build --target $tool)" >&2; exit 2; }
done
[[ -f "$root/build/web/splinter.wasm" ]] || phone=0

work=$(mktemp -d /tmp/splinter-report-XXXXXX)
trap 'rm -rf "$work"' EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }
started=$(date -u '+%Y-%m-%d %H:%M UTC')
echo "load before: $(load)" >"$work/load.txt"

step() { echo "== $* ($(date -u +%H:%M:%S), load $(load))" >&2; }

step "benchmarks, interleaved"
filter='BM_BusiestFrames|BM_IdlePlayFrame|BM_TenMinutesOfPlay'
filter+='|BM_RenderFrame/sprites:200/particles:300/turned:1/threads:(0|1)/'
filter+='|BM_RenderFrameBusyMachine/sprites:200/particles:300/turned:1/threads:(0|1)/'
filter+='|BM_SdlSoftwareRendererFrame/sprites:200/particles:300/turned:1/'
(cd "$work" && "$build/splinter_bench" --benchmark_filter="$filter" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json >"$work/bench.log" 2>&1)
echo "load after the benchmarks: $(load)" >>"$work/load.txt"

step "launch (bench/launch.sh, 9 runs)"
"$root/bench/launch.sh" "$build" 9 >"$work/launch.txt" 2>&1
echo "load after the launches: $(load)" >>"$work/load.txt"

step "ten minutes of play and memory (bench/soak.sh, 7 runs)"
"$root/bench/soak.sh" "$build" 7 360000 >"$work/soak.txt" 2>&1
echo "load after the soak: $(load)" >>"$work/load.txt"

if ((phone)); then
  step "phone figures (bench/phone.sh)"
  "$root/bench/phone.sh" >"$work/phone.txt" 2>&1 || echo "bench/phone.sh failed: its figures are left out" >&2
  echo "load after the phone figures: $(load)" >>"$work/load.txt"
fi

python3 - "$work" "$started" "$phone" "$(nproc)" <<'PY'
import json, os, re, statistics, sys

work, started, phone, cores = sys.argv[1], sys.argv[2], sys.argv[3] == "1", sys.argv[4]
rows = []


def row(what, figure, anchor, ratio, target, command):
    rows.append((what, figure, anchor, ratio, target, command))


def fmt(v, digits=2):
    return "n/a" if v is None else f"{v:.{digits}f}"


def within(ratio, limit):
    return "" if ratio is None else (" (met)" if ratio <= limit else " (not met)")


bench = json.load(open(os.path.join(work, "bench.json")))["benchmarks"]


def find(prefix, aggregate=None):
    for b in bench:
        if b["name"].startswith(prefix) and b.get("aggregate_name") == aggregate and not b.get("error_occurred"):
            return b
    return None


moments = {0: "the stage-10 boss shatter (91 frames)", 1: "the 5 s before the stage-46 log bursts",
           2: "the first reward-box screen (2 s)"}
targets = {0: 1.5, 1: 1.5, 2: None}
for m, what in moments.items():
    b = find(f"BM_BusiestFrames/moment:{m}/")
    if not b:
        row(f"busiest real frame: {what}", "missing", "", "", "", "")
        continue
    t = targets[m]
    row(f"busiest real frame: {what}, CPU a frame",
        f"{b['frame_cpu_us']:.2f} µs (Box2D's step in it {b['box2d_us']:.2f} µs)",
        f"bare Box2D 2.4 stepping the same bodies, {b['bare_us']:.2f} µs", fmt(b["ratio"]) + (within(b["ratio"], t) if t else ""),
        f"≤ {t}" if t else "none (widgets and tweens, nothing awake to step)",
        "`splinter_bench --benchmark_filter=BusiestFrames`")

idle = find("BM_IdlePlayFrame")
if idle:
    row("idle play frame, CPU", f"{idle['cpu_time']:.2f} µs", f"0c0cc47's figure, {idle['cpu_time'] / idle['vs_0c0cc47']:.2f} µs",
        fmt(idle["vs_0c0cc47"]), "≤ 2 µs, and ≤ 1 against 0c0cc47", "`--benchmark_filter='IdlePlayFrame|TenMinutesOfPlay'`")
ten = find("BM_TenMinutesOfPlay")
if ten:
    row("ten minutes of autoplay in-process, CPU", f"{ten['cpu_time']:.0f} ms", f"0c0cc47's figure, {ten['cpu_time'] / ten['vs_0c0cc47']:.0f} ms",
        fmt(ten["vs_0c0cc47"]), "≤ 1 against 0c0cc47", "same")


def render(family, threads):
    return find(f"{family}/sprites:200/particles:300/turned:1/threads:{threads}/", "median")


def cv(b):
    # The spread of a median's repetitions, as their coefficient of variation.
    c = find(b["run_name"], "cv") if b else None
    return f", cv {c['real_time'] * 100:.0f}%" if c else ""


one, default = render("BM_RenderFrame", 1), render("BM_RenderFrame", 0)
sdl = find("BM_SdlSoftwareRendererFrame/sprites:200/particles:300/turned:1/", "median")
command = "`--benchmark_filter='(RenderFrame|RenderFrameBusyMachine)/.*threads:(0|1)/|SdlSoftware' --benchmark_enable_random_interleaving=true`"
if one and sdl:
    r = one["real_time"] / sdl["real_time"]
    row("off-screen frame, 200 turned sprites, 300 particles, text, one thread", f"{one['real_time']:.3f} ms{cv(one)}",
        f"SDL's software renderer, same draw list, {sdl['real_time']:.2f} ms{cv(sdl)}", fmt(r, 3) + within(r, 0.5), "≤ 0.5", command)
if one and default:
    r = default["real_time"] / one["real_time"]
    row("same frame, default threads", f"{default['real_time']:.3f} ms{cv(default)} (CPU {default.get('cpu_ms', 0):.2f} ms)",
        f"one thread, {one['real_time']:.3f} ms (CPU {one.get('cpu_ms', 0):.2f} ms)", fmt(r), "", "same")
busy1, busy0 = render("BM_RenderFrameBusyMachine", 1), render("BM_RenderFrameBusyMachine", 0)
if busy1 and busy0:
    r = busy0["real_time"] / busy1["real_time"]
    row(f"same frame, default threads, beside {cores} spinning threads", f"{busy0['real_time']:.3f} ms{cv(busy0)}",
        f"one thread beside them, {busy1['real_time']:.3f} ms{cv(busy1)}", fmt(r) + within(r, 1.05), "≤ 1.05", "same")

launch = open(os.path.join(work, "launch.txt")).read()


def grab(pattern, text, group=1):
    m = re.search(pattern, text, re.M)
    return float(m.group(group)) if m else None


walls = [float(w) for w in re.findall(r"^wall ([\d.]+) ms", launch, re.M)]
cpus = [float(c) for c in re.findall(r"cpu ([\d.]+) ms  cpu/wall", launch, re.M)]
if len(walls) >= 5:
    probe, filled, empty, bare, headless = walls[:5]
    r = headless / bare
    row("headless launch, `--frames 1`, whole process", f"{headless:.1f} ms", f"bare SDL start on the dummy video driver, {bare:.1f} ms",
        fmt(r) + within(r, 3), "≤ 3", "`bench/launch.sh build/release 9`")
    r = cpus[4] / headless
    row("headless launch, CPU time", f"{cpus[4]:.1f} ms", f"its own wall time, {headless:.1f} ms", fmt(r) + within(r, 1.3), "≤ 1.3", "same")
p = grab(r"^probe  first present: ([\d.]+)", launch)
g = grab(r"^game .*first present: ([\d.]+)$", launch)
c = grab(r"first present with empty caches \(first launch\): ([\d.]+)", launch)
if p and g:
    row("windowed launch to first present, caches filled", f"{g:.1f} ms", f"bare SDL window program, {p:.1f} ms",
        fmt(g / p) + within(g / p, 1.5), "≤ 1.5", "same")
if p and c:
    row("windowed launch to first present, caches empty", f"{c:.1f} ms", f"same, {p:.1f} ms", fmt(c / p) + within(c / p, 2), "≤ 2", "same")

soak = open(os.path.join(work, "soak.txt")).read()
wall = grab(r"^wall ms: .*-> median ([\d.]+)", soak)
cpu = grab(r"^cpu ms: .*-> median ([\d.]+)", soak)
rss = grab(r"^peak RSS kB: .*-> median (\d+)", soak)
if wall and cpu:
    row("ten minutes of autoplay, the binary (`--headless --autoplay --frames 36000 --seed 7`), wall",
        f"{wall / 1000:.3f} s", f"its CPU time (every thread), {cpu / 1000:.3f} s", fmt(wall / cpu),
        "≤ 0.25 s" + (" (met)" if wall <= 250 else " (not met)"), "`bench/soak.sh build/release 7`")
if rss:
    row("peak memory of those ten minutes", f"{rss / 1024:.1f} MiB", "target 150 MiB", fmt(rss / 1024 / 150), "≤ 150 MiB", "same")
m = re.findall(r"^(\d+) stages: peak RSS (\d+) kB", soak, re.M)
if len(m) == 2:
    (s1, k1), (s2, k2) = m
    row(f"peak memory through {s2} stages", f"{int(k2) / 1024:.1f} MiB", f"through {s1} stages, {int(k1) / 1024:.1f} MiB",
        fmt(int(k2) / int(k1)), "flat", "same")

if phone:
    text = open(os.path.join(work, "phone.txt")).read() if os.path.exists(os.path.join(work, "phone.txt")) else ""
    last = ""
    for line in text.splitlines():
        # bench/phone.sh's rows: what, figure and target in columns apart by two spaces or more.
        parts = re.split(r"\s{2,}", line.strip())
        if len(parts) in (2, 3) and re.match(r"[\d.]", parts[1]) and not line.startswith("["):
            what = f"{last}, the ratio" if parts[0] == "ratio" else parts[0]
            if not line.startswith(" "):  # indented rows belong to the row above them
                last = parts[0]
            row(f"phone: {what}", parts[1], "", "", parts[2] if len(parts) == 3 else "", "`bench/phone.sh`")

loads = open(os.path.join(work, "load.txt")).read().strip().splitlines()
print()
print(f"One run of `bench/report.sh` on {started}, Release build, {cores} cores. Load average (1, 5, 15 min), "
      + "; ".join(loads) + ". Each figure's anchor comes from the same run, interleaved with it where the "
      "command says so; figures are medians.")
print()
print("| measure | figure | anchor | ratio | target | command |")
print("|---|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(x.replace("|", "\\|") if not x.startswith("`") else x.replace("|", "\\|") for x in r) + " |")
PY
