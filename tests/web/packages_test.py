"""The web edition's asset packages (app/web/asset_packages.py, app/web/tirimo-packages.js):

  - the site's list (packages.json) holds every file of assets/ exactly once, each package's data
    is the byte count the list says, and its URL carries the package's own hash;
  - every level's script plays on the desktop program from the files of that level's group alone,
    exactly as from the whole folder (the files a browser would have by then, web copies included);
  - in headless Chromium: the title starts with only the first package fetched, the others follow
    in the background by themselves; a stop whose package is held back waits on the map with its
    wheel, has that package fetched first, and opens once it has arrived; a background package that
    fails is fetched again until it comes.

    packages_test.py SITE_DIR TIRIMO_BINARY SOURCE_DIR [TEST_NAME...]

Exits 77 (skipped) when the site was not built, or (for the browser part) Chromium, its driver or
Selenium is missing; exits 1 instead when TIRIMO_WEB_REQUIRED is set in the environment.
"""
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIP = 1 if os.environ.get("TIRIMO_WEB_REQUIRED") else 77
SITE = BINARY = SOURCE = None
COMPARED = ("scene", "effect", "music", "store")
# What a file missing from a group would make the engine say.
FAULTS = ("missing", "unreadable", "has changed since", "cannot")

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
except ImportError as e:  # pragma: no cover - depends on the machine
    webdriver = None
    NO_BROWSER = f"no Selenium ({e})"
else:
    NO_BROWSER = None


def manifest():
    with open(os.path.join(SITE, "packages.json"), encoding="utf-8") as f:
        return json.load(f)


def package_bytes(package):
    with open(os.path.join(SITE, package["file"]), "rb") as f:
        return f.read()


def asset_names():
    root = os.path.join(SOURCE, "assets")
    return {os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/") for d, _, fs in os.walk(root) for f in fs}


def unpack(names, into):
    """The files of the named packages, as the page writes them into /assets."""
    for package in manifest()["packages"]:
        if package["name"] not in names:
            continue
        data = package_bytes(package)
        for path, start, end in package["files"]:
            target = os.path.join(into, path[len("/assets/"):])
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data[start:end])


