#!/usr/bin/env python3
"""Plays the browser build in headless Chromium and checks what a player would see.

    tools/web/web_test.py [build/web [DESKTOP_SPLINTER]]

Runs the check of the toolchain's standard-library stand-ins under node, serves the page on
127.0.0.1, then: the home screen appears (not blank, the title and the play button drawn), ten
touches on the play scene score, hiding the page pauses the game and showing it resumes it,
Escape is the back key (twice quits to the end screen, whose button plays again), a preset apple count survives a
reload, apples credited just before the tab closes or the page reloads are kept, a damaged
stored profile is moved aside, a bad parameter shows its message; on a phone (touch, pixel
ratio 3) the canvas is sharp and letterboxed, audio starts with the first touch, the rate link
opens a new tab, zoom is allowed, a favicon is served, a touch plays, the screen is kept awake
while playing and a phone held sideways is asked to turn upright; without WebGL or WebAssembly
the page says so. The home screen works while the play scene's art is held back, PLAY waits for
it and then plays, and art or code that never comes is retried and named. The home screen runs
without the second module of the code (held back) and a call into it before it came fetches it
at once. The page is installable (Chromium's own check), a reload with the network gone plays with the profile kept, and a new
build replaces code and data together. A first launch is played with touches from the home
screen (gift, fail, continue with a video), paced by the game's frames. The player journeys (journeys.py) play their scripts
in the page, a few browsers at once: first launch to the gift, a failed run, the continue with a
video, the second fail, the game-over view and home; a boss with its level-up; three keys and the
reward boxes; the shop; the settings across a reload; the back key twice to the page's end screen.
Each checks the states passed through, the dump, the profile stored in IndexedDB (read with SQL)
and its screenshots against tests/web/journeys/, and that the desktop binary plays the same
script to the same dump. Seed 7 autoplay for 2,400 frames dumps the same as the desktop binary
(DESKTOP_SPLINTER, by default build/clang/splinter beside the page), and a session recorded in
the page with ?record replays on the desktop to the page's dump.
Ends with "N passed, N failed".
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_driver as driver  # noqa: E402
import deferred_functions  # noqa: E402
import journeys  # noqa: E402
from readers import desktop_dump, differences, read_png  # noqa: E402


def region(rows, width, height, x0, y0, x1, y1, step=3):
    """Pixels of a box given in fractions of the picture."""
    return [rows[y][x] for y in range(int(y0 * height), int(y1 * height), step)
            for x in range(int(x0 * width), int(x1 * width), step)]


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"ok   {name}")
        else:
            self.failed += 1
            print(f"FAIL {name} {detail}")


# The stored profile's record in IndexedDB, in the layout the page keeps it.
PROFILE_DB = "'/profile'"
PROFILE_FILE = "/profile/splinter/prefs.db"


def store_garbage_profile(browser):
    """Replaces the stored profile with bytes that are no database (and drops its journal)."""
    browser.evaluate("""new Promise((resolve, reject) => {
      const open = indexedDB.open(%s, 21);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        const garbage = new TextEncoder().encode('this is not a database '.repeat(200));
        store.put({timestamp: new Date(), mode: 0o100666, contents: garbage}, '%s');
        store.delete('%s-wal');
        store.delete('%s-shm');
        tx.oncomplete = () => { open.result.close(); resolve(true); };
        tx.onerror = () => reject(tx.error);
      };
    })""" % (PROFILE_DB, PROFILE_FILE, PROFILE_FILE, PROFILE_FILE))


def check_profile_durability(checks, browser, base):
    # Apples credited by the gift survive the tab being closed, or the page reloaded, the
    # moment they are credited.
    for day, leaving in enumerate(("the tab closes", "the page reloads"), start=1):
        # A day later each time, so the gift is ready again.
        now = int(time.time()) + day * 86400
        browser.navigate(base + f"/?seed=3&now={now}&pref=Player%27s%20Apple%3D5")
        browser.wait_for("window.splinter.ready", timeout=60)
        browser.evaluate("window.splinter.profileSaved()")
        browser.pump(0.5)
        browser.tap(0.115, 0.146)  # the gift
        credited = browser.wait_for(
            "(() => { const a = window.splinter.dumpState().Apple; return a > 5 ? a : 0; })()",
            timeout=10, interval=0.005)
        if leaving == "the tab closes":
            browser.close_tab_and_reopen()
        browser.navigate(base + "/")
        browser.wait_for("window.splinter.ready", timeout=60)
        apples = (browser.evaluate("window.splinter.dumpState()") or {}).get("Apple")
        checks.check(f"apples credited just before {leaving} are kept", apples == credited,
                     f"credited {credited}, after {apples}")

    # A damaged stored profile is moved aside: the page plays on a fresh one and says so. The
    # garbage is stored from a page of the same site that does not run the game.
    browser.navigate(base + "/bare/")
    store_garbage_profile(browser)
    browser.console.clear()
    browser.navigate(base + "/")
    browser.wait_for("window.splinter.ready", timeout=60)
    browser.pump(0.5)
    said = [text for _, text in browser.console if "is damaged" in text and "fresh profile" in text]
    state = browser.evaluate("window.splinter.dumpState()") or {}
    kept = browser.evaluate("FS.readdir('/profile/splinter').filter((n) => n.includes('.damaged-')).length")
    checks.check("a damaged stored profile is moved aside and the page plays on a fresh one",
                 len(said) == 1 and state.get("Apple") == 0 and kept >= 1,
                 f"console {said!r}, Apple {state.get('Apple')}, moved-aside files {kept}")
    browser.evaluate("window.splinter.profileSaved()")
    browser.navigate(base + "/")
    browser.wait_for("window.splinter.ready", timeout=60)
    again = [text for _, text in browser.console if "is damaged" in text]
    checks.check("the fresh profile is stored in place of the damaged one", len(again) == 1, repr(again))


WORKER_SETTLED = """(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  if (!registration || registration.installing || registration.waiting || !registration.active) return null;
  return registration.active.state === 'activated' && (await caches.keys()).join(' ');
})()"""


def loaded_versions(browser):
    """The versions the page asked for its game files with (the ?v= of each)."""
    return sorted(set(browser.evaluate(
        "performance.getEntriesByType('resource').map((e) => new URL(e.name))"
        ".filter((u) => /splinter\\.(js|wasm|data)$/.test(u.pathname)).map((u) => u.searchParams.get('v'))")))


def restamp(site, marker):
    """Makes the site in SITE a new build: its code and data both changed, stamped afresh."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(site, "splinter.js"), "a", encoding="utf-8") as f:
        f.write(f"\nwindow.splinterBuild = '{marker}';\n")
    with open(os.path.join(site, "splinter.data"), "ab") as f:
        f.write(marker.encode())  # past the last file's bytes: read by nothing
    shutil.copy(os.path.join(here, "..", "..", "web", "index.html"), os.path.join(site, "index.html"))
    return subprocess.run([sys.executable, os.path.join(here, "stamp_site.py"), site,
                           os.path.join(here, "..", "..", "web", "sw.js")],
                          capture_output=True, text=True, check=True).stdout.strip()


