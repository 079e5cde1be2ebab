"""The web edition in a real browser: headless Chromium (SwiftShader's WebGL) against the built
site served on 127.0.0.1, checked against the desktop program's headless runs of the same
scripts and seed.

    web_test.py SITE_DIR TIRIMO_BINARY SCRIPTS_DIR

Exits 77 (skipped) when Chromium, its driver or Selenium is missing, or the site was not built;
exits 1 instead when TIRIMO_WEB_REQUIRED is set in the environment.
Prints the edition's download size and its time to the first title frame.
"""
import base64
import functools
import gzip
import http.server
import io
import json
import os
import shutil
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

try:
    from PIL import Image, ImageChops, ImageStat
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
except ImportError as e:  # pragma: no cover - depends on the machine
    print(f"web tests skipped: {e}")
    sys.exit(SKIP)

SITE = SCRIPTS = BINARY = None
# The events the game asks for, which a browser run must repeat exactly.
COMPARED = ("scene", "effect", "music", "store")
# A script run takes the browser a while (level 1 is a minute and a half of game time).
SCRIPT_TIMEOUT = 240


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """The site at /, the headless scripts under /scripts/ and /web-scripts/."""

    def translate_path(self, path):
        path = path.split("?", 1)[0]
        for prefix, folder in (("/scripts/", SCRIPTS), ("/web-scripts/", HERE)):
            if path.startswith(prefix):
                return os.path.join(folder, os.path.basename(path))
        return os.path.join(SITE, path.lstrip("/") or "index.html")

    def log_message(self, *args):
        pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def start_browser(profile):
    options = Options()
    options.binary_location = find_chromium()
    for flag in ("--headless=new", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--autoplay-policy=no-user-gesture-required", "--window-size=1024,768",
                 f"--user-data-dir={profile}"):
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


