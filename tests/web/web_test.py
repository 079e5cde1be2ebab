"""The web edition in a real browser: headless Chromium (SwiftShader's WebGL) against the built
site served on 127.0.0.1, checked against the desktop program's headless runs of the same
scripts and seed.

    web_test.py SITE_DIR TIRIMO_BINARY SCRIPTS_DIR [TEST_NAME...]

Exits 77 (skipped) when Chromium, its driver or Selenium is missing, or the site was not built;
exits 1 instead when TIRIMO_WEB_REQUIRED is set in the environment (browser.py).
Prints the edition's download size and the time until its start screen can be tapped.
"""
import base64
import gzip
import json
import os
import sys
import time

import browser
from browser import BrowserCase, differing_share, game_requests, picture, run_desktop

HERE = os.path.dirname(os.path.abspath(__file__))


class WebEdition(BrowserCase):
    def shown(self, selector):
        return self.browser.execute_script("return document.querySelector(arguments[0]).offsetParent !== null", selector)

    def test_the_page_loads_behind_its_start_screen_and_draws_the_title(self):
        self.fresh_page()
        self.open()
        ready = self.wait_ready()
        self.assertEqual(ready["screen"], "ready", ready["failure"])
        self.assertTrue(self.shown("#start") and self.shown("#play"))
        self.assertEqual(self.browser.execute_script("return document.getElementById('ring').getAttribute('stroke-dashoffset')"),
                         "0", "the loading ring is not full")
        state = self.start_game()
        state = self.wait_for(lambda s: s["firstFrameMs"] is not None, 10)
        self.assertFalse(self.shown("#start"), "the start screen still covers the game")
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
        print(f"web edition: start screen ready {state['readyMs'] / 1000:.2f} s after navigation")

    def test_the_loading_ring_counts_the_program_as_it_comes_though_it_comes_compressed(self):
        # The server compresses the program, so its answer has no length the page could count
        # against; the build's byte count stands in. A slow line shows the ring on its way.
        self.fresh_page()
        self.browser.execute_cdp_cmd("Network.enable", {})
        self.browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 20, "downloadThroughput": 200_000, "uploadThroughput": 200_000})
        self.addCleanup(self.browser.execute_cdp_cmd, "Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.open()
        seen = []
        end = time.monotonic() + 60
        while time.monotonic() < end:
            state = self.page_state()
            wasm = (state.get("downloads") or {}).get("tirimo.wasm")
            if wasm and not wasm["done"]:
                seen.append((wasm["got"], wasm["total"]))
            if state["screen"] != "loading":
                break
            time.sleep(0.05)
        self.assertEqual(state["screen"], "ready", state["failure"])
        on_its_way = [got / total for got, total in seen if total > 0 and 0 < got < total]
        self.assertTrue(any(0.2 < share < 0.8 for share in on_its_way),
                        f"the program's share never showed on its way: {seen[:5]} … {seen[-5:]}")
        self.assertEqual({total for _, total in seen if total > 0},
                         {os.path.getsize(os.path.join(browser.SITE, "tirimo.wasm"))})

    def test_every_level_asks_for_the_same_as_on_the_desktop(self):
        scripts = browser.SCRIPTS
        for name in sorted(n for n in os.listdir(scripts) if n.endswith(".txt") and n != "level1_play.txt"):
            with self.subTest(script=name):
                work = os.path.join(self.work, name)
                os.makedirs(work)
                desktop, _ = run_desktop(os.path.join(scripts, name), work)
                web = self.run_script(f"/scripts/{name}")
                self.assertEqual(game_requests(web), game_requests(desktop))

    def test_a_mouse_press_a_key_a_finger_and_the_back_gesture_play_the_game(self):
        self.fresh_page()
        self.open("?trace=1")
        self.start_game()
        self.wait_game_time(4)  # the play button has risen by 3 s
        # The title's song and music sound through Web Audio: decoded by the browser and started.
        sounds = self.browser.execute_script(
            "var a = Module.tirimoAudio; return [a.ctx.state, a.music && a.music.file, a.music && !!a.music.source,"
            " Object.keys(a.effects).map(function(id) { return !!a.effects[id].source; })]")
        self.assertEqual(sounds[:3], ["running", "/assets/ZUD_MainScreen.mp3", True])
        self.assertEqual(sounds[3], [True], "the title's song is not playing")
        play = self.canvas_point(510, 256)
        self.click(*play)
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
        self.start_game()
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
        script = os.path.join(browser.SCRIPTS, "level1_play.txt")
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
        state = self.start_game()
        self.assertIsNotNone(state["storedAtStart"], "nothing was kept in the browser's storage")
        self.assertEqual(json.loads(state["storedAtStart"]), stored)
        # The game goes on from it: what it keeps after launching still holds the level's progress.
        text = self.browser.execute_script("return window.tirimo.readText('/data/settings.json')")
        live = json.loads(text)
        self.assertEqual(live["Level_1_Complete"], stored["Level_1_Complete"])


def report_size():
    """The download a browser makes (every file of the site), gzip-compressed."""
    total = raw = 0
    for folder, _, names in os.walk(browser.SITE):
        for name in sorted(names):
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            raw += len(data)
            total += len(gzip.compress(data, 9))
    print(f"web edition: {raw / 1e6:.2f} MB, {total / 1e6:.2f} MB gzip-compressed")


def main():
    status = browser.main(__doc__)
    if status is not None:
        return status
    report_size()
    return browser.unittest_main()


if __name__ == "__main__":
    sys.exit(main())
