"""The web edition when the browser takes its WebGL context away, as a tablet short of memory
does: taken mid-level and given back, the game waits where it was and then goes on, drawn again;
never given back, the failure page says so and its retry loads the page again. The loss is made
with WEBGL_lose_context on the game's own canvas.

    context_test.py SITE_DIR TIRIMO_BINARY SCRIPTS_DIR [TEST_NAME...]

Skips as web_test.py does (browser.py).
"""
import sys
import time

import browser
from browser import BrowserCase, ImageStat, differing_share, picture

# Design points (y up): the title's play button once it has bounced up, stop 5 on the map, and
# there the shower, which answers a press with a sound.
PLAY, STOP_5, SHOWER = (510, 256), (565, 712), (169, 708)
LOST_LINE = "took the game's drawing context away"
# The page waits 5 s for the context; a loaded machine is given longer.
FAILURE_SECONDS = 30


class LostContext(BrowserCase):
    def click_design(self, x, y):
        self.click(*self.canvas_point(x, y))

    def log(self):
        """The lines the page printed (the game's warnings among them)."""
        return self.page_state()["log"]

    def trace_lines(self):
        """Every line the game logged, ordinary ones included, from its trace."""
        return [e.get("text", e.get("msg", "")) for e in self.trace() if e["ev"] == "log"]

    def wait_for_line(self, part, timeout=10):
        return self.wait_for(lambda s: any(part in line for line in s["log"]), timeout)

    def lose_context(self):
        """Takes the canvas's context away; the extension is kept to give it back (a lost context
        hands out no extensions). Returns whether the page's canvas had a live WebGL context."""
        return self.browser.execute_script("""
            var gl = document.getElementById('canvas').getContext('webgl');
            window.loseContext = gl.getExtension('WEBGL_lose_context');
            var live = !gl.isContextLost();
            window.loseContext.loseContext();
            return live;""")

    def open_level_5(self):
        self.fresh_page()
        self.open("?trace=1")
        self.start_game()
        self.wait_game_time(3.5)
        self.click_design(*PLAY)
        self.wait_for_scene(2)
        self.wait_game_time(self.scene_times()[-1] + 2)
        self.click_design(*STOP_5)
        self.assertEqual(self.wait_for_scene(3)[-1], "Cleaning_View")
        # It speaks, then takes touches: the dusty bus stands still.
        self.wait_game_time(self.scene_times()[-1] + 4)

    def test_lost_mid_level_the_game_waits_and_given_back_goes_on_drawn_again(self):
        self.open_level_5()
        before = picture(self.canvas_png())
        scenes = self.trace_scenes()
        self.assertTrue(self.lose_context(), "the page's canvas had no live WebGL context")
        self.wait_for_line(LOST_LINE)
        at = self.game_time()
        lines, logged = len(self.log()), len(self.trace_lines())

        # Held: the clock stays, the music is paused, nothing piles up in the log.
        time.sleep(1.5)
        self.assertEqual(self.game_time(), at, "the game ran on without its drawing context")
        self.assertTrue(self.browser.execute_script("return Module.tirimoAudio.music.paused"))
        self.assertEqual(self.log()[lines:], [], "lines piled up while the context was lost")
        self.assertEqual(sum(LOST_LINE in line for line in self.log()), 1)
        self.assertEqual(self.page_state()["screen"], "playing")

        # Given back: the clock runs on from where it stopped, on the same scene, drawn again.
        given_back = time.monotonic()
        self.browser.execute_script("window.loseContext.restoreContext()")
        self.wait_for(lambda s: self.game_time() > at, 10)
        resumed, since = self.game_time(), time.monotonic() - given_back
        self.assertLessEqual(resumed - at, since + 0.05, "the game's clock counted time without a context")
        self.wait_game_time(at + 2)
        after = picture(self.canvas_png())
        self.assertGreater(ImageStat.Stat(after.convert("L")).mean[0], 20, "the canvas stayed black")
        share = differing_share(before, after)
        self.assertLess(share, 0.05, f"{share:.1%} of the level looks different after the context came back")
        self.assertEqual(self.trace_scenes(), scenes)

        # Every picture and the paint layer's target were made again without a word of complaint,
        # and frames after that add nothing.
        self.assertEqual(self.log()[lines:], [], "the new renderer complained")
        new = self.trace_lines()[logged:]
        self.assertEqual(new, ["web: the drawing context is back; the game goes on"])
        self.wait_game_time(self.game_time() + 1)
        self.assertEqual((self.log()[lines:], self.trace_lines()[logged:]), ([], new))

        # The canvas still hands the game its presses.
        self.click_design(*SHOWER)
        self.wait_for(lambda s: any(e["ev"] == "effect" and e.get("file") == "tap button.mp3" for e in self.trace()), 10)

    def test_never_given_back_the_failure_page_says_so_and_its_retry_reloads(self):
        self.fresh_page()
        self.open()
        self.start_game()
        self.wait_game_time(1)
        self.assertTrue(self.lose_context())
        self.wait_for_line(LOST_LINE)
        lost_at = time.monotonic()
        at = self.game_time()
        state = self.wait_for(lambda s: s["screen"] == "failed", FAILURE_SECONDS)
        waited = time.monotonic() - lost_at
        print(f"the failure page came {waited:.1f} s after the loss", file=sys.stderr)
        self.assertGreater(waited, 4, "the page did not wait for the context to come back")
        self.assertEqual(state["failure"]["kind"], "drawing")
        sentence = "The tablet needed the game's drawing memory back: press the round button to go on."
        self.assertEqual(state["failure"]["sentence"], sentence)
        shown = self.browser.execute_script(
            "var f = document.getElementById('failure'); return [f.offsetParent !== null,"
            " document.getElementById('failure-sentence').textContent]")
        self.assertEqual(shown, [True, sentence])
        self.assertEqual(self.game_time(), at, "the game ran on under the failure page")

        # A context given back late changes nothing: the failure page stays, the game held.
        lines = self.log()
        self.browser.execute_script("window.loseContext.restoreContext()")
        time.sleep(1)
        self.assertEqual((self.page_state()["screen"], self.game_time(), self.log()), ("failed", at, lines))

        self.click(*self.element_centre("#retry"))
        # The old page says "failed" until the new one replaces it.
        state = self.wait_for(lambda s: s["screen"] == "ready", 60)
        self.assertEqual((state["started"], state["failure"]), (False, None))


if __name__ == "__main__":
    status = browser.main(__doc__)
    sys.exit(status if status is not None else browser.unittest_main())