SCENE = "(() => { const s = window.splinter.dumpState().scene; return s === 'GameScene' ? s : null; })()"


# Each width the loading bar takes before the game is ready, in percent, in order.
BAR_WIDTHS = """window.barWidths = [];
new MutationObserver(() => {
  const fill = document.querySelector('#bar > div');
  if (!fill || (window.splinter && window.splinter.ready)) return;
  const width = parseFloat(fill.style.width);
  if (!isNaN(width) && width !== window.barWidths[window.barWidths.length - 1]) window.barWidths.push(width);
}).observe(document, {attributes: true, attributeFilter: ['style'], subtree: true});"""


def play_once_released(browser):
    """Waits for the play scene after its held files were let through, throws a few knives and
    returns the scene and the state."""
    try:
        scene = browser.wait_for(SCENE, timeout=30)
    except driver.DriverError:
        scene = browser.evaluate("window.splinter.dumpState().scene")
    browser.pump(1.5)
    for _ in range(6):
        browser.tap(0.5, 0.8)
        browser.pump(0.45)
    return scene, browser.evaluate("window.splinter.dumpState()") or {}


def check_start_in_stages(checks, base):
    # After the download the game starts in stages, the page getting control between them, and
    # the loading bar's second half follows them to the end before the first frame.
    with driver.Chromium() as browser:
        browser.before_page_scripts(BAR_WIDTHS)
        browser.navigate(base + "/?seed=3")
        browser.wait_for("window.splinter.ready", timeout=60)
        widths = browser.evaluate("window.barWidths")
        stages = [w for w in widths if w > 50]
        checks.check("the loading bar moves with each stage of the start, up to full before the first frame",
                     len(stages) >= 5 and stages == sorted(stages) and stages[-1] == 100, f"widths {widths}")


