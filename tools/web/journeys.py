"""The player journeys, played in the browser's page as the desktop journeys play the binary.

Each journey is a timed script (the desktop's own, or one that reaches the same screen sooner),
given to the page with ?script= and played from the home screen with a fixed seed and clock; the
page's --screenshot saves the frames that show each screen. What is checked afterwards: the states
the page passed through (read from its dump on every animation frame), its last dump, the profile
as the page keeps it in IndexedDB (read with SQL, as an outside tool would), each screenshot
against a small reference under a tolerance (tests/web/journeys/NAME.png, 45x80, the browser's
own), and, where a desktop binary is given, that the desktop plays the same script to the same
last dump. The back key is the page's own, Escape or the browser's back, and the second press
ends in the page's end screen.

The journeys are driven by game frames and by waiting for states, never by fixed sleeps, and run
a few at once (each in its own browser), so the page's real-time pacing costs about the longest.

SPLINTER_WEB_REFERENCES=1 writes the references from the run instead of comparing; look at each
one before committing it.
"""
import base64
import concurrent.futures
import json
import os
import sqlite3
import struct
import subprocess
import tempfile
import time
import urllib.parse
import zlib

import chromium_driver as driver
from readers import desktop_dump, differences, read_png

NOW = "1800000000"
SEED = "7"
HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCES = os.path.join(HERE, "..", "..", "tests", "web", "journeys")

# A screenshot against its reference, per channel out of 255: the whole screen and each of its
# twelve regions (3 across, 4 down), as the desktop journeys compare theirs.
THUMB_W, THUMB_H = 45, 80
WHOLE_TOLERANCE = 6
REGION_TOLERANCE = 16
LEAST_SPREAD = 60

# A phone's screen at one pixel a point: the game's screenshots are its own 450 x 800 either way,
# and the page draws a third of the pixels of the phone's two (other checks draw those).
VIEWPORT = dict(driver.PHONE, deviceScaleFactor=1)

# Before the page's own scripts: the files the page writes into the game's file system, and a
# sampler that keeps each state the game passes through (read after every animation frame, so
# a screen shown for a few frames is seen however slowly the page runs).
SAMPLER = """
window.splinterFiles = %s;
window.splinterStates = [];
(function () {
  const kept = ['scene', 'panels', 'Apple', 'Keys', 'XP', 'Level', 'Stage', 'score', 'isGameOver', 'Sound',
                'Vibration', 'TotalAdsShowed', 'homeScreen', 'knifeShop', 'rewardBoxes', 'toast'];
  let last = '';
  function sample() {
    try {
      const s = window.splinter && window.splinter.ready && window.splinter.dumpState();
      if (s) {
        const state = {};
        for (const name of kept) state[name] = s[name];
        if (state.toast) state.toast = {isShowing: state.toast.isShowing, message: state.toast.message};
        const text = JSON.stringify(state);
        if (text !== last) {
          last = text;
          window.splinterStates.push({frame: s.frameCount, state: state});
        }
      }
    } catch (e) {
      // Not started yet.
    }
    if (!(window.splinter && window.splinter.quit)) requestAnimationFrame(sample);
  }
  requestAnimationFrame(sample);
})();
"""

# A PNG (bytes in the page) shrunk to 45 x 80 by averaging, RGB, as the desktop journeys shrink.
THUMBNAIL = """async (bytes) => {
  const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                         {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  const w = bitmap.width, h = bitmap.height;
  const canvas = new OffscreenCanvas(w, h);
  const g = canvas.getContext('2d');
  g.drawImage(bitmap, 0, 0);
  const p = g.getImageData(0, 0, w, h).data;
  const sum = new Float64Array(%d * %d * 3), count = new Float64Array(%d * %d);
  for (let y = 0; y < h; ++y) {
    const row = Math.floor(y * %d / h) * %d;
    for (let x = 0; x < w; ++x) {
      const cell = row + Math.floor(x * %d / w), i = (y * w + x) * 4;
      sum[cell * 3] += p[i];
      sum[cell * 3 + 1] += p[i + 1];
      sum[cell * 3 + 2] += p[i + 2];
      count[cell] += 1;
    }
  }
  return Array.from(sum, (v, i) => v / Math.max(1, count[Math.floor(i / 3)]));
}""" % (THUMB_W, THUMB_H, THUMB_W, THUMB_H, THUMB_H, THUMB_W, THUMB_W)

