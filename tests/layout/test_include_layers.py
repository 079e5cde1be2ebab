"""The rank check: which includes it lets through, and what it finds in a small tree."""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import include_layers  # noqa: E402

FIXTURE = HERE.parent / "fixtures" / "layout_upward"
ROOT = HERE.parent.parent


class Verdicts(unittest.TestCase):
    CASES = [
        # (including file, included header, allowed)
        ("engine/core/Node.h", "engine/platform/Log.h", True),
        ("engine/core/Node.h", "engine/runtime/Driver.h", False),
        ("engine/audio/A.h", "engine/graphics/Sprite.h", False),
        ("engine/runtime/R.cpp", "engine/content/SkeletonNode.h", True),
        ("engine/runtime/R.cpp", "host/HostActivity.h", False),
        ("engine/runtime/R.cpp", "Classes/shell/GameState.h", False),
        ("host/DesktopHost.cpp", "engine/runtime/WindowLoop.h", True),
        ("host/web/WebHost.h", "host/DesktopHost.h", True),
        ("host/DesktopHost.cpp", "Classes/shell/demoClass.h", False),
        ("Classes/shell/demoClass.cpp", "host/HostActivity.h", True),
        ("Classes/flow/AppDelegate.cpp", "host/DesktopHost.h", False),
        ("Classes/shell/SceneRegistry.cpp", "Classes/screens/Level_Screen.h", False),
        ("Classes/widgets/GameLayer.cpp", "Classes/shell/SceneRegistry.h", True),
        ("Classes/widgets/GameLayer.cpp", "Classes/screens/Level_Screen.h", False),
        ("Classes/screens/Level_Screen.cpp", "Classes/widgets/SettingPanel.h", True),
        ("Classes/levels/View3.cpp", "Classes/screens/Level_Screen.h", True),
        ("Classes/screens/Level_Screen.cpp", "Classes/levels/View3.h", False),
        ("Classes/levels/View3.cpp", "Classes/flow/AppDelegate.h", False),
        ("Classes/flow/SceneRegistration.cpp", "Classes/levels/View3.h", True),
        ("Classes/flow/AppDelegate.cpp", "app/AssetsFolder.h", False),
        ("host/jni/JniNatives.cpp", "app/AssetsFolder.h", False),
        ("app/main.cpp", "Classes/flow/AppDelegate.h", True),
        ("app/web/main.cpp", "host/web/WebHost.h", True),
        ("tests/game/GameHarness.h", "Classes/flow/AppDelegate.h", True),
    ]

    def test_each_include(self):
        for source, target, allowed in self.CASES:
            with self.subTest(source=source, target=target):
                why = include_layers.verdict(source, target)
                self.assertEqual(why is None, allowed, why)


class Trees(unittest.TestCase):
    def run_check(self, root):
        return subprocess.run([sys.executable, str(HERE / "include_layers.py"), str(root)],
                              capture_output=True, text=True)

    def test_the_fixture_tree_names_every_upward_include_and_nothing_else(self):
        result = self.run_check(FIXTURE)
        self.assertEqual(result.returncode, 1, result.stderr)
        offending = sorted(line.split(": ", 1)[0] for line in result.stdout.splitlines())
        self.assertEqual(offending, [
            "Classes/levels/BuildsItsOwnHost.cpp:2",
            "Classes/shell/KnowsALevel.h:3",
            "engine/audio/ReachesSideways.h:3",
            "engine/core/ReachesUp.h:3",
            "host/KnowsTheGame.h:3",
        ])

    def test_the_real_tree_passes(self):
        result = self.run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
