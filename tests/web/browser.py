"""What the browser tests share: headless Chromium (SwiftShader's WebGL) driven through Selenium,
the built site served on 127.0.0.1 by tools/serve_web.py's handler (with the headless scripts
beside it, and faults to order), the desktop program's headless runs to compare with, and a
test case with the page's helpers.

A test file calls main(doc) with SITE_DIR TIRIMO_BINARY SCRIPTS_DIR [TEST_NAME...] on its command
line, then unittest_main() for the named tests (all by default); it exits 77 (skipped) when
Chromium, its driver or Selenium is missing, or the site was not built, and 1 instead when
TIRIMO_WEB_REQUIRED is set in the environment.
"""
import base64
import http.server
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# A run that built the web edition itself (tools/setup.sh test) sets TIRIMO_WEB_REQUIRED: a skip
# there means the tests did not find what was just built, which is a failure, not a skip.
SKIP = 1 if os.environ.get("TIRIMO_WEB_REQUIRED") else 77
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools"))

try:
    from PIL import Image, ImageChops, ImageStat
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
except ImportError as e:  # pragma: no cover - depends on the machine
    print(f"web tests skipped: {e}")
    sys.exit(SKIP)

import serve_web  # noqa: E402  (tools/, on the path above)

SITE = SCRIPTS = BINARY = None
# The events the game asks for, which a browser run must repeat exactly.
COMPARED = ("scene", "effect", "music", "store")
# A script run takes the browser a while (level 1 is a minute and a half of game time).
SCRIPT_TIMEOUT = 240