# Bytes (a Uint8Array) as base64, in slices a call's arguments can take.
BASE64 = """(bytes) => {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}"""

# The stored profile as the page keeps it: every record of the '/profile' database, base64.
STORED_PROFILE = """new Promise((resolve, reject) => {
  const open = indexedDB.open('/profile', 21);
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const tx = open.result.transaction(['FILE_DATA'], 'readonly');
    const store = tx.objectStore('FILE_DATA');
    const paths = store.getAllKeys(), entries = store.getAll();
    tx.oncomplete = () => {
      const files = {};
      paths.result.forEach((path, i) => {
        const bytes = entries.result[i].contents;
        if (bytes) files[path] = (%s)(bytes);
      });
      open.result.close();
      resolve(files);
    };
    tx.onerror = () => reject(tx.error);
  };
})""" % BASE64


def write_png(path, width, height, rgb):
    """Writes 8-bit RGB rows (a flat list of channel values) as a PNG."""
    raw = b"".join(b"\0" + bytes(rgb[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def difference(a, b, x0, y0, x1, y1):
    """Mean absolute difference per channel of two thumbnails over cells x0..x1, y0..y1."""
    total = 0.0
    for y in range(y0, y1):
        for x in range(x0, x1):
            i = (y * THUMB_W + x) * 3
            total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
    return total / ((x1 - x0) * (y1 - y0) * 3)


def screen_faults(name, got):
    """What is wrong with the thumbnail `got` of screen NAME against its reference; [] if nothing."""
    if not got or len(got) != THUMB_W * THUMB_H * 3:
        return [f"{name}: no screenshot"]
    brightness = [(got[i] + got[i + 1] + got[i + 2]) / 3 for i in range(0, len(got), 3)]
    faults = []
    if max(brightness) - min(brightness) < LEAST_SPREAD:
        faults.append(f"{name}: blank (brightness spread {max(brightness) - min(brightness):.0f})")
    reference = os.path.join(REFERENCES, name + ".png")
    if os.environ.get("SPLINTER_WEB_REFERENCES") == "1":
        os.makedirs(REFERENCES, exist_ok=True)
        write_png(reference, THUMB_W, THUMB_H, [min(255, max(0, int(v + 0.5))) for v in got])
        return faults
    if not os.path.isfile(reference):
        return faults + [f"{name}: no reference {reference} (SPLINTER_WEB_REFERENCES=1 writes them)"]
    width, height, rows = read_png(reference)
    want = [c for row in rows for pixel in row for c in pixel]
    if (width, height) != (THUMB_W, THUMB_H):
        return faults + [f"{name}: reference is {width}x{height}, not {THUMB_W}x{THUMB_H}"]
    whole = difference(got, want, 0, 0, THUMB_W, THUMB_H)
    if whole > WHOLE_TOLERANCE:
        faults.append(f"{name}: the whole screen differs by {whole:.1f} (at most {WHOLE_TOLERANCE})")
    for ry in range(4):
        for rx in range(3):
            d = difference(got, want, rx * THUMB_W // 3, ry * THUMB_H // 4, (rx + 1) * THUMB_W // 3,
                           (ry + 1) * THUMB_H // 4)
            if d > REGION_TOLERANCE:
                faults.append(f"{name}: region {rx},{ry} (of 3x4) differs by {d:.1f} (at most {REGION_TOLERANCE})")
    return faults


class Script:
    """A --script built line by line, as the desktop journeys build theirs."""

    def __init__(self):
        self.text = ""

    def at(self, seconds, action):
        self.text += f"at {seconds:.2f} {action}\n"
        return self

    def taps(self, start, count, every):
        for i in range(count):
            self.at(start + i * every, "tap 0.5 0.8")
        return self

    def setting(self, line):
        self.text += line + "\n"
        return self


class Play:
    """One page load of a journey: its script for `frames` frames, its screenshots (frame, name)
    saved by the game, then the states it passed through, its last dump, its stored profile and
    its screenshots' thumbnails."""

    def __init__(self, browser, base, keep, name, script, frames, shots=(), seed=SEED):
        self.name, self.script, self.frames, self.seed = name, script, frames, seed
        query = [("seed", seed), ("now", NOW), ("frames", str(frames)), ("script", f"/journey/{name}.txt")]
        query += [("screenshot", f"{frame}:/tmp/{shot}.png") for frame, shot in shots]
        # Set before this load's page only: a later load of the tab brings its own script.
        added = browser.call("Page.addScriptToEvaluateOnNewDocument",
                             {"source": SAMPLER % json.dumps({f"/journey/{name}.txt": script.text})})
        browser.navigate(base + "/?" + urllib.parse.urlencode(query, safe="/:"))
        browser.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})
        browser.wait_for("window.splinter.ready", timeout=60)
        # Frames, not seconds: the page's pace is the machine's; allow it a quarter of real time.
        browser.wait_for("window.splinter.quit", timeout=frames / 60 * 4 + 30, interval=0.2)
        self.dump = browser.evaluate("window.splinter.dumpState()") or {}
        self.states = browser.evaluate("window.splinterStates") or []
        self.errors = [text for kind, text in browser.console
                       if kind == "exception" or "[error]" in text or "[critical]" in text]
        browser.evaluate("window.splinter.profileSaved()")
        # A run cut short (a press no finger could make stops it) leaves the later shots unmade.
        made = [shot for _, shot in shots if browser.evaluate(f"FS.analyzePath('/tmp/{shot}.png').exists")]
        self.thumbs = {shot: None for _, shot in shots}
        self.thumbs.update({shot: browser.evaluate(f"({THUMBNAIL})(FS.readFile('/tmp/{shot}.png'))") for shot in made})
        # Kept beside the test's other files, to look at when a screen differs.
        for shot in made:
            data = browser.evaluate(f"({BASE64})(FS.readFile('/tmp/{shot}.png'))")
            with open(os.path.join(keep, shot + ".png"), "wb") as f:
                f.write(base64.b64decode(data))
        self.prefs = stored_prefs(browser)

    def first(self, predicate):
        """The first state seen (frame, state) that satisfies `predicate`, or (None, None)."""
        for entry in self.states:
            if predicate(entry["state"]):
                return entry["frame"], entry["state"]
        return None, None

    def story(self):
        """The screens passed through, briefly, for failure messages."""
        out, last = [], None
        for entry in self.states:
            s = entry["state"]
            shown = ",".join(sorted(k for k, v in (s.get("panels") or {}).items() if v is True))
            line = f"{s.get('scene')}[{shown}]"
            if line != last:
                out.append(f"{entry['frame']}:{line}")
                last = line
        return " ".join(out)


def stored_prefs(browser):
    """Every value of the profile's preference database as text, read with SQL from a copy of the
    files the page keeps in IndexedDB (the database and, when there is one, its journal)."""
    files = browser.evaluate(STORED_PROFILE) or {}
    with tempfile.TemporaryDirectory(prefix="splinter-stored-") as folder:
        for path, data in files.items():
            if path.startswith("/profile/splinter/prefs.db"):
                with open(os.path.join(folder, os.path.basename(path)), "wb") as f:
                    f.write(base64.b64decode(data))
        db_file = os.path.join(folder, "prefs.db")
        if not os.path.isfile(db_file):
            return {"(no stored database)": ", ".join(sorted(files))}
        db = sqlite3.connect(db_file)
        try:
            return {key: value for key, value in db.execute("SELECT key, CAST(value AS TEXT) FROM prefs")}
        finally:
            db.close()


def desktop_agrees(desktop, play, work):
    """Differences of the desktop binary's last dump, the same script, seed, clock and frames,
    from the page's (as `differences` counts them); None without a desktop binary."""
    if not desktop:
        return None
    script = os.path.join(work, f"journey-{play.name}.txt")
    with open(script, "w") as f:
        f.write(play.script.text)
    native = desktop_dump(desktop, work, "journey-" + play.name,
                          ["--seed", play.seed, "--now", NOW, "--frames", str(play.frames), "--script", script])
    return differences(native, play.dump)


def shown(state, panel):
    """Whether a state's dump shows the panel (a scene without it shows none)."""
    return (state.get("panels") or {}).get(panel) is True


class Results:
    """A journey's checks, kept to be told in order once every journey running beside it is done."""

    def __init__(self):
        self.told = []

    def check(self, name, ok, detail=""):
        self.told.append((name, bool(ok), detail))


def check_played(results, title, play):
    """The run went all its frames: the game stops a script at a press no finger could make."""
    results.check(f"{title}: the script plays its {play.frames} frames, every press one a finger could make",
                  play.dump.get("frameCount") == play.frames,
                  f"stopped at frame {play.dump.get('frameCount')}: {'; '.join(play.errors[-4:])}")


def check_screens(results, title, play):
    faults = [f for shot, thumb in play.thumbs.items() for f in screen_faults(shot, thumb)]
    results.check(f"{title}: each screenshot shows its screen ({', '.join(play.thumbs)})", not faults,
                  "; ".join(faults))


def check_desktop(results, title, play, ctx):
    diff = desktop_agrees(ctx["desktop"], play, ctx["work"])
    if diff is not None:
        results.check(f"{title}: the desktop plays the same script to the same dump", not diff, "; ".join(diff[:12]))


def first_launch(results, browser, base, ctx):
    """First launch: the gift, a run that fails, the continue bought with a video, a second fail (no
    second continue), the game-over view and home again."""
    title = "journey first launch"
    s = Script().at(2.0, "click OnGiftClick").at(4.0, "click OnPlayClick")
    s.taps(8.0, 10, 0.12)  # too fast: a knife hits a knife
    s.at(10.0, "click OnShowAds")
    s.taps(16.5, 6, 0.06)  # the continued log's last knives
    s.taps(20.0, 15, 0.06).at(23.0, "click BackToHome")  # the next log, failed
    p = Play(browser, base, ctx["work"], "first-launch", s, 1620, [(100, "first-home"), (590, "continue-offer"),
                                                      (700, "continue-video"), (1359, "game-over"),
                                                      (1619, "home-again")])
    check_played(results, title, p)
    story = p.story()
    gift, home = p.first(lambda s: s["scene"] == "HomeScene" and s["Apple"] > 0)
    most = max((e["state"]["Apple"] for e in p.states), default=None)
    results.check(f"{title}: the gift pays once", gift and home["Apple"] == 53 and most == 53
                  and home["homeScreen"]["giftButton"]["interactable"] is False,
                  f"first paid at frame {gift}: {home and home['Apple']}, most {most}")
    offer, _ = p.first(lambda s: shown(s, "adsShowView") and not shown(s, "gameOverView"))
    back, _ = p.first(lambda s: offer and s["scene"] == "GameScene" and not s["isGameOver"]
                      and not shown(s, "adsShowView") and s["TotalAdsShowed"] == 1)
    results.check(f"{title}: a failed run offers the continue and its video gives the run back",
                  offer and back and back > offer, f"offer at {offer}, run back at {back}: {story}")
    over, view = p.first(lambda s: shown(s, "gameOverView"))
    panels = (view or {}).get("panels", {})
    results.check(f"{title}: the second fail shows the game-over view, no second continue, the score kept",
                  over and back and over > back and panels.get("adsShowView") is False
                  and panels.get("gameOverSocreLbl") == "8" and panels.get("gameOverStageLbl") == "Stage 2",
                  f"at {over}: {panels}; {story}")
    d = p.dump
    results.check(f"{title}: home again, the gift waiting its hours, the best score shown",
                  d.get("scene") == "HomeScene" and d["homeScreen"]["giftButton"]["interactable"] is False
                  and d["homeScreen"]["scoreText"] == "STAGE  1 \u272a  BEST SCORE 8",
                  f"{d.get('scene')}, {d.get('homeScreen')}")
    want = {"Player's Apple": "53", "Player's HighScore": "8", "TotalAdsShowed": "1"}
    got = {k: p.prefs.get(k) for k in want}
    results.check(f"{title}: the stored profile keeps the gift, the best score and the video", got == want,
                  f"expected {want}, got {got}")
    check_screens(results, title, p)
    check_desktop(results, title, p, ctx)


def boss_fight(results, browser, base, ctx):
    """A boss fight: the banner, the defeated boss's end screen with the level-up and its new
    booster. The autoplay bot throws; the run starts at stage 4, the one before the boss."""
    title = "journey boss fight"
    s = Script().setting("autoplay").setting("pref XP=90").setting("scene HomeScene").setting("start-stage 4")
    p = Play(browser, base, ctx["work"], "boss", s, 1112, [(450, "boss-banner"), (1110, "boss-end")])
    check_played(results, title, p)
    story = p.story()
    banner, at = p.first(lambda s: shown(s, "bossFightStart"))
    results.check(f"{title}: from the home screen to the boss's banner at stage 5",
                  p.states and p.states[0]["state"]["scene"] == "HomeScene" and banner and at["Stage"] == 5,
                  f"banner at {banner}, stage {at and at['Stage']}: {story}")
    end, at = p.first(lambda s: shown(s, "bossFightEnd") and shown(s, "boosterPanel"))
    panels = (at or {}).get("panels", {})
    results.check(f"{title}: the end screen shows the level-up's booster, continue and the extra-life chance",
                  end and panels.get("ContinueButton") and panels.get("MessageText") == "7% FOR EXTRA LIFE"
                  and at["XP"] == 100, f"at {end}: {panels}, XP {at and at['XP']}; {story}")
    results.check(f"{title}: the stored profile keeps the boss's XP", p.prefs.get("XP") == "100",
                  f"XP {p.prefs.get('XP')}")
    check_screens(results, title, p)
    check_desktop(results, title, p, ctx)


def reward_boxes(results, browser, base, ctx):
    """Three keys collected on the way open the reward boxes; all three opened pay their oranges,
    the keys are spent and the run goes on. Seed 227 collects its third key soonest."""
    title = "journey reward boxes"
    s = Script().setting("autoplay")
    p = Play(browser, base, ctx["work"], "boxes", s, 1600, [(1320, "reward-boxes"), (1440, "reward-boxes-open"),
                                                (1599, "after-boxes")], seed="227")
    check_played(results, title, p)
    story = p.story()
    opened, at = p.first(lambda s: shown(s, "rewardPanel"))
    before = (at or {}).get("Apple")
    results.check(f"{title}: the boxes open with three keys", opened and at["Keys"] == 3,
                  f"at {opened}: keys {at and at['Keys']}; {story}")
    spent, at = p.first(lambda s: shown(s, "rewardPanel") and s["Keys"] == 0)
    paid = [b["rewardText"] for b in ((at or {}).get("rewardBoxes") or {}).get("boxes", []) if b["IsRewarded"]]
    results.check(f"{title}: three boxes opened, each paying", len(paid) == 3 and all(t.startswith("+") for t in paid),
                  f"at {spent}: {paid}")
    d = p.dump
    results.check(f"{title}: the run goes on to the next stage, the keys spent and the oranges paid",
                  d.get("panels", {}).get("rewardPanel") is not True and d.get("Keys") == 0
                  and before is not None and d.get("Apple", 0) > before and d.get("currentCircle") is not None,
                  f"Apple {before} then {d.get('Apple')}, keys {d.get('Keys')}, {d.get('panels')}; {story}")
    stored = p.prefs.get("Player's Apple")
    results.check(f"{title}: the stored profile keeps what the screen shows", stored == str(d.get("Apple")),
                  f"stored {stored}, shown {d.get('Apple')}")
    check_screens(results, title, p)
    check_desktop(results, title, p, ctx)


def shop(results, browser, base, ctx):
    """The shop: a knife bought by its tile and the unlock button, then a random unlock."""
    title = "journey shop"
    s = Script().setting("pref Player's Apple=1000")
    s.at(2.5, "click OpenShopUI").at(3.5, "click ShopItem3").at(4.5, "click UnlockKnife")
    s.at(5.5, "click UnlockRandomKnife")
    p = Play(browser, base, ctx["work"], "shop", s, 900, [(200, "shop"), (300, "shop-bought"), (899, "shop-random")])
    check_played(results, title, p)
    k = p.dump.get("knifeShop", {})
    results.check(f"{title}: two knives owned, the counter and the oranges paid",
                  k.get("ownedKnives") == [0, 3, 13] and k.get("unlockKnifeCounterLbl") == "3/16"
                  and k.get("unlockingRandom") is False and p.dump.get("Apple") == 500,
                  f"{k}, Apple {p.dump.get('Apple')}")
    want = {"KnifeUnlock_3": True, "KnifeUnlock_13": True, "Player's Apple": "500", "SelectedKnifeIndex": "13"}
    got = {key: (key in p.prefs) if key.startswith("KnifeUnlock") else p.prefs.get(key) for key in want}
    results.check(f"{title}: the stored profile keeps both knives, the oranges left and the knife thrown",
                  got == want, f"expected {want}, got {got}")
    check_screens(results, title, p)
    check_desktop(results, title, p, ctx)


def settings(results, browser, base, ctx):
    """Sound and vibration turned off in the settings stay off after a reload (the page's restart)."""
    title = "journey settings"
    s = Script().at(2.5, "click OpenSettingUI").at(3.5, "click soundToggle").at(4.0, "click vibrationToggle")
    s.at(5.0, "click CloseSettingUI")
    p = Play(browser, base, ctx["work"], "settings", s, 400, [(280, "settings-off")])
    check_played(results, title, p)
    got = (p.prefs.get("GameSound"), p.prefs.get("GameVibration"))
    results.check(f"{title}: the stored profile keeps sound and vibration off", got == ("0", "0"), repr(got))
    check_screens(results, title, p)
    check_desktop(results, title, p, ctx)
    again = Play(browser, base, ctx["work"], "settings-again", Script().at(2.5, "click OpenSettingUI"), 300,
                 [(299, "settings-restarted")])
    check_played(results, title, again)
    d = again.dump
    results.check(f"{title}: after a reload the settings open with both off",
                  d.get("Sound") is False and d.get("Vibration") is False and d.get("panels", {}).get("UIParent"),
                  f"Sound {d.get('Sound')}, Vibration {d.get('Vibration')}, {d.get('panels')}")
    check_screens(results, title, again)


def page_thumbnail(browser, path):
    """The page as shown (its screenshot), shrunk as the game's screenshots are."""
    browser.screenshot(path)
    with open(path, "rb") as f:
        data = base64.b64encode(f.read()).decode()
    return browser.evaluate(f"fetch('data:image/png;base64,{data}').then((r) => r.arrayBuffer())"
                            f".then((b) => ({THUMBNAIL})(new Uint8Array(b)))")


def back_key(results, browser, base, ctx):
    """The back key on the home screen warns first, and the second press quits to the page's own
    end screen. The first press is the browser's back (a phone's back button, after the touch
    every player has made by then), the second Escape; after the quit the browser's back leaves
    the page."""
    title = "journey back key"
    browser.call("Page.addScriptToEvaluateOnNewDocument", {"source": SAMPLER % "{}"})
    browser.navigate(base + f"/?seed={SEED}&now={NOW}")
    browser.wait_for("window.splinter.ready", timeout=60)
    entries = len(browser.call("Page.getNavigationHistory")["entries"])
    frame = "window.splinter.dumpState().frameCount"
    browser.wait_for(f"{frame} >= 180", timeout=60)  # the home screen up and settled
    browser.tap(0.5, 0.02)  # on the letterbox's bar, where the game takes no touch
    browser.wait_for("history.state && history.state.splinterBack", timeout=10)
    browser.back()
    pressed = browser.evaluate(frame)
    toast = "(() => { const t = window.splinter.dumpState().toast; return t.isShowing && t.message; })()"
    said = browser.wait_for(toast, timeout=30)
    browser.wait_for(f"{frame} >= {pressed + 30}", timeout=30)  # the toast faded in
    once = page_thumbnail(browser, os.path.join(ctx["work"], "back-once-page.png"))
    state = browser.evaluate("window.splinter.dumpState()") or {}
    kept = browser.evaluate("Boolean(history.state && history.state.splinterBack)")
    results.check(f"{title}: the browser's back warns and the game stays, ready for the next press",
                  said == "Press again to exit game" and state.get("scene") == "HomeScene" and kept
                  and not browser.evaluate("window.splinter.quit"), f"{said!r}, {state.get('scene')}, entry {kept}")
    browser.key("Escape")
    browser.wait_for("window.splinter.quit", timeout=30)
    end = browser.evaluate("[getComputedStyle(document.getElementById('end')).display, "
                           "getComputedStyle(canvas).visibility]")
    thumb = page_thumbnail(browser, os.path.join(ctx["work"], "back-end-page.png"))
    history = browser.wait_for("history.state === null && history.length", timeout=10)
    at = browser.call("Page.getNavigationHistory")["currentIndex"]
    results.check(f"{title}: Escape then quits to the page's end screen, and back would leave the page",
                  end == ["flex", "hidden"] and at == entries - 1,
                  f"{end}, at history entry {at} of {history} (the page's own: {entries - 1})")
    faults = screen_faults("back-once-page", once) + screen_faults("back-end-page", thumb)
    results.check(f"{title}: each screenshot shows its screen (back-once-page, back-end-page)", not faults,
                  "; ".join(faults))


# Longest first, so those beside them fill the time they take.
JOURNEYS = (first_launch, reward_boxes, boss_fight, settings, shop, back_key)


def check_all(checks, base, ctx, also=(), at_once=None):
    """Plays every journey (and the functions `also`, each of (results, base)), `at_once` browsers
    at a time (by default one a core, at least three: the pages mostly wait for their frames),
    and tells their checks in order."""
    todo = JOURNEYS + tuple(also)
    at_once = at_once or min(len(todo), max(3, len(os.sched_getaffinity(0))))
    def run(journey):
        results = Results()
        try:
            if journey in JOURNEYS:
                with driver.Chromium(viewport=VIEWPORT) as browser:
                    journey(results, browser, base, ctx)
            else:
                journey(results, base)
        except (driver.DriverError, KeyError, TypeError, sqlite3.Error, subprocess.SubprocessError) as e:
            results.check(f"{journey.__name__} played to its end", False, f"{type(e).__name__}: {e}")
        return results
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=at_once) as pool:
        for results in pool.map(run, todo):
            for told in results.told:
                checks.check(*told)
    print(f"     (the journeys took {time.monotonic() - started:.0f} s, {at_once} browsers at a time)")