def check_split_download(checks, base):
    # The play scene's art is held back on its way: the home screen works without it, PLAY waits
    # for it with the loading bar, then plays. Where it never comes the page says which. No
    # service worker here: it would fetch the art on its own.
    no_worker = "delete Navigator.prototype.serviceWorker;"
    with driver.Chromium() as browser:
        browser.before_page_scripts(no_worker)
        held = []
        browser.handlers["Fetch.requestPaused"] = lambda params: held.append(params["requestId"])
        browser.call("Fetch.enable", {"patterns": [{"urlPattern": "*splinter-play.data*"}]})
        browser.navigate(base + "/?seed=3")
        browser.wait_for("window.splinter.ready", timeout=60)
        browser.pump(0.5)
        # The load starts once the fade to the play scene has run, which takes longer on a slow
        # or busy machine: wait for the bar rather than a fixed time. A press that lands while the
        # home screen is still coming in does nothing, so press again, as a player would.
        bar = "getComputedStyle(document.getElementById('loading')).display === 'block'"
        for _ in range(5):
            browser.tap(0.5, 0.745)  # PLAY
            try:
                browser.wait_for(bar, timeout=5)
                break
            except driver.DriverError:
                pass
        waiting = (browser.evaluate("window.splinter.dumpState().scene"),
                   browser.evaluate("getComputedStyle(document.getElementById('loading')).display"), len(held))
        for request in held:
            browser.send("Fetch.continueRequest", {"requestId": request})
        scene, state = play_once_released(browser)
        unmade = [text for _, text in browser.console if "sprite \"" in text]
        checks.check("PLAY waits for the play scene's art behind the loading bar, then plays",
                     waiting == ("HomeScene", "block", 1) and scene == "GameScene"
                     and state.get("score", 0) > 0 and not unmade,
                     f"while held {waiting}, then {scene}, score {state.get('score')}, {unmade!r}")

    for what, named, piece in (("art", "pictures", "splinter-play.data"), ("code", "code", "splinter.deferred.wasm")):
        with driver.Chromium() as browser:
            browser.before_page_scripts(no_worker)
            asked = []

            def refuse(params):
                asked.append(params["requestId"])
                browser.send("Fetch.failRequest", {"requestId": params["requestId"], "errorReason": "ConnectionFailed"})
            browser.handlers["Fetch.requestPaused"] = refuse
            browser.call("Fetch.enable", {"patterns": [{"urlPattern": f"*{piece}*"}]})
            browser.navigate(base + "/?seed=3")
            browser.wait_for("window.splinter.ready", timeout=60)
            said = browser.wait_for("getComputedStyle(note).display === 'block' && note.textContent", timeout=30)
            browser.tap(0.39, 0.797)
            shop = browser.wait_for("window.splinter.dumpState().panels.shopUIParent", timeout=5)
            checks.check(f"{what} that never comes is asked for again, the page says which and the home screen "
                         "works without it (its shop opens)",
                         said and f"'s {named} ({piece})" in said and len(asked) >= 2 and shop,
                         f"{said!r} after {len(asked)} tries, shop {shop}")

def check_split_code(checks, base):
    # The home screen runs on the first module of the code alone: a tour of its panels, the back
    # key and PLAY, with the second module held back, calls nothing of it. PLAY waits for it; a
    # call into it before it came (the recording's export is in it) fetches it there and then.
    no_worker = "delete Navigator.prototype.serviceWorker;"
    # The page's own fetch of it waits until released; a call that needs it at once asks with a
    # request of its own, which goes through (holding it would stop the page).
    hold = """window.splinterHeld = [];
    (function () {
      const fetchNow = window.fetch;
      window.fetch = function (input, init) {
        if (!String(input).includes('splinter.deferred.wasm')) return fetchNow(input, init);
        return new Promise((resolve) => window.splinterHeld.push(() => resolve(fetchNow(input, init))));
      };
    })();"""
    with driver.Chromium() as browser:
        browser.before_page_scripts(no_worker + hold + "window.splinterFiles = %s;" % json.dumps({"/tour.txt": deferred_functions.TOUR}))
        browser.navigate(base + "/?script=/tour.txt")
        browser.wait_for("window.splinter.ready", timeout=60)
        browser.wait_for("window.splinter.dumpState().frameCount >= 14 * 60", timeout=60)
        toured = browser.evaluate("[Module.splinterPlayData.code.early, window.splinter.dumpState().scene, "
                                  "getComputedStyle(document.getElementById('loading')).display, "
                                  "window.splinter.dumpState().knifeShop.ownedKnives, window.splinterHeld.length]")
        checks.check("the home screen's panels, the back key and PLAY run without the code that follows "
                     "(if not, tools/web/deferred_functions.py remakes web/deferred-functions.txt)",
                     toured[0] == 0 and toured[1:3] == ["HomeScene", "block"] and len(toured[3]) > 1 and toured[4] == 1,
                     f"calls into it {toured[0]}, scene {toured[1]}, loading bar {toured[2]}, knives owned "
                     f"{toured[3]}, fetches held {toured[4]}")
        try:
            recording = browser.evaluate("window.splinter.recording()")
        except driver.DriverError as e:
            recording = e
        early = browser.evaluate("Module.splinterPlayData.code.early")
        browser.evaluate("window.splinterHeld.forEach((release) => release())")
        scene, state = play_once_released(browser)
        checks.check("a call into the code that follows before it came fetches it at once and goes on; "
                     "PLAY then plays",
                     isinstance(recording, str) and early == 1 and scene == "GameScene" and state.get("score", 0) > 0,
                     f"recording {str(recording)[:40]!r}, calls {early}, then {scene}, score {state.get('score')}")