class TestSite(serve_web.SiteHandler):
    """The site at /, the headless scripts under /scripts/ and /web-scripts/; `faults` (by file
    name) breaks a file: "missing" (404), "garbage" (other bytes of its length), "cut" (the
    connection closes halfway through) or "stall" (a quarter comes, then nothing)."""

    quiet = True
    faults = {}
    released = None  # set when the server stops: a stalled answer ends then

    def site_file(self, path):
        for prefix, folder in (("/scripts/", SCRIPTS), ("/web-scripts/", HERE)):
            if path.startswith(prefix):
                name = os.path.join(folder, os.path.basename(path))
                return name if os.path.isfile(name) else None
        if self.faults.get(os.path.basename(path)) == "missing":
            return None
        return super().site_file(path)

    def send_site_file(self, path, query, send_body):
        if self.faults.get(os.path.basename(path)) == "garbage":
            del self.headers["Accept-Encoding"]  # the file's own bytes are garbled, not a compressed stream
        super().send_site_file(path, query, send_body)

    def send_body(self, path, body):
        fault = self.faults.get(os.path.basename(path))
        if fault == "garbage":
            self.wfile.write(bytes((b * 7 + 13) & 0xFF for b in body[:4096]) + body[4096:])
        elif fault == "cut":
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif fault == "stall":
            self.wfile.write(body[: len(body) // 4])
            self.wfile.flush()
            self.released.wait(60)
            self.close_connection = True
        else:
            self.wfile.write(body)


class Server:
    """A server of its own on a free port: the browser keeps each origin's storage, service
    worker and caches apart, so a page there starts as on a device that never saw the game."""

    def __init__(self, site=None):
        self.faults = {}
        self.released = threading.Event()
        handler = type("Site", (TestSite,), {"site": site or SITE, "faults": self.faults, "released": self.released})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        self.running = True

    def stop(self):
        if self.running:
            self.running = False
            self.released.set()
            self.httpd.shutdown()
            self.httpd.server_close()


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def start_browser(profile, autoplay=True):
    """Headless Chromium. autoplay=False keeps the browser's own rule that sound waits for the
    player's first tap, as a tablet's browser does."""
    options = Options()
    options.binary_location = find_chromium()
    flags = ["--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--no-first-run", "--window-size=1024,768", f"--user-data-dir={profile}"]
    if autoplay:
        flags.append("--autoplay-policy=no-user-gesture-required")
    for flag in flags:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def run_desktop(script, work, seed=1):
    """The desktop program's headless run of a script: its trace events and its data folder."""
    trace = os.path.join(work, "trace.jsonl")
    data = os.path.join(work, "data")
    subprocess.run([BINARY, "--headless", "--script", script, "--trace", trace, "--seed", str(seed),
                    "--data-dir", data], cwd=work, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=SCRIPT_TIMEOUT)
    with open(trace, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()], data


def game_requests(events):
    return [e for e in events if e.get("ev") in COMPARED]


def picture(png_bytes):
    return Image.open(io.BytesIO(png_bytes)).convert("RGB")


def differing_share(a, b, threshold=48):
    """The share of pixels where some channel differs by more than `threshold`."""
    diff = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > threshold else 0)
    return ImageStat.Stat(diff).mean[0] / 255.0


class BrowserCase(unittest.TestCase):
    """One browser for the class; each test opens its pages on servers of its own."""

    autoplay = True

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="tirimo-chromium-")
        cls.work = tempfile.mkdtemp(prefix="tirimo-web-test-")
        cls.servers = []
        cls.browser = start_browser(cls.profile, cls.autoplay)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        for server in cls.servers:
            server.stop()
        shutil.rmtree(cls.profile, ignore_errors=True)
        shutil.rmtree(cls.work, ignore_errors=True)

    def page_state(self):
        return self.browser.execute_script("return window.tirimo || null")

    def wait_for(self, what, timeout):
        """Polls the page's state until `what(state)` holds; fails with the page's log otherwise."""
        end = time.monotonic() + timeout
        state = None
        while time.monotonic() < end:
            try:
                state = self.page_state()
            except Exception:  # the page is being replaced
                state = None
            if state and what(state):
                return state
            time.sleep(0.1)
        log = "\n".join((state or {}).get("log", [])[-20:])
        self.fail(f"the page did not get there in {timeout} s (it shows {(state or {}).get('screen')}); "
                  f"its last lines:\n{log}")

    def fresh_page(self, site=None):
        """A new server; returns it (its `faults` can break a file, `stop()` takes it away)."""
        server = Server(site)
        self.servers.append(server)
        self.base = server.base
        return server

    def open(self, query=""):
        self.browser.get(f"{self.base}/{query}")

    def wait_ready(self, timeout=60):
        return self.wait_for(lambda s: s["screen"] in ("ready", "failed"), timeout)

    def element_centre(self, selector):
        return self.browser.execute_script(
            "var r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2]", selector)

    def touch(self, x, y, finger=1):
        for kind, points in (("touchStart", [{"x": x, "y": y, "id": finger}]), ("touchEnd", [])):
            self.browser.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.execute_cdp_cmd("Input.dispatchMouseEvent",
                                         {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def start_game(self, by_touch=False):
        """Waits for the start screen and taps it (a finger, or the mouse)."""
        state = self.wait_ready()
        self.assertEqual(state["screen"], "ready", state.get("failure"))
        x, y = self.element_centre("#play")
        (self.touch if by_touch else self.click)(x, y)
        return self.wait_for(lambda s: s["started"], 10)

    def run_script(self, url, seed=1):
        self.fresh_page()
        self.open(f"?script={url}&seed={seed}")
        return self.script_trace()

    def script_trace(self):
        state = self.wait_for(lambda s: s["scriptDone"], SCRIPT_TIMEOUT)
        self.assertIsNone(state["storedAtStart"], "the run did not start from empty storage")
        self.assertTrue(state["scriptOk"], "the script run failed:\n" + "\n".join(state["log"][-20:]))
        return self.trace()

    def trace(self):
        text = self.browser.execute_script(
            "try { return window.tirimo.readText('/trace.jsonl'); } catch (e) { return ''; }")
        return [json.loads(line) for line in text.splitlines() if line.strip()]

    def canvas_png(self):
        url = self.browser.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
        return base64.b64decode(url.split(",", 1)[1])

    def trace_scenes(self):
        return [e["class"] for e in self.trace() if e["ev"] == "scene"]

    def scene_times(self):
        return [e["t"] for e in self.trace() if e["ev"] == "scene"]

    def wait_for_scene(self, count, timeout=15):
        """Waits until the trace holds `count` scene changes; returns their classes."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            scenes = self.trace_scenes()
            if len(scenes) >= count:
                return scenes
            time.sleep(0.1)
        self.fail(f"only {self.trace_scenes()} after {timeout} s")

    def game_time(self):
        return self.browser.execute_script("return window.tirimo.gameTime()")

    def wait_game_time(self, seconds, timeout=60):
        """Waits until the game's clock reaches `seconds` (a loaded machine draws fewer frames, and
        the game then runs slower than real time)."""
        end = time.monotonic() + timeout
        while self.game_time() < seconds:
            self.assertLess(time.monotonic(), end, f"the game's clock did not reach {seconds} s")
            time.sleep(0.05)

    def canvas_point(self, x, y):
        """A design point as scripts give them (1024x768, y up) as a point on the page."""
        left, top, width, height = self.browser.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height]")
        return left + x * width / 1024, top + (768 - y) * height / 768


def main(doc):
    global SITE, BINARY, SCRIPTS
    if len(sys.argv) < 4:
        print(doc)
        return 2
    SITE, BINARY, SCRIPTS = (os.path.abspath(a) for a in sys.argv[1:4])
    if not find_chromium() or not shutil.which("chromedriver"):
        print("web tests skipped: no Chromium or chromedriver on PATH")
        return SKIP
    if not os.path.exists(os.path.join(SITE, "index.html")) or not os.path.exists(os.path.join(SITE, "tirimo.wasm")):
        print(f"web tests skipped: no web edition built in {SITE}")
        return SKIP
    return None


def unittest_main():
    """Runs the named tests (after the three folders on the command line), or every test."""
    result = unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:], exit=False).result
    return 0 if result.wasSuccessful() else 1