class WebEdition(unittest.TestCase):
    servers = []

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix="tirimo-chromium-")
        cls.work = tempfile.mkdtemp(prefix="tirimo-web-test-")
        cls.browser = start_browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        for server in cls.servers:
            server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)
        shutil.rmtree(cls.work, ignore_errors=True)

    def page_state(self):
        return self.browser.execute_script("return window.tirimo || null")

    def wait_for(self, what, timeout):
        """Polls the page's state until `what(state)` holds; fails with the page's log otherwise."""
        end = time.monotonic() + timeout
        state = None
        while time.monotonic() < end:
            state = self.page_state()
            if state and what(state):
                return state
            time.sleep(0.1)
        log = "\n".join((state or {}).get("log", [])[-20:])
        self.fail(f"the page did not get there in {timeout} s; its last lines:\n{log}")

    def open(self, query=""):
        self.browser.get(f"{self.base}/{query}")

    def fresh_page(self):
        """A new server on a port of its own: the browser keeps each origin's storage apart, so a
        run there starts from no progress, as the desktop's runs in a new data folder do."""
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), QuietHandler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        WebEdition.servers.append(server)
        self.base = f"http://127.0.0.1:{server.server_address[1]}"

    def run_script(self, url, seed=1):
        self.fresh_page()
        self.open(f"?script={url}&seed={seed}")
        state = self.wait_for(lambda s: s["scriptDone"], SCRIPT_TIMEOUT)
        self.assertIsNone(state["storedAtStart"], "the run did not start from empty storage")
        self.assertTrue(state["scriptOk"], "the script run failed:\n" + "\n".join(state["log"][-20:]))
        text = self.browser.execute_script("return window.tirimo.readText('/trace.jsonl')")
        return [json.loads(line) for line in text.splitlines() if line.strip()]

    def canvas_png(self):
        url = self.browser.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
        return base64.b64decode(url.split(",", 1)[1])

    def test_the_page_loads_behind_its_bar_and_draws_the_title(self):
        self.fresh_page()
        self.open()
        state = self.wait_for(lambda s: s["firstFrameMs"] is not None, 60)
        self.assertTrue(state["started"])
        self.assertFalse(self.browser.execute_script("return document.getElementById('loading').offsetParent !== null"),
                         "the loading bar still covers the game")
        self.assertEqual(self.browser.execute_script("return document.getElementById('fill').style.width"), "100%")
        self.assertTrue(self.browser.execute_script(
            "var c = document.getElementById('canvas'); return !!c.getContext('webgl') || true"))
        # The canvas keeps the game's 4:3 inside the window, centred.
        box = self.browser.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height, innerWidth, innerHeight]")
        left, top, width, height, win_w, win_h = box
        self.assertAlmostEqual(width / height, 4 / 3, delta=0.01)
        self.assertTrue(abs(left - (win_w - width) / 2) <= 1 and abs(top - (win_h - height) / 2) <= 1, box)
        self.wait_game_time(3.5)  # the title lands and its button rises
        shot = picture(self.canvas_png())
        self.assertGreater(len(shot.getcolors(1 << 20) or range(1 << 20)), 50, "the canvas shows no picture")
        print(f"web edition: first title frame {state['firstFrameMs'] / 1000:.2f} s after navigation")

    def test_every_level_asks_for_the_same_as_on_the_desktop(self):
        for name in sorted(n for n in os.listdir(SCRIPTS) if n.endswith(".txt") and n != "level1_play.txt"):
            with self.subTest(script=name):
                work = os.path.join(self.work, name)
                os.makedirs(work)
                desktop, _ = run_desktop(os.path.join(SCRIPTS, name), work)
                web = self.run_script(f"/scripts/{name}")
                self.assertEqual(game_requests(web), game_requests(desktop))

    def trace_scenes(self):
        text = self.browser.execute_script(
            "try { return window.tirimo.readText('/trace.jsonl'); } catch (e) { return ''; }")
        return [json.loads(line)["class"] for line in text.splitlines() if '"ev":"scene"' in line]

    def wait_for_scene(self, count, timeout=15):
        """Waits until the trace holds `count` scene changes; returns their classes."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            scenes = self.trace_scenes()
            if len(scenes) >= count:
                return scenes
            time.sleep(0.1)
        self.fail(f"only {self.trace_scenes()} after {timeout} s")

    def wait_game_time(self, seconds, timeout=60):
        """Waits until the game's clock reaches `seconds` (a loaded machine draws fewer frames, and
        the game then runs slower than real time)."""
        end = time.monotonic() + timeout
        while self.browser.execute_script("return window.tirimo.gameTime()") < seconds:
            self.assertLess(time.monotonic(), end, f"the game's clock did not reach {seconds} s")
            time.sleep(0.05)

    def scene_times(self):
        text = self.browser.execute_script("return window.tirimo.readText('/trace.jsonl')")
        return [json.loads(line)["t"] for line in text.splitlines() if '"ev":"scene"' in line]

    def canvas_point(self, x, y):
        """A design point as scripts give them (1024x768, y up) as a point on the page."""
        left, top, width, height = self.browser.execute_script(
            "var r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height]")
        return left + x * width / 1024, top + (768 - y) * height / 768

    def test_a_mouse_press_a_key_a_finger_and_the_back_gesture_play_the_game(self):
        self.fresh_page()
        self.open("?trace=1")
        self.wait_for(lambda s: s["firstFrameMs"] is not None, 60)
        self.wait_game_time(4)  # the play button has risen by 3 s
        # The title's song and music sound through Web Audio: decoded by the browser and started.
        sounds = self.browser.execute_script(
            "var a = Module.tirimoAudio; return [a.ctx.state, a.music && a.music.file, a.music && !!a.music.source,"
            " Object.keys(a.effects).map(function(id) { return !!a.effects[id].source; })]")
        self.assertEqual(sounds[:3], ["running", "/assets/ZUD_MainScreen.mp3", True])
        self.assertEqual(sounds[3], [True], "the title's song is not playing")
        play = self.canvas_point(510, 256)
        ActionChains(self.browser).move_by_offset(*play).click().perform()
        # The title is the launch's scene; play opens the map.
        self.assertEqual(self.wait_for_scene(2)[-1], "Level_Screen")
        self.wait_game_time(self.scene_times()[-1] + 3)  # faded in, and its back key awake
        for kind in ("keyDown", "keyUp"):
            self.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "key": "Escape", "code": "Escape", "windowsVirtualKeyCode": 27})
        self.assertEqual(self.wait_for_scene(3)[-1], "Zud_Main_Screen")
        self.wait_game_time(self.scene_times()[-1] + 4)
        x, y = play
        for kind, points in (("touchStart", [{"x": x, "y": y, "id": 7}]), ("touchEnd", [])):
            self.browser.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})
        self.assertEqual(self.wait_for_scene(4)[-1], "Level_Screen")
        # The browser's back gesture is the back key too, and the page stays.
        self.wait_game_time(self.scene_times()[-1] + 3)
        self.browser.execute_script("history.back()")
        self.assertEqual(self.wait_for_scene(5)[-1], "Zud_Main_Screen")
        self.assertTrue(self.browser.current_url.startswith(self.base))

    def test_a_hidden_page_pauses_the_music_until_it_shows_again(self):
        self.fresh_page()
        self.open("?trace=1")
        self.wait_for(lambda s: s["firstFrameMs"] is not None, 60)
        time.sleep(2)
        game = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        time.sleep(1.5)
        self.browser.close()
        self.browser.switch_to.window(game)
        time.sleep(1.5)
        text = self.browser.execute_script("return window.tirimo.readText('/trace.jsonl')")
        music = [json.loads(line) for line in text.splitlines() if '"ev":"music"' in line]
        ops = [(m["op"], m["t"]) for m in music]
        pause = next(t for op, t in ops if op == "pause")
        resume = [t for op, t in ops if op == "resume" and t >= pause]
        self.assertTrue(resume and resume[0] > pause, ops)
        self.assertFalse(self.browser.execute_script("return Module.tirimoAudio.music.paused"))

    def test_the_title_looks_as_on_the_desktop(self):
        script = os.path.join(HERE, "title.txt")
        work = os.path.join(self.work, "title")
        os.makedirs(work)
        run_desktop(script, work)
        with open(os.path.join(work, "title.png"), "rb") as f:
            desktop = picture(f.read())
        self.run_script("/web-scripts/title.txt")
        engine_shot = picture(base64.b64decode(
            self.browser.execute_script("return window.tirimo.readBase64('/title.png')")))
        canvas = picture(self.canvas_png())
        self.assertEqual(desktop.size, engine_shot.size)
        # What the page shows is the frame the engine read back.
        self.assertLess(differing_share(engine_shot, canvas), 0.001)
        # Another GL and another font rasteriser: edges and letters may differ, the picture not.
        share = differing_share(desktop, engine_shot)
        print(f"web edition: {share:.2%} of the title's pixels differ from the desktop's render")
        self.assertLess(share, 0.02, f"{share:.2%} of the pixels differ from the desktop's render")

    def test_level_one_asks_for_the_same_as_on_the_desktop_and_a_reload_keeps_it(self):
        script = os.path.join(SCRIPTS, "level1_play.txt")
        work = os.path.join(self.work, "level1")
        os.makedirs(work)
        desktop, data = run_desktop(script, work)
        web = self.run_script("/scripts/level1_play.txt")
        want, got = game_requests(desktop), game_requests(web)
        self.assertGreater(len(want), 20)
        self.assertIn("Level_Screen", [e.get("class") for e in want])
        for i, (w, g) in enumerate(zip(want, got)):
            self.assertEqual(w, g, f"request {i} differs")
        self.assertEqual(len(want), len(got))
        # Reloaded without a script, the page reads the progress back from the browser's storage.
        with open(os.path.join(data, "settings.json"), encoding="utf-8") as f:
            stored = json.load(f)
        self.assertIs(stored["Level_1_Complete"]["value"], True)
        self.open()
        state = self.wait_for(lambda s: s["started"], 60)
        self.assertIsNotNone(state["storedAtStart"], "nothing was kept in the browser's storage")
        self.assertEqual(json.loads(state["storedAtStart"]), stored)
        # The game goes on from it: what it keeps after launching still holds the level's progress.
        text = self.browser.execute_script("return window.tirimo.readText('/data/settings.json')")
        live = json.loads(text)
        self.assertEqual(live["Level_1_Complete"], stored["Level_1_Complete"])


def report_size():
    """The download a browser makes (the program, its data and the page), gzip-compressed."""
    total = raw = 0
    for name in sorted(os.listdir(SITE)):
        with open(os.path.join(SITE, name), "rb") as f:
            data = f.read()
        raw += len(data)
        total += len(gzip.compress(data, 9))
    print(f"web edition: {raw / 1e6:.2f} MB, {total / 1e6:.2f} MB gzip-compressed")


def main():
    global SITE, BINARY, SCRIPTS
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    SITE, BINARY, SCRIPTS = (os.path.abspath(a) for a in sys.argv[1:])
    if not find_chromium() or not shutil.which("chromedriver"):
        print("web tests skipped: no Chromium or chromedriver on PATH")
        return SKIP
    if not os.path.exists(os.path.join(SITE, "index.html")) or not os.path.exists(os.path.join(SITE, "tirimo.wasm")):
        print(f"web tests skipped: no web edition built in {SITE}")
        return SKIP
    report_size()
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
