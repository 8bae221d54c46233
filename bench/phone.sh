#!/usr/bin/env bash
# The browser build measured as the web measures a page on a phone. Builds nothing: serves
# build/web/ on loopback with its .gz copies (as a static host serving pre-compressed files
# does) and prints
#   - Lighthouse's phone-profile scores and times (lighthouse@12.2.3 from npm, installed once
#     into a cache folder, run on Debian's chromium: a 1.6 Mbit/s, 150 ms network, CPU 4x slower);
#   - seconds from navigation to window.splinter.ready on a first visit at 200 KB/s + 150 ms and
#     at 1.1 MB/s + 60 ms, CPU 4x slower, and on the second visit (from the kept files);
#   - the bytes downloaded (as sent, gzipped) before the home screen is interactive;
#   - the worst and 95th-percentile frame of 30 s of autoplay at 4x CPU, a first visit;
#   - the CPU of all of Chromium's processes per frame of autoplay beside the bare SDL page
#     drawing as many sprites (WebGL draw calls counted in the game's frames) on a canvas of the
#     same size, in one browser, taking turns.
#   bench/phone.sh [--no-lighthouse]      (run scripts/web --build-only first)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
page=$root/build/web
[ -f "$page/splinter.wasm" ] || { echo "bench/phone.sh: no build in $page (scripts/web --build-only)" >&2; exit 2; }
lighthouse=1
[ "${1:-}" = --no-lighthouse ] && lighthouse=0

