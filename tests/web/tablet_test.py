"""The web edition as a tablet app, in headless Chromium emulating a 1024x768 tablet at pixel
ratio 2 with touch, its browser keeping sound for the first tap: the start screen, installing,
playing offline, a new build, the loading faults, the upright tablet, leaving, the grown-up's
gate before a share, and the grown-ups' options behind the same gate on the start screen.

    tablet_test.py SITE_DIR TIRIMO_BINARY SCRIPTS_DIR [TEST_NAME...]

Skips as web_test.py does (browser.py).
"""
import base64
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import browser
from browser import BrowserCase, Image, game_requests, run_desktop

HERE = os.path.dirname(os.path.abspath(__file__))
OFFLINE_CACHE = os.path.join(browser.ROOT, "app", "web", "offline_cache.py")
TABLET = (1024, 768)
# The failure page comes at once for a missing or damaged file, 7 s after the last byte for a
# download that stops; a loaded machine is given longer, and the time it took is printed.
FAILURE_SECONDS = 20
# Design points (y up) on level 1: the settings gear, and the share button once it has unfolded.
GEAR, SHARE = (969, 711), (693, 711)
NUMBERS = {w: n for n, w in enumerate("zero one two three four five six seven eight nine ten eleven twelve thirteen "
                                      "fourteen fifteen sixteen seventeen eighteen nineteen".split())}


def words_to_number(text):
    tens = {"twenty": 20, "thirty": 30}
    total = 0
    for part in text.split("-"):
        total += tens.get(part, NUMBERS.get(part, 0))
    return total


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def site_hashes(site):
    """{path from the site folder: SHA-256} of every file the worker keeps."""
    found = {}
    for folder, _, names in os.walk(site):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if rel != "sw.js":
                found[rel] = sha256(os.path.join(folder, name))
    return found


