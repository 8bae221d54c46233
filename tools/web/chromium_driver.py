#!/usr/bin/env python3
"""Drives headless Chromium over --remote-debugging-pipe: navigate, evaluate, touch, screenshot.

Standard library only. Chromium reads DevTools commands on its fd 3 and writes replies and
events on its fd 4, each message a JSON text ended by a NUL byte. The page runs in real time
(no virtual time budget, which stalls requestAnimationFrame).

As a module:
    with Chromium() as browser:
        browser.navigate("http://127.0.0.1:8600/?seed=3")
        browser.wait_for("window.splinter && window.splinter.ready", timeout=30)
        browser.tap(0.5, 0.8)
        browser.screenshot("/tmp/shot.png")

From the command line (serves DIR on loopback when --serve is given):
    chromium_driver.py --serve build/web --path '/?scene=GameScene' \
        --wait 'window.splinter && window.splinter.ready' --tap 0.5,0.8 --screenshot /tmp/a.png \
        --eval 'JSON.stringify(window.splinter.dumpState())'
"""
import argparse
import base64
import fcntl
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}


class DriverError(RuntimeError):
    pass


class Chromium:
    def __init__(self, binary=None, viewport=PHONE, extra_args=(), audio_needs_gesture=False):
        self.binary = binary or shutil.which("chromium") or shutil.which("chromium-browser")
        if not self.binary:
            raise DriverError("chromium not found (apt-get install chromium)")
        self.viewport = dict(viewport)
        self.extra_args = list(extra_args)
        # By default audio may start without a touch, so the tests hear the game from the start;
        # a phone's browser waits for the first gesture.
        self.audio_needs_gesture = audio_needs_gesture
        self.console = []      # (level, text) of the page's console and uncaught errors
        self.handlers = {}     # DevTools event name -> function of its params, called as it comes
        self._next_id = 0
        self._buffer = b""
        self._events = []
        self._proc = None
        self._session = None

    # -- process and transport ------------------------------------------------------------
    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()

    def start(self):
        self._profile = tempfile.mkdtemp(prefix="splinter-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        # Park the child's ends above the range dup2 writes into, so neither clobbers the other;
        # close-on-exec, so only the copies at 3 and 4 reach the browser.
        high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD_CLOEXEC, 10)
        high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD_CLOEXEC, 10)
        for fd in (to_browser_r, from_browser_w):
            os.close(fd)
        for fd in (self._to_browser, self._from_browser):
            os.set_inheritable(fd, False)

        def place_pipes():
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        args = [self.binary, "--headless", "--no-sandbox", "--remote-debugging-pipe",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist",
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--mute-audio", f"--user-data-dir={self._profile}",
                f"--window-size={self.viewport['width']},{self.viewport['height']}"] + self.extra_args
        if not self.audio_needs_gesture:
            args.append("--autoplay-policy=no-user-gesture-required")
        self._proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, close_fds=False,
                                      preexec_fn=place_pipes)
        os.close(high_r)
        os.close(high_w)
        self._open_tab()

    def _open_tab(self):
        self._target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self._session = self.call("Target.attachToTarget", {"targetId": self._target, "flatten": True},
                                  session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.send(f"{domain}.enable")
        self.send("Emulation.setDeviceMetricsOverride", self.viewport)
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def before_page_scripts(self, source):
        """Runs JavaScript in every page this tab loads, before the page's own scripts."""
        self.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def close_tab_and_reopen(self):
        """Closes the page's tab at once, as a player closing it would, and opens a new one
        (same browser profile, so the same stored data)."""
        self.call("Target.closeTarget", {"targetId": self._target}, session=False)
        self._session = None
        self._open_tab()

    def close(self):
        if self._proc and self._proc.poll() is None:
            try:
                self.call("Browser.close", session=False, timeout=5)
            except DriverError:
                pass
            try:
                self._proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._proc.kill()
                self._proc.wait()
        for fd in (getattr(self, "_to_browser", None), getattr(self, "_from_browser", None)):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self._to_browser = self._from_browser = None
        if getattr(self, "_profile", None):
            shutil.rmtree(self._profile, ignore_errors=True)
            self._profile = None

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            import select
            ready, _, _ = select.select([self._from_browser], [], [], min(left, 0.5))
            if not ready:
                continue
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise DriverError("chromium closed its pipe")
            self._buffer += chunk
        raw, self._buffer = self._buffer.split(b"\0", 1)
        message = json.loads(raw)
        self._note(message)
        return message

    def _note(self, message):
        method = message.get("method")
        params = message.get("params", {})
        if method in self.handlers:
            self.handlers[method](params)
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type", "log"), text))
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            text = details.get("exception", {}).get("description") or details.get("text", "")
            frames = details.get("stackTrace", {}).get("callFrames", [])
            text += "".join(f"\n    at {f.get('functionName') or '?'} ({f.get('url', '')}:{f.get('lineNumber')})" for f in frames[:12])
            self.console.append(("exception", text))
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            self.console.append((entry.get("level", "log"), entry.get("text", "")))

    def send(self, method, params=None, session=True):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self._session:
            message["sessionId"] = self._session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self._to_browser, data):]
        return self._next_id

    def call(self, method, params=None, session=True, timeout=30):
        wanted = self.send(method, params, session)
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message is None:
                raise DriverError(f"{method}: no answer in {timeout} s")
            if message.get("id") == wanted:
                if "error" in message:
                    raise DriverError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            if "method" in message:
                self._events.append(message)

    def pump(self, seconds):
        """Reads events for a while (keeps the console list current)."""
        deadline = time.monotonic() + seconds
        while self._read_message(deadline) is not None:
            pass

    # -- page actions ----------------------------------------------------------------------
    def navigate(self, url, timeout=30):
        self._events.clear()
        self.call("Page.navigate", {"url": url})
        deadline = time.monotonic() + timeout
        # The page's load event now comes within a few dozen milliseconds, before the game's code
        # is asked for, and Chromium sometimes does not report it: a page that says it is
        # complete at the address asked for has loaded too.
        next_look = time.monotonic() + 1.0
        while not any(e.get("method") == "Page.loadEventFired" for e in self._events):
            message = self._read_message(min(deadline, next_look))
            if message is None:
                if time.monotonic() >= deadline:
                    raise DriverError(f"{url}: page did not load in {timeout} s")
                next_look = time.monotonic() + 1.0
                if self._loaded(url):
                    return
                continue
            if "method" in message:
                self._events.append(message)

    def _loaded(self, url):
        looked = self.call("Runtime.evaluate", {"expression": "[document.readyState, location.href]",
                                                "returnByValue": True})
        state, href = looked.get("result", {}).get("value") or ["", ""]
        return state == "complete" and href == url

    def evaluate(self, expression, timeout=30):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise DriverError(details.get("exception", {}).get("description") or details.get("text"))
        return result.get("result", {}).get("value")

    def wait_for(self, expression, timeout=30, interval=0.1):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(f"(() => {{ try {{ return {expression}; }} catch (e) {{ return null; }} }})()")
            if value:
                return value
            if time.monotonic() > deadline:
                raise DriverError(f"timed out after {timeout} s waiting for {expression}")
            self.pump(interval)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, fx, fy, hold=0.05):
        """Touches the viewport at fractions of its width and height."""
        x, y = fx * self.viewport["width"], fy * self.viewport["height"]
        self.touch("touchStart", x, y)
        self.pump(hold)
        self.touch("touchEnd", x, y)

    def key(self, key, code=None):
        code = code or key
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": 27 if key == "Escape" else 0})

    def back(self):
        """Presses the browser's own back button (a phone's back), as the player would: the
        browser goes to the tab's previous history entry."""
        history = self.call("Page.getNavigationHistory")
        if history["currentIndex"] < 1:
            raise DriverError("back: no earlier history entry")
        self.call("Page.navigateToHistoryEntry", {"entryId": history["entries"][history["currentIndex"] - 1]["id"]})

    def cpu_seconds(self):
        """CPU time so far of the browser and every process under it (renderer, GPU, network)."""
        return sum(self.cpu_seconds_by_process().values())

    def cpu_seconds_by_process(self):
        """CPU time so far of the browser and each kind of process under it, by Chromium's
        --type (renderer, gpu-process, utility, zygote; the browser itself is "browser")."""
        parents, times, kinds = {}, {}, {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    args = f.read().replace(b"\0", b" ").split()  # a zygote child's title is one string
            except OSError:
                continue
            parents[int(entry)] = int(fields[1])
            times[int(entry)] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
            kinds[int(entry)] = next((a[7:].decode() for a in args if a.startswith(b"--type=")), "browser")

        def ours(pid):
            while pid > 1:
                if pid == self._proc.pid:
                    return True
                pid = parents.get(pid, 0)
            return False
        split = {}
        for pid, t in times.items():
            if ours(pid):
                split[kinds[pid]] = split.get(kinds[pid], 0) + t
        return split

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class CompressedHandler(QuietHandler):
    """Sends a file's .gz copy, when there is one and the browser takes gzip, as a static host
    serving pre-compressed files does."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path + ".gz") and "gzip" in self.headers.get("Accept-Encoding", ""):
            f = open(path + ".gz", "rb")
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.end_headers()
            return f
        return super().send_head()


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A page left mid-download closes its connections; that is no fault of the server.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def serve(directory, port=0, compressed=False):
    """Serves a folder on 127.0.0.1 from a background thread; returns (server, base URL). With
    `compressed`, files with a .gz copy beside them are sent gzipped."""
    handler = functools.partial(CompressedHandler if compressed else QuietHandler, directory=directory)
    server = QuietServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--serve", help="folder to serve on 127.0.0.1")
    parser.add_argument("--url", help="page to open (default: the served folder)")
    parser.add_argument("--path", default="/", help="path and query under the served folder")
    parser.add_argument("--wait", help="JavaScript expression to wait for after loading")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--tap", action="append", default=[], help="FX,FY fractions of the viewport")
    parser.add_argument("--settle", type=float, default=0.5, help="seconds to run after the actions")
    parser.add_argument("--screenshot", help="PNG to write at the end")
    parser.add_argument("--eval", action="append", default=[], help="expression printed as JSON")
    parser.add_argument("--console", action="store_true", help="print the page's console")
    args = parser.parse_args()

    server = None
    url = args.url
    if args.serve:
        server, base = serve(args.serve)
        url = url or base + args.path
    if not url:
        parser.error("give --url or --serve")
    status = 0
    with Chromium() as browser:
        try:
            started = time.monotonic()
            browser.navigate(url, timeout=args.timeout)
            if args.wait:
                browser.wait_for(args.wait, timeout=args.timeout)
                print(json.dumps({"waited_s": round(time.monotonic() - started, 3)}))
            for tap in args.tap:
                fx, fy = (float(v) for v in tap.split(","))
                browser.tap(fx, fy)
                browser.pump(0.15)
            browser.pump(args.settle)
            for expression in args.eval:
                print(json.dumps(browser.evaluate(expression)))
            if args.screenshot:
                browser.screenshot(args.screenshot)
        except DriverError as e:
            print(f"chromium_driver: {e}", file=sys.stderr)
            status = 1
        if args.console or status:
            for level, text in browser.console:
                print(f"[{level}] {text}", file=sys.stderr)
    if server:
        server.shutdown()
    return status


if __name__ == "__main__":
    sys.exit(main())