version=12.2.3
tools=${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/splinter-lighthouse/$version
if ((lighthouse)) && [ ! -x "$tools/node_modules/.bin/lighthouse" ]; then
  if ! command -v npm >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
  fi
  mkdir -p "$tools"
  npm install --no-audit --no-fund --prefix "$tools" "lighthouse@$version" >/dev/null
fi
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"  # Chromium's sandbox refuses to run as root

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
exec python3 - "$root/tools/web" "$page" "$lighthouse" "$tools" "$sandbox" "$scratch" <<'PY'
import json, os, subprocess, sys
sys.path.insert(0, sys.argv[1])
import chromium_driver as d
page, lighthouse, tools, sandbox, scratch = sys.argv[2], sys.argv[3] == "1", sys.argv[4], sys.argv[5], sys.argv[6]
server, base = d.serve(page, compressed=True)
rows = []


def row(what, figure, target):
    rows.append((what, figure, target))
    print(f"{what:<62} {figure:<26} {target}", flush=True)


if lighthouse:
    report = os.path.join(scratch, "lighthouse.json")
    flags = f"--headless=new {sandbox} --enable-unsafe-swiftshader --use-angle=swiftshader --ignore-gpu-blocklist"
    subprocess.run([os.path.join(tools, "node_modules", ".bin", "lighthouse"), base + "/", "--quiet",
                    "--only-categories=performance,accessibility,best-practices", "--output=json",
                    f"--output-path={report}", f"--chrome-flags={flags}"],
                   env={**os.environ, "CHROME_PATH": d.shutil.which("chromium") or ""}, check=True)
    with open(report) as f:
        result = json.load(f)
    # A run Lighthouse could not finish (the page too slow for its time limits, say) has no score:
    # the row says why instead of a figure.
    problem = (result.get("runtimeError") or {}).get("code") or "no figure"

    def figure(value, form):
        return form.format(value) if value is not None else problem

    for key, target in (("performance", ">= 0.95"), ("accessibility", "1.0"), ("best-practices", "1.0")):
        row(f"Lighthouse {key}", figure(result["categories"][key]["score"], "{:.2f}"), target)
    audits = result["audits"]
    seconds = lambda audit: None if audits[audit].get("numericValue") is None else audits[audit]["numericValue"] / 1000
    row("Lighthouse time to interactive", figure(seconds("interactive"), "{:.1f} s"), "<= 5 s")
    row("Lighthouse total blocking time", figure(audits["total-blocking-time"].get("numericValue"), "{:.0f} ms"),
        "<= 200 ms")
    row("Lighthouse largest contentful paint", figure(seconds("largest-contentful-paint"), "{:.1f} s"), "")
    for audit in ("interactive", "total-blocking-time", "largest-contentful-paint"):
        if audits[audit].get("errorMessage"):
            print(f"  {audit}: {audits[audit]['errorMessage']}")
    failed = [a["id"] for a in audits.values() if a.get("score") is not None and a["score"] < 1
              and a.get("scoreDisplayMode") == "binary"]
    if failed:
        print("  audits not passed: " + ", ".join(sorted(failed)))


def throttle(browser, kbytes_per_s, latency_ms, cpu=4):
    browser.call("Network.enable")
    if kbytes_per_s:
        browser.call("Network.emulateNetworkConditions", {
            "offline": False, "latency": latency_ms, "downloadThroughput": kbytes_per_s * 1000,
            "uploadThroughput": kbytes_per_s * 1000})
    browser.call("Emulation.setCPUThrottlingRate", {"rate": cpu})


DOWNLOADED = """(() => [performance.getEntriesByType('navigation')[0]].concat(performance.getEntriesByType('resource'))
  .reduce((sum, e) => sum + (e.transferSize || 0), 0))()"""
SETTLED = """navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && !r.installing && !r.waiting
  && r.active.state === 'activated'))"""

for label, rate, latency in (("200 KB/s + 150 ms", 200, 150), ("1.1 MB/s + 60 ms", 1100, 60)):
    with d.Chromium() as browser:
        throttle(browser, rate, latency)
        browser.navigate(base + "/", timeout=120)
        browser.wait_for("window.splinter.ready", timeout=120)
        first = browser.evaluate("window.splinter.firstFrameMs") / 1000
        sent = browser.evaluate(DOWNLOADED)
        browser.wait_for(SETTLED, timeout=180, interval=0.5)
        browser.navigate(base + "/", timeout=60)
        browser.wait_for("window.splinter.ready", timeout=60)
        second = browser.evaluate("window.splinter.firstFrameMs") / 1000
    row(f"navigation to ready, first visit, {label}, CPU 4x", f"{first:.2f} s",
        "<= 5 s" if rate == 200 else "<= 2.5 s")
    row(f"navigation to ready, second visit, {label}, CPU 4x", f"{second:.2f} s", "<= 1 s")
    if rate == 200:
        row("downloaded before the home screen is interactive (gzip)", f"{sent / 1000:.0f} KB", "<= 800 KB")
site = sum(os.path.getsize(os.path.join(page, n)) for n in os.listdir(page) if n.endswith(".gz")) + \
    sum(os.path.getsize(os.path.join(page, n)) for n in os.listdir(page) if n.endswith((".png", ".opus", ".woff2")))
row("whole site, gzipped", f"{site / 1e6:.2f} MB", "<= 5 MB")

# 30 s of autoplay at 4x CPU on a first visit (nothing kept: every picture made on the way).
with d.Chromium() as browser:
    throttle(browser, 0, 0)
    browser.navigate(base + "/?scene=GameScene&seed=3&autoplay", timeout=60)
    browser.wait_for("window.splinter.ready", timeout=60)
    browser.evaluate("window.splinter.resetFrameTimes()")
    browser.pump(30)
    work = sorted(browser.evaluate("window.splinter.frameWork()"))
row("worst frame, 30 s of autoplay, CPU 4x", f"{work[-1]:.1f} ms", "<= 50 ms")
row("95th-percentile frame, 30 s of autoplay, CPU 4x", f"{work[int(0.95 * len(work))]:.1f} ms", "<= 17 ms")

# Whole-browser CPU a frame: the game's autoplay and the bare page, taking turns in one browser.
COUNT_DRAWS = """(() => {
  window.drawCalls = 0; window.frames = 0;
  for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
    if (!proto) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const original = proto[name];
      proto[name] = function () { window.drawCalls++; return original.apply(this, arguments); };
    }
  }
  const tick = () => { window.frames++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
})();"""


def cpu_per_frame(browser, url, seconds=10):
    browser.navigate(url, timeout=60)
    browser.wait_for("window.frames > 60", timeout=60)
    browser.pump(2)
    cpu0, frames0, draws0 = browser.cpu_seconds(), browser.evaluate("window.frames"), browser.evaluate("window.drawCalls")
    browser.pump(seconds)
    cpu1, frames1, draws1 = browser.cpu_seconds(), browser.evaluate("window.frames"), browser.evaluate("window.drawCalls")
    return (cpu1 - cpu0) * 1000 / (frames1 - frames0), (draws1 - draws0) / (frames1 - frames0)


with d.Chromium() as browser:
    browser.before_page_scripts(COUNT_DRAWS)
    browser.navigate(base + "/?scene=GameScene&seed=3&autoplay", timeout=60)  # pictures made and kept
    browser.wait_for("window.splinter.ready", timeout=60)
    browser.pump(5)
    game, bare, draws = [], [], []
    for _ in range(2):
        ms, n = cpu_per_frame(browser, base + "/?scene=GameScene&seed=3&autoplay")
        game.append(ms)
        draws.append(n)
        sprites = max(1, round(sum(draws) / len(draws)))
        bare.append(cpu_per_frame(browser, base + f"/bare/?sprites={sprites}")[0])
g, b = sum(game) / len(game), sum(bare) / len(bare)
row("whole-browser CPU a frame, autoplay", f"{g:.2f} ms ({sum(draws) / len(draws):.0f} draws)", "")
row(f"whole-browser CPU a frame, bare SDL page, {sprites} sprites", f"{b:.2f} ms", "")
row("  ratio", f"{g / b:.2f}", "<= 1.5")
server.shutdown()

print("\n| what | figure | target |\n|---|---|---|")
for what, figure, target in rows:
    print(f"| {what.strip()} | {figure} | {target} |")
PY