class Tablet(BrowserCase):
    autoplay = False

    def setUp(self):
        self.metrics(*TABLET)

    def tearDown(self):
        self.browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})

    def metrics(self, width, height, ratio=2):
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
        self.browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def shown(self, selector):
        return self.browser.execute_script(
            "var e = document.querySelector(arguments[0]); return !!e && e.offsetParent !== null", selector)

    def tap_design(self, x, y):
        self.touch(*self.canvas_point(x, y))

    def events(self, kinds=("scene", "music", "effect")):
        return [e for e in self.trace() if e["ev"] in kinds]

    def run_async(self, body, *args):
        """Runs `body` (JavaScript with `done` to call with its answer) in the page."""
        return self.browser.execute_async_script(
            "var done = arguments[arguments.length - 1];" + body, *args)

    def cached_files(self):
        """{path from the site: SHA-256} of what the page's offline cache holds, and its name."""
        return self.run_async("""
            caches.keys().then(function (keys) {
              var mine = keys.filter(function (k) { return k.indexOf('tirimo-') === 0; });
              if (mine.length !== 1) return done({names: mine, files: {}});
              return caches.open(mine[0]).then(function (cache) {
                return cache.keys().then(function (requests) {
                  return Promise.all(requests.map(function (r) {
                    return cache.match(r).then(function (res) { return res.arrayBuffer(); })
                      .then(function (body) { return crypto.subtle.digest('SHA-256', body); })
                      .then(function (d) {
                        var hex = Array.from(new Uint8Array(d)).map(function (b) {
                          return ('0' + b.toString(16)).slice(-2); }).join('');
                        return [new URL(r.url).pathname.slice(1), hex];
                      });
                  }));
                }).then(function (pairs) {
                  var files = {};
                  pairs.forEach(function (p) { files[p[0]] = p[1]; });
                  done({names: mine, files: files});
                });
              });
            }).catch(function (e) { done({error: String(e)}); });""")

    def wait_offline_copy(self, site, timeout=120):
        """Waits until the worker controls the page and its cache holds every file of `site`."""
        want = site_hashes(site)
        self.wait_for(lambda s: s["offline"]["state"] in ("ready", "failed"), timeout)
        end = time.monotonic() + timeout
        while True:
            try:
                kept = self.cached_files()
            except Exception:  # the page reloads itself into the new build
                kept = {}
            if kept.get("files") == want:
                return kept["names"][0]
            if time.monotonic() > end:
                self.fail(f"the offline copy is not this build's: {sorted(set(kept.get('files', {}).items()) ^ set(want.items()))[:6]}")
            time.sleep(0.3)

    # ---- the start screen ----------------------------------------------------------------------

    def test_the_first_tap_starts_the_title_with_its_sound_from_time_zero(self):
        work = os.path.join(self.work, "title")
        os.makedirs(work)
        desktop, _ = run_desktop(os.path.join(HERE, "title.txt"), work)
        self.fresh_page()
        self.open("?trace=1")
        self.assertEqual(self.wait_ready()["screen"], "ready")
        time.sleep(1.5)
        state = self.page_state()
        self.assertEqual((state["started"], self.game_time()), (False, 0), "the game ran before the tap")
        self.assertEqual(self.trace(), [], "the game wrote its trace before the tap")
        self.start_game(by_touch=True)
        self.wait_game_time(3.6)
        # From its first step, the title asks for what the desktop's does at the same game times.
        until = 3.4
        want = [e for e in game_requests(desktop) if e["t"] <= until]
        got = [e for e in game_requests(self.trace()) if e["t"] <= until]
        self.assertIn("music", [e["ev"] for e in want])
        self.assertEqual(got, want)
        # The tap let the sound out: the context runs, the music and the title's song play.
        sounds = self.browser.execute_script(
            "var a = Module.tirimoAudio; return [a.ctx.state, !!(a.music && a.music.source),"
            " Object.keys(a.effects).map(function(id) { return !!a.effects[id].source; })]")
        self.assertEqual(sounds, ["running", True, [True]])
        self.assertFalse(self.shown("#start"))

    def test_the_drawing_buffer_follows_the_pixel_ratio_up_to_2048_by_1536(self):
        for ratio, buffer in ((1, [1024, 768]), (2, [2048, 1536]), (3, [2048, 1536])):
            with self.subTest(ratio=ratio):
                self.metrics(*TABLET, ratio=ratio)
                self.fresh_page()
                self.open()
                self.start_game(by_touch=True)
                self.wait_game_time(0.5)
                self.assertEqual(self.browser.execute_script("return [canvas.width, canvas.height]"), buffer)
                box = self.browser.execute_script("var r = canvas.getBoundingClientRect(); return [r.width, r.height]")
                self.assertEqual(box, [1024, 768], "the canvas no longer fills the screen")

    # ---- installing and offline -------------------------------------------------------------------

    def test_the_site_can_be_installed_with_its_manifest_and_icons(self):
        self.fresh_page()
        self.open()
        self.start_game(by_touch=True)
        self.wait_for(lambda s: s["offline"]["state"] == "ready", 120)
        errors = self.browser.execute_cdp_cmd("Page.getInstallabilityErrors", {})
        self.assertEqual(errors.get("installabilityErrors"), [])
        manifest = self.browser.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest.get("errors"), [])
        data = json.loads(manifest["data"])
        for field, value in (("name", "Tirimo"), ("short_name", "Tirimo"), ("display", "fullscreen"),
                             ("orientation", "landscape"), ("start_url", "./"), ("id", "./")):
            self.assertEqual(data[field], value, field)
        for field in ("background_color", "theme_color"):
            self.assertRegex(data[field], r"^#[0-9a-f]{6}$")
        icons = {(i["sizes"], i.get("purpose", "any")): i["src"] for i in data["icons"]}
        self.assertEqual(set(icons), {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")})
        for (sizes, purpose), src in icons.items():
            with self.subTest(icon=src):
                img = self.fetch_picture(src)
                self.assertEqual("%dx%d" % img.size, sizes)
                corner = img.convert("RGBA").getpixel((0, 0))
                # a launcher's mask cuts a maskable icon anywhere: it has no clear corners to lose
                self.assertEqual(corner[3], 255 if purpose == "maskable" else 0)
        page = self.browser.execute_script(
            "return [document.querySelector('link[rel=apple-touch-icon]').href,"
            " document.querySelector('meta[name=theme-color]').content]")
        self.assertEqual(self.fetch_picture(page[0]).size, (180, 180))
        self.assertEqual(page[1], data["theme_color"])
        self.assertEqual(self.fetch_picture("favicon.ico").format, "ICO")

    def fetch_picture(self, src):
        url = src if src.startswith("http") else f"{self.base}/{src}"
        with urllib.request.urlopen(url) as answer:
            self.assertEqual(answer.status, 200, url)
            return Image.open(io.BytesIO(answer.read()))

    def test_after_one_visit_level_one_plays_offline_as_on_the_desktop(self):
        script = os.path.join(browser.SCRIPTS, "level1_play.txt")
        work = os.path.join(self.work, "offline")
        os.makedirs(work)
        desktop, _ = run_desktop(script, work)
        server = self.fresh_page()
        self.open()
        self.start_game(by_touch=True)
        self.wait_offline_copy(browser.SITE)
        # The network goes: the browser offline, and the server gone as well. The script's run starts
        # from no progress, as the desktop's does.
        self.browser.get("about:blank")
        self.browser.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": self.base, "storageTypes": "indexeddb"})
        server.stop()
        self.browser.execute_cdp_cmd("Network.enable", {})
        self.browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        with open(script, "rb") as f:
            inline = "data:text/plain;base64," + base64.b64encode(f.read()).decode()
        self.open("?script=" + urllib.request.quote(inline, safe="") + "&seed=1")
        web = self.script_trace()
        want, got = game_requests(desktop), game_requests(web)
        self.assertIn("Level_Screen", [e.get("class") for e in want])
        self.assertEqual(got, want)

    def test_a_new_build_replaces_the_offline_copy_whole_on_the_next_visit(self):
        site = tempfile.mkdtemp(prefix="tirimo-site-", dir=self.work)
        shutil.copytree(browser.SITE, site, dirs_exist_ok=True)
        self.fresh_page(site)
        self.open()
        self.start_game(by_touch=True)
        first = self.wait_offline_copy(site)
        # A new build: its page and its script changed, its worker written as the build writes it.
        index = os.path.join(site, "index.html")
        with open(index, encoding="utf-8") as f:
            page = f.read()
        with open(index, "w", encoding="utf-8") as f:
            f.write(page.replace("</head>", "<!-- the next build -->\n</head>"))
        with open(os.path.join(site, "tirimo-page.js"), "a", encoding="utf-8") as f:
            f.write("\nwindow.tirimoNextBuild = true;\n")
        subprocess.run([sys.executable, OFFLINE_CACHE, site], check=True, stdout=subprocess.DEVNULL)
        # The next visit: no one taps the start screen while the new build comes in.
        self.open()
        second = self.wait_offline_copy(site)
        self.assertNotEqual(first, second)
        # The page reloads itself from the new copy: its page and its script are both the new ones.
        self.wait_for(lambda s: s["screen"] == "ready" and self.browser.execute_script(
            "return window.tirimoNextBuild === true && document.documentElement.outerHTML.indexOf('the next build') > 0"),
            30)
        self.assertEqual(self.run_async("caches.keys().then(done)"), [second])
        self.start_game(by_touch=True)
        self.wait_game_time(1)

    # ---- failures ---------------------------------------------------------------------------------

    def test_each_loading_fault_shows_the_failure_page_and_retry_recovers(self):
        for file, fault, kind in (("tirimo.data", "missing", "missing"), ("tirimo.wasm", "missing", "missing"),
                                  ("tirimo.js", "missing", "missing"), ("tirimo.wasm", "garbage", "broken"),
                                  ("tirimo.data", "cut", "connection"), ("tirimo.wasm", "cut", "connection"),
                                  ("tirimo.data", "stall", "connection")):
            with self.subTest(file=file, fault=fault):
                server = self.fresh_page()
                server.faults[file] = fault
                self.open()
                state = self.wait_for(lambda s: s["screen"] == "failed", FAILURE_SECONDS)
                shown = self.browser.execute_script("return performance.now()") / 1000
                print(f"web edition: {file} {fault}: the failure page within {shown:.1f} s of opening the page")
                self.assertEqual((state["failure"]["file"], state["failure"]["kind"]), (file, kind))
                self.assertTrue(self.shown("#failure") and self.shown("#retry") and not self.shown("#start"))
                sentence = self.browser.execute_script("return document.getElementById('failure-sentence').textContent")
                self.assertEqual(sentence, state["failure"]["sentence"])
                self.assertTrue(sentence.endswith(".") and not re.search(r"[.!?]\s", sentence),
                                "not one sentence: " + sentence)
                size = self.browser.execute_script("return document.getElementById('retry').getBoundingClientRect().width")
                self.assertGreaterEqual(size, 120, "the retry button is not large")
                # The file is back: retry loads it again, and the game starts.
                server.faults.clear()
                server.released.set()
                self.touch(*self.element_centre("#retry"))
                self.start_game(by_touch=True)
                self.wait_game_time(0.5)

    def test_a_browser_without_webgl_gets_the_failure_page_saying_so(self):
        added = self.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            var plain = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind) {
              return /webgl/.test(kind) ? null : plain.apply(this, arguments);
            };"""})
        try:
            self.fresh_page()
            self.open()
            state = self.wait_for(lambda s: s["screen"] == "failed", FAILURE_SECONDS)
        finally:
            self.browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})
        self.assertEqual(state["failure"]["kind"], "webgl")
        self.assertIn("WebGL", state["failure"]["sentence"])
        self.assertTrue(self.shown("#failure"))
        time.sleep(1)
        self.assertEqual(self.page_state()["screen"], "failed", "the loaded program took the failure page away")

    # ---- the tablet's shape, leaving ------------------------------------------------------------

    def test_upright_the_turn_picture_holds_the_game_and_turning_back_goes_on(self):
        self.fresh_page()
        self.open("?trace=1")
        self.start_game(by_touch=True)
        self.wait_game_time(2)
        self.assertFalse(self.shown("#turn"))
        self.metrics(768, 1024)
        held = self.wait_for(lambda s: s["held"], 10)
        self.assertTrue(held["held"] and self.shown("#turn"))
        at = self.game_time()
        time.sleep(1)
        self.assertEqual(self.game_time(), at, "the game ran on under the turn picture")
        self.assertTrue(self.browser.execute_script("return Module.tirimoAudio.music.paused"))
        self.metrics(*TABLET)
        self.wait_for(lambda s: not s["held"], 10)
        self.assertFalse(self.shown("#turn"))
        self.wait_game_time(at + 1)
        self.assertFalse(self.browser.execute_script("return Module.tirimoAudio.music.paused"))
        music = [e["op"] for e in self.events(("music",)) if e["t"] >= at - 0.05]
        self.assertEqual(music[:4], ["volume", "pause", "resume", "volume"], music)

    def test_back_at_the_title_leaves_the_page_and_elsewhere_is_the_games_back_key(self):
        before = "data:text/html,<title>before</title>the page before the game"
        self.browser.get(before)
        self.fresh_page()
        self.open("?trace=1")
        self.start_game(by_touch=True)
        self.wait_game_time(4)
        # On the map, back is the game's: it goes back to the title and the page stays.
        self.tap_design(510, 256)
        self.assertEqual(self.wait_for_scene(2)[-1], "Level_Screen")
        self.wait_game_time(self.scene_times()[-1] + 3)
        self.browser.execute_script("history.back()")
        self.assertEqual(self.wait_for_scene(3)[-1], "Zud_Main_Screen")
        self.assertTrue(self.browser.current_url.startswith(self.base))
        # At the title, back is the game's exit: the page before comes back.
        self.wait_game_time(self.scene_times()[-1] + 1)
        self.browser.execute_script("history.back()")
        end = time.monotonic() + 10
        while not self.browser.current_url.startswith("data:") and time.monotonic() < end:
            time.sleep(0.1)
        self.assertEqual(self.browser.title, "before")

    # ---- the grown-up's gate --------------------------------------------------------------------

    def open_share(self, attempt):
        """On level 1, the settings panel's share (the panel unfolds on the first, and stays open
        after a share): the gate opens."""
        if attempt == 1:
            self.tap_design(*GEAR)
            time.sleep(1.5)
        self.tap_design(*SHARE)
        end = time.monotonic() + 10
        while not self.browser.execute_script("return GrownupGate.isOpen()"):
            self.assertLess(time.monotonic(), end, f"share {attempt}: the gate did not open")
            time.sleep(0.1)

    def answer_gate(self, right):
        """Answers the gate's sum (rightly or not); returns how many sums it asked."""
        asked = 0
        while self.browser.execute_script("return GrownupGate.isOpen()"):
            question = self.browser.execute_script("return document.querySelector('.grownup-gate .question').textContent")
            a, b = re.match(r"What is ([a-z-]+) plus ([a-z-]+)\?", question).groups()
            answer = words_to_number(a) + words_to_number(b)
            labels = self.browser.execute_script(
                "return Array.from(document.querySelectorAll('.grownup-gate .answers button')).map(b => +b.textContent)")
            self.assertEqual(len(labels), 3)
            self.assertIn(answer, labels)
            choice = labels.index(answer) if right else next(i for i, n in enumerate(labels) if n != answer)
            self.touch(*self.element_centre(f".grownup-gate .answers button:nth-child({choice + 1})"))
            asked += 1
            time.sleep(0.3)
            if not right:
                break
        return asked

    def shares(self):
        return [e for e in self.trace() if e["ev"] == "bridge" and e["op"] == "saveShareCallback"]

    def test_the_share_asks_a_grown_up_first(self):
        downloads = tempfile.mkdtemp(prefix="downloads-", dir=self.work)
        self.browser.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        self.fresh_page()
        self.open("?trace=1")
        self.start_game(by_touch=True)
        self.wait_game_time(3.5)
        self.tap_design(510, 256)
        self.wait_for_scene(2)
        self.wait_game_time(self.scene_times()[-1] + 2)
        self.tap_design(240, 200)
        self.assertEqual(self.wait_for_scene(3)[-1], "Tirimo_Phase_1")
        self.wait_game_time(self.scene_times()[-1] + 4)

        # A wrong answer, and the close button: nothing leaves, the game is not told, it plays on.
        self.open_share(1)
        self.assertEqual(self.answer_gate(right=False), 1)
        self.open_share(2)
        self.touch(*self.element_centre(".grownup-gate .close"))
        time.sleep(1)
        self.assertFalse(self.browser.execute_script("return GrownupGate.isOpen()"))
        self.assertEqual((self.shares(), os.listdir(downloads)), ([], []))
        at = self.game_time()
        self.wait_game_time(at + 0.5)

        # The browser's back gesture closes the gate, as its close button does: the game does not
        # hear it (it would leave the level for the map), and the next back is the game's again.
        self.open_share("back")
        scenes = len(self.scene_times())
        self.browser.execute_script("history.back()")
        end = time.monotonic() + 10
        while self.browser.execute_script("return GrownupGate.isOpen()"):
            self.assertLess(time.monotonic(), end, "the back gesture did not close the gate")
            time.sleep(0.1)
        self.wait_game_time(self.game_time() + 1.5)
        self.assertEqual(len(self.scene_times()), scenes, "the game took the back gesture meant for the gate")
        self.assertEqual(self.shares(), [])
        self.assertTrue(self.browser.execute_script("return history.state && history.state.tirimo"))

        # Right answers, and no share sheet here: the picture is downloaded, the game told.
        self.open_share(3)
        self.assertEqual(self.answer_gate(right=True), 2)
        end = time.monotonic() + 10
        while "Tirimo.jpg" not in os.listdir(downloads) and time.monotonic() < end:
            time.sleep(0.2)
        with open(os.path.join(downloads, "Tirimo.jpg"), "rb") as f:
            self.assertEqual(f.read(3), b"\xff\xd8\xff", "the download is not a JPEG")
        self.wait_for(lambda s: len(self.shares()) == 1, 10)

        # With a share sheet that takes files, the picture goes there as a JPEG file.
        self.browser.execute_script("""
            window.handed = [];
            navigator.canShare = function (data) { return !!(data.files && data.files.length); };
            navigator.share = function (data) {
              handed.push(data.files.map(function (f) { return [f.name, f.type, f.size]; }));
              return Promise.resolve();
            };""")
        self.open_share(4)
        self.answer_gate(right=True)
        self.wait_for(lambda s: len(self.shares()) == 2, 10)
        handed = self.browser.execute_script("return window.handed")
        self.assertEqual(len(handed), 1)
        name, kind, size = handed[0][0]
        self.assertEqual((name, kind), ("Tirimo.jpg", "image/jpeg"))
        self.assertGreater(size, 1000)
        self.assertEqual(os.listdir(downloads), ["Tirimo.jpg"], "shared and downloaded as well")

    # ---- the grown-ups' options on the start screen -----------------------------------------------

    def grown_ups_keys(self):
        """The grown-ups' keys the game's store holds ({} before it ever wrote its file)."""
        text = self.browser.execute_script(
            "try { return window.tirimo.readText('/data/settings.json'); } catch (e) { return null; }")
        return {k: v["value"] for k, v in json.loads(text or "{}").items() if k.startswith("GrownUps_")}

    def panel_up(self):
        """Whether the grown-ups' panel is on the page (fixed, so it has no offsetParent)."""
        return self.browser.execute_script(
            "var e = document.querySelector('.grownups-panel'); return !!e && e.getClientRects().length > 0")

    def assert_not_started(self, after):
        time.sleep(0.5)
        state = self.page_state()
        self.assertEqual((state["screen"], state["started"], self.game_time()), ("ready", False, 0),
                         f"{after} started the game")
        self.assertTrue(self.shown("#start"))

    def test_the_grown_ups_options_are_behind_the_gate_and_reach_the_games_store(self):
        # Never chosen: the game gets no grown-ups' argument, its store no grown-ups' key.
        self.fresh_page()
        self.open("?trace=1")
        self.start_game(by_touch=True)
        self.wait_game_time(1)
        self.assertEqual(self.grown_ups_keys(), {})
        self.assertEqual([e for e in self.events(("store",)) if e.get("key", "").startswith("GrownUps_")], [])

        self.fresh_page()
        self.open("?trace=1")
        self.assertEqual(self.wait_ready()["screen"], "ready")
        # A wrong answer opens nothing; the control's taps never start the game.
        self.touch(*self.element_centre("#grownups"))
        self.assertTrue(self.browser.execute_script("return GrownupGate.isOpen()"), "the control opened no gate")
        self.assert_not_started("the Grown-ups control")
        self.assertEqual(self.answer_gate(right=False), 1)
        self.assertFalse(self.panel_up(), "a wrong answer opened the panel")
        self.assert_not_started("a wrong answer")
        # Right answers open the panel, showing everything off and at full.
        self.touch(*self.element_centre("#grownups"))
        self.assertEqual(self.answer_gate(right=True), 2)
        self.assertTrue(self.panel_up(), "right answers did not open the panel")
        shown = self.browser.execute_script(
            "return Array.from(document.querySelectorAll('.grownups-panel input'))"
            ".map(function (i) { return [i.name, i.type === 'checkbox' ? i.checked : +i.value]; })")
        self.assertEqual(dict(shown), {"helper": False, "captions": False, "voice": 100, "effects": 100, "music": 100})
        self.assert_not_started("the panel")
        # The helping hand on, the voice at 50, Done: kept, and still nothing started.
        self.touch(*self.element_centre(".grownups-panel input[name=helper]"))
        self.browser.execute_script(
            "var v = document.querySelector('.grownups-panel input[name=voice]');"
            "v.value = '50'; v.dispatchEvent(new Event('input', {bubbles: true}));")
        self.touch(*self.element_centre(".grownups-panel .done"))
        self.assertFalse(self.panel_up(), "Done left the panel open")
        self.assert_not_started("Done")
        # The first tap hands the choice to the game, which writes it to its store at launch.
        self.start_game(by_touch=True)
        self.wait_game_time(1)
        want = {"GrownUps_Helper": True, "GrownUps_Captions": False, "GrownUps_VoiceVolume": 50,
                "GrownUps_EffectsVolume": 100, "GrownUps_MusicVolume": 100}
        self.assertEqual(self.grown_ups_keys(), want)
        sets = {e["key"]: e["value"] for e in self.events(("store",)) if e.get("key", "").startswith("GrownUps_")}
        self.assertEqual(sets, want)
        # Kept in the browser: the next visit's panel shows the choice again.
        self.open()
        self.assertEqual(self.wait_ready()["screen"], "ready")
        self.touch(*self.element_centre("#grownups"))
        self.answer_gate(right=True)
        shown = self.browser.execute_script(
            "return Array.from(document.querySelectorAll('.grownups-panel input'))"
            ".map(function (i) { return [i.name, i.type === 'checkbox' ? i.checked : +i.value]; })")
        self.assertEqual(dict(shown), {"helper": True, "captions": False, "voice": 50, "effects": 100, "music": 100})


def main():
    status = browser.main(__doc__)
    if status is not None:
        return status
    return browser.unittest_main()


if __name__ == "__main__":
    sys.exit(main())