MUSIC_MADE_HERE = "FS.readdir('/cache/splinter').filter((name) => name.startsWith('sound-music'))"
MUSIC_SETTLED = "Module.splinterMusic.arrived.length + Module.splinterMusic.failed.length === 3"
EFFECTS_MADE_HERE = ("FS.readdir('/cache/splinter')"
                     ".filter((name) => name.startsWith('sound-') && !name.startsWith('sound-music'))")
EFFECTS_SETTLED = ("(() => { const m = Module.splinterMusic; return m.effects && m.effects.length && "
                   "m.effectsArrived.length + m.effectsFailed.length === m.effects.length && "
                   "{effects: m.effects.length, arrived: m.effectsArrived.length, failed: m.effectsFailed.length}; })()")


def check_music(checks, base):
    # The themes come as files the browser decodes: the game makes none of them itself. One whose
    # file never comes is made by the game, and the others still arrive.
    no_worker = "delete Navigator.prototype.serviceWorker;"
    with driver.Chromium() as browser:
        browser.before_page_scripts(no_worker)
        browser.navigate(base + "/?seed=3")
        browser.wait_for("window.splinter.ready", timeout=60)
        # The first frame's sounds are played before any file could come: the game makes those.
        effects_first = browser.evaluate(EFFECTS_MADE_HERE)
        browser.wait_for(MUSIC_SETTLED, timeout=90)
        browser.pump(2)
        arrived = browser.evaluate("Module.splinterMusic.arrived")
        made = browser.evaluate(MUSIC_MADE_HERE)
        checks.check("the themes arrive decoded from their files and none is made in the page",
                     sorted(arrived) == ["music_boss", "music_home", "music_play"] and made == [],
                     f"arrived {arrived}, made in the page {len(made)}: {made[:3]}")
        effects = browser.wait_for(EFFECTS_SETTLED, timeout=60)
        browser.pump(2)
        effects_made = browser.evaluate(EFFECTS_MADE_HERE)
        checks.check("every effect arrives decoded from its file and none is made in the page after the first frame",
                     effects["effects"] >= 3 and effects["arrived"] == effects["effects"]
                     and effects["failed"] == 0 and len(effects_first) <= 3 and effects_made == effects_first,
                     f"{effects}, made in the page {len(effects_made)}: {effects_made[:3]}, at the first frame "
                     f"{effects_first}")

    with driver.Chromium() as browser:
        browser.before_page_scripts(no_worker)
        browser.handlers["Fetch.requestPaused"] = lambda params: browser.send(
            "Fetch.failRequest", {"requestId": params["requestId"], "errorReason": "ConnectionFailed"})
        browser.call("Fetch.enable", {"patterns": [{"urlPattern": "*music_home.opus*"}]})
        browser.navigate(base + "/?seed=3")
        browser.wait_for("window.splinter.ready", timeout=60)
        browser.wait_for(MUSIC_SETTLED, timeout=90)
        try:
            made = browser.wait_for(f"(() => {{ const m = {MUSIC_MADE_HERE}; return m.length >= 64 && m; }})()",
                                    timeout=60, interval=0.5)
        except driver.DriverError:
            made = browser.evaluate(MUSIC_MADE_HERE)
        failed = browser.evaluate("Module.splinterMusic.failed")
        arrived = browser.evaluate("Module.splinterMusic.arrived")
        checks.check("a theme whose file never comes is made by the game, and the others still arrive",
                     failed == ["music_home"] and sorted(arrived) == ["music_boss", "music_play"]
                     and made and len(made) >= 64 and all("music_home" in name for name in made),
                     f"failed {failed}, arrived {arrived}, made in the page {len(made or [])}: {(made or [])[:3]}")


