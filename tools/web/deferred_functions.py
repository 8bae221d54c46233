#!/usr/bin/env python3
"""Finds the functions the page's home screen does not run, which scripts/web puts in the second
of the two modules it splits the code into, and writes them to web/deferred-functions.txt (a
hash of each name a line).

    tools/web/deferred_functions.py [build/web-objects [build/web]]

Run it after a change to what the start or the home screen runs, or to make the first module
smaller after new code (scripts/web --build-only first). It serves the built page with the whole
code, instrumented by wasm-split to note each function's first call, and plays two visits of the
home screen in headless Chromium: a first one on an empty browser (the page hidden and shown
again, the gift, the knife shop, the settings, the back key, PLAY pressed while the play scene's
files are held back) and a second one from what the first kept, with the flags tests and bug
reports start with (?seed, ?now, ?record; touches, a mouse click, the Tab
key, and back twice to the page's end screen). Every function neither visit called is listed;
the rest, and any function the list does not know, stay in the first module. A listed function
the home screen calls still works: the page fetches the second module the moment it is called
(web_test.py checks that the home screen makes no such call).
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_driver as driver  # noqa: E402
import split_code  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# The home screen's panels, pressed as a player would, with apples to spend in the shop.
TOUR = """seed 3
pref Player's Apple=900
at 1.5 click OnGiftClick
at 3.0 click OpenShopUI
at 3.8 click ShopItem3
at 4.4 click UnlockKnife
at 5.0 click UnlockRandomKnife
at 6.5 click CloseShopUI
at 7.2 click OpenSettingUI
at 7.7 click soundToggle
at 8.0 click soundToggle
at 8.3 click vibrationToggle
at 8.6 click vibrationToggle
at 9.0 click CloseSettingUI
at 9.8 key back
at 11.5 click OnPlayClick
"""

# The profile the instrumented module keeps, as bytes (written on the stack, which has room).
PROFILE = """(() => {
  const size = 8 + 4 * 65536, top = stackSave(), at = stackAlloc(size);
  const length = Module.asm.__write_profile(at, size);
  const text = Array.from(HEAPU8.subarray(at, at + length), (b) => String.fromCharCode(b)).join('');
  stackRestore(top);
  return btoa(text);
})()"""


def press(browser):
    """A player's own input on the home screen: touches (on nothing, then the shop's button), the
    back key, a mouse click and the keys that move the focus ring."""
    browser.pump(1.5)
    for fx, fy in ((0.5, 0.45), (0.39, 0.797)):
        browser.tap(fx, fy)
        browser.pump(1.0)
    browser.key("Escape")
    browser.pump(0.8)
    x, y = 0.5 * browser.viewport["width"], 0.45 * browser.viewport["height"]
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
    for _ in range(2):
        browser.key("Tab")
        browser.pump(0.3)
    # Back twice leaves the game for the page's end screen.
    for _ in range(2):
        browser.key("Escape")
        browser.pump(0.3)
    browser.wait_for("window.splinter.quit", timeout=30)


def visit(browser, base, query, seconds=0, by_hand=False):
    """Loads the page, plays it for `seconds` of game time (or with the player's own input, to
    the end screen, when `by_hand`) and returns its profile."""
    browser.navigate(base + "/" + query)
    browser.wait_for("window.splinter.ready", timeout=120)
    # The page hidden and shown again (another tab, the phone locked) pauses and resumes.
    for shown in ("hidden", "visible"):
        browser.evaluate("Object.defineProperty(document, 'visibilityState', {configurable: true, "
                         f"get: () => '{shown}'}}); document.dispatchEvent(new Event('visibilitychange'))")
        browser.pump(0.2)
    if by_hand:
        press(browser)
    else:
        browser.wait_for(f"window.splinter.dumpState().frameCount >= {int(seconds * 60)}", timeout=120)
    return base64.b64decode(browser.evaluate(PROFILE))


def window_quit(browser):
    return bool(browser.evaluate("window.splinter.quit"))


def main():
    objects = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build", "web-objects")
    page = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "build", "web")
    whole = os.path.join(objects, "splinter.wasm.orig")
    with tempfile.TemporaryDirectory() as work:
        site = os.path.join(work, "site")
        shutil.copytree(page, site, ignore=shutil.ignore_patterns("*.gz", "*.br", "sw.js", "splinter.deferred.wasm*"))
        subprocess.run(["wasm-split", *split_code.FEATURES, "--instrument", whole, "-o", os.path.join(site, "splinter.wasm")], check=True)
        server, base = driver.serve(site)
        profiles = []
        with driver.Chromium() as browser:
            browser.before_page_scripts("delete Navigator.prototype.serviceWorker;\n"
                                        "window.splinterFiles = %s;" % json.dumps({"/tour.txt": TOUR}))
            # The play scene's files never come: PLAY waits at the home screen.
            browser.handlers["Fetch.requestPaused"] = lambda params: None
            browser.call("Fetch.enable", {"patterns": [{"urlPattern": "*splinter-play.*"}]})
            profiles.append(visit(browser, base, "?script=/tour.txt", 14))
            # The tour went all the way: the knives were bought and PLAY waits for the held files.
            state = browser.evaluate("[window.splinter.dumpState(), getComputedStyle(document.getElementById('loading')).display]")
            if state[0]["scene"] != "HomeScene" or state[1] != "block" or window_quit(browser):
                sys.exit(f"deferred_functions: the tour of the home screen stopped early: {state[0]['scene']}, "
                         f"loading bar {state[1]}, console {[text for _, text in browser.console][-5:]}")
            browser.evaluate("window.splinter.profileSaved()")
            # With the flags tests and bug reports start with, whose checks run before the first frame.
            profiles.append(visit(browser, base, "?seed=4&now=1800000000&record", by_hand=True))
        server.shutdown()
        paths = []
        for i, profile in enumerate(profiles):
            paths.append(os.path.join(work, f"visit{i}.prof"))
            with open(paths[-1], "wb") as f:
                f.write(profile)
        merged = os.path.join(work, "home.prof")
        subprocess.run(["wasm-split", *split_code.FEATURES, "--merge-profiles", *paths, "-o", merged], check=True)
        kept, split = split_code.function_names(whole, merged)
    with open(split_code.LIST, "w", encoding="utf-8") as f:
        f.write("# The functions the home screen does not run (a hash of each name): made by "
                "tools/web/deferred_functions.py\n")
        f.write("".join(line + "\n" for line in sorted({split_code.name_hash(name) for name in split})))
    print(f"{len(split)} of {len(kept) + len(split)} functions not run on the home screen; written to {split_code.LIST}")


if __name__ == "__main__":
    main()