def run_desktop(script, assets, work):
    """Game requests and fault lines of the desktop program's headless run of `script`."""
    os.makedirs(work)
    trace = os.path.join(work, "trace.jsonl")
    subprocess.run([BINARY, "--headless", "--script", script, "--trace", trace, "--seed", "1", "--data-dir",
                    os.path.join(work, "data"), "--assets", assets], cwd=work, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    with open(trace, encoding="utf-8") as f:
        events = [json.loads(line) for line in f if line.strip()]
    requests = [e for e in events if e.get("ev") in COMPARED]
    faults = [e["text"] for e in events if e.get("ev") == "log" and any(w in e["text"] for w in FAULTS)]
    return requests, faults


class TheSitesPackages(unittest.TestCase):
    def test_every_asset_is_in_exactly_one_package_as_the_list_says(self):
        m = manifest()
        self.assertEqual(m["packages"][0]["file"], "tirimo.data")
        seen = {}
        for package in m["packages"]:
            data = package_bytes(package)
            self.assertEqual(len(data), package["bytes"], package["file"])
            self.assertEqual(package["url"], f"{package['file']}?v={hashlib.sha256(data).hexdigest()[:16]}")
            ends = sorted((start, end) for _, start, end in package["files"])
            self.assertEqual(ends[0][0], 0)
            self.assertEqual(ends[-1][1], len(data))
            for (_, end), (start, _) in zip(ends, ends[1:]):
                self.assertEqual(end, start, f"{package['file']} has a gap or an overlap")
            for path, _, _ in package["files"]:
                seen.setdefault(path[len("/assets/"):], []).append(package["name"])
        self.assertEqual({n: p for n, p in seen.items() if len(p) > 1}, {})
        self.assertEqual(sorted(asset_names() - set(seen)), ["INVENTORY.md"])
        self.assertEqual(sorted(set(seen) - asset_names()), [])

    def test_every_file_but_the_large_pictures_travels_as_it_is(self):
        for package in manifest()["packages"]:
            data = package_bytes(package)
            for path, start, end in package["files"]:
                name = path[len("/assets/"):]
                with open(os.path.join(SOURCE, "assets", name), "rb") as f:
                    original = f.read()
                if data[start:end] != original:
                    self.assertTrue(name.endswith(".png") and end - start < len(original),
                                    f"{name} differs from the asset and is no smaller picture")

    def test_every_level_group_starts_with_the_first_package_and_names_only_packages_of_the_list(self):
        m = manifest()
        names = [p["name"] for p in m["packages"]]
        self.assertEqual(sorted(m["groups"]), sorted(f"level{n}" for n in (1, 3, 4, 5, 6, 7, 8, 9)))
        for group, needs in m["groups"].items():
            self.assertEqual(needs[0], "start", group)
            self.assertIn(group, needs, "a level's own package is in its group")
            self.assertEqual(needs, sorted(needs, key=names.index), f"{group} out of the fetch order")


class EachLevelFromItsGroupAlone(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tirimo-packages-test-")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_every_script_plays_from_its_groups_files_as_from_the_whole_folder(self):
        groups = manifest()["groups"]
        scripts = os.path.join(SOURCE, "tests", "scripts")
        for script in sorted(n for n in os.listdir(scripts) if n.endswith(".txt")):
            with self.subTest(script=script):
                level = script.split("_")[0]
                needs = groups[level] if level in groups else ["start"]
                assets = os.path.join(self.work, script, "assets")
                unpack(needs, assets)
                whole, whole_faults = run_desktop(os.path.join(scripts, script), os.path.join(SOURCE, "assets"),
                                                  os.path.join(self.work, script, "whole"))
                alone, faults = run_desktop(os.path.join(scripts, script), assets, os.path.join(self.work, script, "alone"))
                self.assertEqual(faults, whole_faults, f"{script} from {needs} alone")
                self.assertEqual(alone, whole, f"{script} from {needs} alone")


class Gate:
    """Which package files the test's server holds back, and which it refuses a few times."""

    def __init__(self):
        self.held = {}  # file -> threading.Event, set to let it through
        self.refusals = {}  # file -> how many more requests get a 503
        self.requests = []  # (time.time(), file)


class GatedHandler(http.server.SimpleHTTPRequestHandler):
    """The site, without its service worker: these tests watch the page's own fetches (the
    worker's copy for play without a network is web_browser's to test)."""
    gate = Gate()

    def translate_path(self, path):
        return os.path.join(SITE, path.split("?", 1)[0].lstrip("/") or "index.html")

    def do_GET(self):
        name = self.path.split("?", 1)[0].lstrip("/")
        if name == "sw.js":
            self.send_error(404)
            return
        self.gate.requests.append((time.time(), name))
        if self.gate.refusals.get(name, 0) > 0:
            self.gate.refusals[name] -= 1
            self.send_error(503)
            return
        held = self.gate.held.get(name)
        if held:
            held.wait(120)
        super().do_GET()

    def log_message(self, *args):
        pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return shutil.which(name)
    return None


class InTheBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if NO_BROWSER or not find_chromium() or not shutil.which("chromedriver"):
            raise unittest.SkipTest(NO_BROWSER or "no Chromium or chromedriver on PATH")

    def setUp(self):
        GatedHandler.gate = self.gate = Gate()
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), GatedHandler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.profile = tempfile.mkdtemp(prefix="tirimo-chromium-")
        options = Options()
        options.binary_location = find_chromium()
        for flag in ("--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     "--no-first-run", "--autoplay-policy=no-user-gesture-required", "--window-size=1024,768",
                     "--disable-background-networking", f"--user-data-dir={self.profile}"):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        self.browser = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)

    def tearDown(self):
        for event in self.gate.held.values():
            event.set()
        self.browser.quit()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, code):
        return self.browser.execute_script(code)

    def wait_until(self, what, timeout, why):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = what()
            if value:
                return value
            time.sleep(0.1)
        log = "\n".join(self.js("return (window.tirimo && window.tirimo.log || []).slice(-15)") or [])
        self.fail(f"{why} within {timeout} s; the page's last lines:\n{log}")

    def trace(self):
        text = self.js("try { return window.tirimo.readText('/trace.jsonl'); } catch (e) { return ''; }")
        return [json.loads(line) for line in text.splitlines() if line.strip()]

    def scenes(self):
        return [e["class"] for e in self.trace() if e.get("ev") == "scene"]

    def game_time(self):
        return self.js("return window.tirimo && window.tirimo.gameTime ? window.tirimo.gameTime() : 0")

    def press(self, x, y):
        """A finger on a design point (y up, as scripts give them)."""
        left, top, width, height = self.js(
            "var r = document.getElementById('canvas').getBoundingClientRect(); return [r.left, r.top, r.width, r.height]")
        point = {"x": left + x * width / 1024, "y": top + (768 - y) * height / 768, "id": 1}
        for kind, points in (("touchStart", [point]), ("touchEnd", [])):
            self.browser.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def start_the_game(self):
        """Opens the page with a trace; a start screen that asks for a first tap gets one."""
        self.browser.get(f"{self.base}/?trace=1")
        self.wait_until(lambda: self.js("return !!window.Module && !!Module.tirimoPackages"), 30, "no package loader")

        def running():
            if self.game_time() > 0:
                return True
            self.press(512, 384)
            return False
        self.wait_until(running, 60, "the game did not start")

    def arrived(self):
        return self.js("return Module.tirimoPackages.arrived()")

    def requested(self, name):
        return [t for t, n in self.gate.requests if n == name]

    def test_the_title_runs_on_the_first_package_and_the_rest_follow_by_themselves(self):
        m = manifest()
        self.start_the_game()
        first_frame = self.js("return performance.timeOrigin + (window.tirimo.firstFrameMs || performance.now())") / 1000
        early = [n for t, n in self.gate.requests if n.endswith(".data") and t < first_frame]
        self.assertEqual(early, ["tirimo.data"], "only the first package comes before the title's first frame")
        self.wait_until(lambda: len(self.arrived()) == len(m["packages"]), 60, "not every package arrived")
        order = [n for _, n in self.gate.requests if n.endswith(".data")]
        self.assertEqual(order, [p["file"] for p in m["packages"]], "fetched once each, in the list's order")

    def test_a_stop_whose_package_is_held_back_waits_with_its_wheel_and_opens_when_it_arrives(self):
        held = self.gate.held["tirimo-level3.data"] = threading.Event()
        self.start_the_game()
        self.wait_until(lambda: self.game_time() > 4, 30, "the title's play button did not rise")
        self.press(510, 256)
        self.wait_until(lambda: self.scenes()[-1:] == ["Level_Screen"], 30, "play did not open the map")
        shown = self.game_time()
        self.wait_until(lambda: self.game_time() > shown + 2, 30, "the map did not run")
        self.press(175, 650)  # stop 3
        tapped = self.game_time()
        self.wait_until(lambda: self.game_time() > tapped + 5, 60, "the map stopped")
        self.assertEqual(self.scenes()[-1], "Level_Screen", "the level opened without its package")
        logs = [e["text"] for e in self.trace() if e.get("ev") == "log"]
        self.assertIn("Level map: stop 3 waits for its level's files", logs)
        self.assertNotIn("level3", self.arrived())
        self.assertTrue(self.requested("tirimo-level3.data"), "the held package was never asked for")
        # Hurried: asked for before the packages that come after it in the list.
        later = [self.requested(p["file"]) for p in manifest()["packages"][3:]]
        self.assertTrue(all(not t or t[0] > self.requested("tirimo-level3.data")[0] for t in later),
                        self.gate.requests)
        held.set()
        self.wait_until(lambda: "View3" in self.scenes(), 30, "the level did not open once its package came")
        logs = [e["text"] for e in self.trace() if e.get("ev") == "log"]
        self.assertIn("Level map: stop 3's level files are in", logs)
        self.assertFalse([line for line in logs if any(w in line for w in FAULTS)], logs)

    def test_a_background_package_that_fails_is_fetched_again_until_it_comes(self):
        self.gate.refusals["tirimo-level1.data"] = 2
        self.start_the_game()
        self.wait_until(lambda: "level1" in self.arrived(), 60, "level 1's package never came")
        self.assertEqual(len(self.requested("tirimo-level1.data")), 3)
        self.assertEqual(self.js("return Module.tirimoPackages.failures"), 2)


def main():
    global SITE, BINARY, SOURCE
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    SITE, BINARY, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
    if not os.path.exists(os.path.join(SITE, "packages.json")):
        print(f"package tests skipped: no web edition with packages built in {SITE}")
        return SKIP
    # Further arguments pick tests by name, as unittest takes them.
    result = unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:], exit=False).result
    if result.skipped and SKIP == 1:
        print("the browser part was skipped where the web edition is required")
        return 1
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