def check_installed_and_offline(checks, page):
    # A copy of the site, so its files can be changed as a new build would change them.
    site = os.path.join(tempfile.mkdtemp(prefix="splinter-site-"), "site")
    shutil.copytree(page, site)
    server, base = driver.serve(site)
    port = server.server_address[1]
    with driver.Chromium() as browser:
        # Whether the second module of the code runs in the frame the page is first ready.
        browser.before_page_scripts("""(function watch() {
          if (window.splinter && window.splinter.ready) {
            window.splinterCodeAtReady = Module.splinterPlayData.code.running;
          } else {
            requestAnimationFrame(watch);
          }
        })();""")
        browser.navigate(base + "/?seed=3&pref=Player%27s%20Apple%3D77")
        browser.wait_for("window.splinter.ready", timeout=60)
        browser.evaluate("window.splinter.profileSaved()")
        first = browser.evaluate("window.splinter.version")
        caches = browser.wait_for(WORKER_SETTLED, timeout=60)
        errors = browser.call("Page.getInstallabilityErrors").get("installabilityErrors")
        checks.check("the page can be installed (Chromium reports no installability errors)", errors == [],
                     repr(errors))

        server.shutdown()
        server.server_close()
        browser.navigate(base + "/")
        ready = browser.wait_for("window.splinter.ready", timeout=60)
        # Once started the page can call into any of its code: the second module came from the
        # kept files with the first (no stand-in could fetch it now).
        running = browser.evaluate("window.splinterCodeAtReady")
        apples = (browser.evaluate("window.splinter.dumpState()") or {}).get("Apple")
        checks.check("with the network gone a reload plays from the kept files, all of its code running "
                     "from the start, and keeps the profile",
                     ready and running and apples == 77 and caches == f"splinter-{first}",
                     f"Apple {apples}, second module running {running}, caches {caches!r}")

        # A new build on the host: the page still open and the next one are each one build whole.
        second = restamp(site, "next")
        server, base = driver.serve(site, port)
        browser.navigate(base + "/")
        browser.wait_for("window.splinter.ready", timeout=60)
        during = (browser.evaluate("window.splinter.version"), browser.evaluate("window.splinterBuild || null"),
                  loaded_versions(browser))
        browser.wait_for(WORKER_SETTLED + ".then((k) => k && k.includes('%s') && k)" % second, timeout=60)
        # What the open page asks for once the new build has taken over is still of its own build.
        late = browser.evaluate("fetch('splinter.data?v=' + window.splinter.version).then((r) => r.arrayBuffer())"
                                ".then((b) => new TextDecoder().decode(b.slice(-4)))")
        browser.navigate(base + "/")
        browser.wait_for("window.splinter.ready", timeout=60)
        after = (browser.evaluate("window.splinter.version"), browser.evaluate("window.splinterBuild || null"),
                 loaded_versions(browser))
        kept = browser.evaluate("caches.open('splinter-%s').then((c) => c.match('splinter.data'))"
                                ".then((r) => r.arrayBuffer()).then((b) => new TextDecoder().decode(b.slice(-4)))"
                                % second)
        apples = (browser.evaluate("window.splinter.dumpState()") or {}).get("Apple")
        checks.check("an update swaps code and data together",
                     during in ((first, None, [first]), (second, "next", [second])) and
                     (late == "next") == (during[0] == second) and
                     after == (second, "next", [second]) and kept == "next" and apples == 77,
                     f"builds {first} then {second}: while updating {during} (data asked for later ends "
                     f"{late!r}), after {after}, kept data ends {kept!r}, Apple {apples}")

        # A damaged entry of the kept files: the page still plays, and the entry is put right.
        browser.evaluate("caches.open('splinter-%s').then((c) => c.put('splinter.js', new Response('garbage')))" % second)
        browser.navigate(base + "/")
        ready = browser.wait_for("window.splinter.ready", timeout=60)
        size = browser.wait_for("caches.open('splinter-%s').then((c) => c.match('splinter.js'))"
                                ".then((r) => r.arrayBuffer()).then((b) => b.byteLength > 1000 && b.byteLength)"
                                % second, timeout=10)
        checks.check("a damaged kept file is fetched again and put right", ready and
                     size == os.path.getsize(os.path.join(site, "splinter.js")), f"ready {ready}, kept size {size}")
    server.shutdown()
    shutil.rmtree(os.path.dirname(site), ignore_errors=True)


def check_page_extras(checks, base, shot_dir):
    # A phone: touch only, 390 x 844 points at 3 pixels a point; audio waits for a gesture.
    phone = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
    with driver.Chromium(viewport=phone, audio_needs_gesture=True) as browser:
        browser.navigate(base + "/?seed=3")
        browser.wait_for("window.splinter.ready", timeout=60)
        browser.pump(0.5)
        size = browser.evaluate("[canvas.width, canvas.height]")
        checks.check("the canvas is drawn at the phone's pixel density", size == [1170, 2532], repr(size))
        shot = browser.screenshot(os.path.join(shot_dir, "phone.png"))
        width, height, rows = read_png(shot)
        bar = region(rows, width, height, 0, 0, 1, 0.05, step=9)
        middle = region(rows, width, height, 0, 0.3, 1, 0.7, step=9)
        checks.check("the phone's taller screen is letterboxed",
                     len(set(bar)) == 1 and max(bar[0]) < 30 and len(set(middle)) > 50,
                     f"bar colours {set(bar) if len(set(bar)) < 5 else len(set(bar))}, middle colours {len(set(middle))}")

        before = browser.evaluate("Module.SDL2.audioContext.state")
        browser.tap(0.5, 0.5)  # on nothing the game reacts to
        browser.wait_for("Module.SDL2.audioContext.state === 'running'", timeout=5)
        after = browser.evaluate("Module.SDL2.audioContext.state")
        checks.check("audio starts with the first touch", (before, after) == ("suspended", "running"),
                     f"{before} before the touch, {after} after")

        # The rate button opens the store in a new tab (recorded here: the test opens no site).
        browser.evaluate("window.open = (url, target) => { window.opened = [url, target]; return null; }")
        browser.tap(0.166, 0.797)
        opened = browser.wait_for("window.opened", timeout=5)
        checks.check("the rate link opens in a new tab",
                     opened and "/store/apps/details?id=" in opened[0] and opened[1] == "_blank", repr(opened))

        manners = browser.evaluate(
            "Promise.all([document.querySelector('meta[name=viewport]').content, "
            "fetch(document.querySelector('link[rel=icon]').href).then((r) => r.status), "
            "getComputedStyle(canvas).touchAction, window.splinter.awake || false])")
        checks.check("the viewport lets the player zoom, the canvas takes its own touches, a favicon is served",
                     manners is not None and not re.search(r"user-scalable\s*=\s*no|maximum-scale", manners[0])
                     and manners[1] == 200 and manners[2] == "none", repr(manners))

        browser.tap(0.5, 0.7)  # play
        scene = browser.wait_for("(() => { const s = window.splinter.dumpState().scene; "
                                 "return s === 'GameScene' ? s : null; })()", timeout=10)
        checks.check("a touch on the phone plays", scene == "GameScene", repr(scene))
        awake = browser.wait_for("window.splinter.awake", timeout=5)
        checks.check("the screen is kept awake while playing, and not on the home screen",
                     manners is not None and manners[3] is False and awake is True, f"home {manners and manners[3]}, playing {awake}")

        # Turned sideways the phone is asked to hold it upright, and the game waits.
        browser.console.clear()
        browser.send("Emulation.setDeviceMetricsOverride", {**phone, "width": 844, "height": 390})
        browser.pump(0.5)
        turned = browser.evaluate("getComputedStyle(document.getElementById('turn')).display")
        shot = browser.screenshot(os.path.join(shot_dir, "landscape.png"))
        browser.send("Emulation.setDeviceMetricsOverride", phone)
        browser.pump(0.5)
        upright = browser.evaluate("getComputedStyle(document.getElementById('turn')).display")
        said = [text for _, text in browser.console if "Application paused" in text]
        checks.check("a phone held sideways is asked to turn upright and the game waits until it is",
                     turned == "flex" and upright == "none" and len(said) == 2 and said[0].endswith("true"),
                     f"sideways {turned}, upright {upright}, {said!r}")

    with driver.Chromium(extra_args=["--disable-webgl"]) as browser:
        browser.navigate(base + "/")
        text = browser.wait_for("document.getElementById('message').textContent", timeout=60)
        browser.pump(0.5)
        ready = browser.evaluate("window.splinter.ready")
        checks.check("without WebGL the page says so and the game does not run",
                     "needs WebGL" in text and not ready, f"{text!r}, ready {ready}")

    with driver.Chromium() as browser:
        browser.before_page_scripts("delete window.WebAssembly;")
        browser.navigate(base + "/")
        text = browser.wait_for("document.getElementById('message').textContent", timeout=10)
        checks.check("without WebAssembly the page says so", "needs a browser with WebAssembly" in text, repr(text))

# -- the desktop and the browser agree --------------------------------------------------------

JOURNEY_NOW = "1800000000"


def fields(dump):
    return sum(fields(v) if isinstance(v, dict) else 1 for v in dump.values())


def browser_run_to_end(browser, url, frames, actions=None):
    """Plays the page until its --frames end (the page says it quit); returns its dump."""
    browser.navigate(url)
    browser.wait_for("window.splinter.ready", timeout=60)
    if actions:
        actions(browser)
    browser.wait_for("window.splinter.quit", timeout=frames / 60 * 4 + 60)
    return browser.evaluate("window.splinter.dumpState()") or {}


def check_desktop_and_browser_agree(checks, base, desktop, work):
    """Seed 7 autoplay for 2,400 frames (through a boss) dumps the same on both platforms, and a
    recording made in the browser replays on the desktop to the browser's dump."""
    frames = 2400  # through the first boss and its end screen's award
    flags = ["--scene", "GameScene", "--seed", "7", "--now", JOURNEY_NOW, "--autoplay"]
    native = desktop_dump(desktop, work, "autoplay", flags + ["--frames", str(frames)])
    with driver.Chromium() as browser:
        web = browser_run_to_end(browser, base + f"/?scene=GameScene&seed=7&now={JOURNEY_NOW}&autoplay&frames={frames}",
                                 frames)
    diff = differences(native, web)
    checks.check(f"seed 7 autoplay for {frames} frames: the browser's {fields(web)}-field dump is the desktop's",
                 not diff and web.get("frameCount") == frames, "; ".join(diff[:12]))
    checks.check("the agreeing run went through a boss", web.get("TotalBosses", 0) >= 2 and web.get("XP", 0) >= 10,
                 f"TotalBosses {web.get('TotalBosses')}, XP {web.get('XP')}")

    # A player's session in the browser, recorded: taps that throw, a held press, the back key.
    def play(browser):
        browser.pump(1.2)
        for _ in range(6):
            browser.tap(0.5, 0.8)
            browser.pump(0.35)
        browser.tap(0.5, 0.8, hold=0.3)
        browser.pump(0.4)
        browser.key("Escape")

    frames = 600
    with driver.Chromium() as browser:
        web = browser_run_to_end(browser, base + f"/?scene=GameScene&seed=11&now={JOURNEY_NOW}&record&frames={frames}",
                                 frames, play)
        recording = browser.evaluate("window.splinter.recording()") or ""
    script = os.path.join(work, "browser-recording.txt")
    with open(script, "w") as f:
        f.write(recording)
    replayed = desktop_dump(desktop, work, "replay", ["--script", script, "--frames", str(frames)])
    diff = differences(replayed, web)
    checks.check("a recording made in the browser replays on the desktop to the same dump",
                 not diff and "down" in recording,
                 "; ".join(diff[:12]) + f" (recording: {recording[:400]!r})")
    checks.check("the recorded browser session scored", web.get("score", 0) > 0, f"score {web.get('score')}")


def tap_game(browser, fx, fy, hold=0.05):
    """Touches the page at fractions of the game's own 450 x 800 screen, letterboxed in it."""
    vw, vh = browser.viewport["width"], browser.viewport["height"]
    scale = min(vw / 450, vh / 800)
    w, h = 450 * scale, 800 * scale
    browser.tap(((vw - w) / 2 + fx * w) / vw, ((vh - h) / 2 + fy * h) / vh, hold)


FRAME = "window.splinter.dumpState().frameCount"


def wait_frames(browser, frames):
    """Waits until the game has played `frames` more frames, however fast the page runs."""
    browser.wait_for(f"{FRAME} >= {browser.evaluate(FRAME) + frames}", timeout=frames / 60 * 4 + 10, interval=0.01)


def throw_until(browser, panel, taps=200):
    """Throws every seventh frame (0.12 s, as the desktop's first journey does: too fast, a knife
    hits a knife) until the run ends, then waits for `panel`; returns the dump then. Paced by the
    game's frames, so a slow page throws as a fast one does. No touch lands once the run is over
    (it would press what the end screen shows)."""
    for _ in range(taps):
        if (browser.evaluate("window.splinter.dumpState()") or {}).get("isGameOver"):
            break
        tap_game(browser, 0.5, 0.8, hold=0.02)
        wait_frames(browser, 7)
    try:
        return browser.wait_for("(() => { const s = window.splinter.dumpState(); "
                                f"return s.panels.{panel} ? s : null; }})()", timeout=10)
    except driver.DriverError:
        return browser.evaluate("window.splinter.dumpState()") or {}


def check_browser_journey(checks, base):
    """A first launch played with touches from the home screen: the gift, a run that fails and the
    continue bought with a video, each touch once its screen has settled (by the game's frames).
    The scripted journeys (journeys.py) go on through the second fail and home."""
    with driver.Chromium(viewport=journeys.VIEWPORT) as browser:
        browser.navigate(base + f"/?seed=7&now={JOURNEY_NOW}")
        browser.wait_for("window.splinter.ready", timeout=60)
        browser.wait_for(f"{FRAME} >= 120", timeout=60)  # the home screen's entrance played
        tap_game(browser, 0.12, 0.07)  # the gift
        apples = browser.wait_for("(() => { const a = window.splinter.dumpState().Apple; return a > 0 ? a : 0; })()",
                                  timeout=10)
        home = (browser.evaluate("window.splinter.dumpState()") or {}).get("homeScreen", {})
        checks.check("journey: the first launch's gift pays once",
                     apples > 0 and home.get("giftButton", {}).get("interactable") is False, f"Apple {apples}, {home}")
        wait_frames(browser, 60)
        tap_game(browser, 0.5, 0.745)  # PLAY
        browser.wait_for("window.splinter.dumpState().scene === 'GameScene'", timeout=20)
        wait_frames(browser, 90)
        state = throw_until(browser, "adsShowView")
        checks.check("journey: a failed run offers the continue", state.get("panels", {}).get("adsShowView") is True,
                     repr(state.get("panels")))
        wait_frames(browser, 60)
        tap_game(browser, 0.5, 0.705)  # CONTINUE: the video
        try:
            resumed = browser.wait_for("(() => { const s = window.splinter.dumpState(); return !s.isGameOver && "
                                       "!s.panels.adsShowView && s.TotalAdsShowed === 1 ? s : null; })()", timeout=30)
        except driver.DriverError:
            resumed = None
        state = browser.evaluate("window.splinter.dumpState()") or {}
        checks.check("journey: the continue's video gives the run back", bool(resumed),
                     f"game over {state.get('isGameOver')}, videos {state.get('TotalAdsShowed')}, {state.get('panels')}")


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "build", "web")
    if not os.path.isfile(os.path.join(page, "splinter.wasm")):
        print(f"web_test: no browser build in {page} (run scripts/web --build-only)", file=sys.stderr)
        return 2
    desktop = sys.argv[2] if len(sys.argv) > 2 else next(
        (b for b in (os.path.join(page, "..", name, "splinter") for name in ("clang", "release", "test", "dev"))
         if os.path.isfile(b)), None)
    checks = Checks()
    # The standard-library stand-ins of the browser toolchain, checked under node.
    compat = os.path.join(page, "..", "web-objects", "web_compat_check.js")
    if os.path.isfile(compat) and shutil.which("node"):
        run = subprocess.run(["node", compat], capture_output=True, text=True, timeout=120)
        counts = re.search(r"(\d+) passed, (\d+) failed", run.stdout)
        checks.check("standard-library stand-ins", run.returncode == 0 and counts is not None,
                     run.stdout.strip() + run.stderr.strip())
    server, base = driver.serve(page)
    shot = os.path.join(tempfile.mkdtemp(prefix="splinter-web-test-"), "home.png")
    try:
        with driver.Chromium() as browser:
            browser.navigate(base + "/?seed=3")
            browser.wait_for("window.splinter.ready", timeout=60)
            browser.pump(1.0)
            browser.screenshot(shot)
            width, height, rows = read_png(shot)
            colours = {p for p in region(rows, width, height, 0, 0, 1, 1, step=7)}
            checks.check("home screen is not blank", len(colours) > 50, f"{len(colours)} colours")
            title = region(rows, width, height, 0.1, 0.15, 0.9, 0.25)
            yellow = sum(1 for r, g, b in title if r > 200 and g > 160 and b < 120)
            checks.check("home screen title is drawn", yellow > 50, f"{yellow} title pixels")
            button = region(rows, width, height, 0.3, 0.7, 0.7, 0.77)
            green = sum(1 for r, g, b in button if g > 150 and r < 120 and b < 150)
            checks.check("home screen play button is drawn", green > 200, f"{green} button pixels")

            browser.navigate(base + "/?scene=GameScene&seed=3")
            browser.wait_for("window.splinter.ready", timeout=60)
            browser.pump(1.5)
            for _ in range(10):
                browser.tap(0.5, 0.8)
                browser.pump(0.45)
            browser.pump(1.0)
            state = browser.evaluate("window.splinter.dumpState()") or {}
            checks.check("ten touches score", state.get("score", 0) > 0, f"score {state.get('score')}")

            browser.console.clear()
            for shown in ("hidden", "visible"):
                browser.evaluate("Object.defineProperty(document, 'visibilityState', {configurable: true, "
                                 f"get: () => '{shown}'}}); document.dispatchEvent(new Event('visibilitychange'))")
                browser.pump(0.3)
            said = [text for _, text in browser.console if "Application paused" in text]
            checks.check("a hidden page pauses the game and a shown one resumes it",
                         len(said) == 2 and said[0].endswith("true") and said[1].endswith("false"), repr(said))

            browser.key("Escape")
            browser.pump(0.3)
            browser.key("Escape")
            browser.wait_for("window.splinter.quit", timeout=10)
            shown = browser.evaluate("[getComputedStyle(document.getElementById('end')).display, "
                                     "getComputedStyle(canvas).visibility, document.getElementById('end').innerText]")
            checks.check("back twice quits to the page's end screen, the game's last frame hidden",
                         shown[0] == "flex" and shown[1] == "hidden" and "Play again" in shown[2], repr(shown))
            browser.evaluate("document.getElementById('again').click()")
            browser.pump(0.5)
            again = browser.wait_for("window.splinter.ready && !window.splinter.quit && window.splinter.scene", timeout=60)
            checks.check("the end screen's button plays again", again == "GameScene", repr(again))

            browser.navigate(base + "/?pref=Player%27s%20Apple%3D123")
            browser.wait_for("window.splinter.ready", timeout=60)
            browser.evaluate("window.splinter.profileSaved()")
            browser.navigate(base + "/")
            browser.wait_for("window.splinter.ready", timeout=60)
            apples = (browser.evaluate("window.splinter.dumpState()") or {}).get("Apple")
            checks.check("a preset apple count survives a reload", apples == 123, f"Apple {apples}")

            check_profile_durability(checks, browser, base)

            browser.navigate(base + "/?start-stage=0")
            text = browser.wait_for("document.getElementById('message').textContent", timeout=60)
            checks.check("a bad parameter shows its message", "--start-stage" in text, repr(text))
        check_page_extras(checks, base, os.path.dirname(shot))
        check_start_in_stages(checks, base)
        check_split_download(checks, base)
        check_split_code(checks, base)
        check_music(checks, base)
        check_installed_and_offline(checks, page)
        work = os.path.dirname(shot)
        journeys.check_all(checks, base, {"desktop": desktop, "work": work},
                           also=(check_browser_journey,))
        if desktop:
            check_desktop_and_browser_agree(checks, base, desktop, os.path.dirname(shot))
        else:
            checks.check("a desktop build to compare with", False, "none built (give its splinter as the second argument)")
    except driver.DriverError as e:
        checks.check("browser session", False, str(e))
    finally:
        server.shutdown()
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
