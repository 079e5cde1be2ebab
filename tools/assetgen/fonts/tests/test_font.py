"""The label font loads in SDL2_ttf and draws text; its licence ships beside it."""
import ctypes
import ctypes.util
import os
import unittest
from pathlib import Path

import fonts

HERE = Path(__file__).resolve().parent
ASSETS = Path(os.environ.get("TIRIMO_ASSETS", HERE.parents[3] / "assets"))


class _Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class FeltFontTest(unittest.TestCase):
    def test_felt_opens_and_renders_a_board_label(self):
        ttf = ctypes.CDLL(ctypes.util.find_library("SDL2_ttf-2.0") or "libSDL2_ttf-2.0.so.0")
        sdl = ctypes.CDLL(ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0")
        ttf.TTF_OpenFont.restype = ctypes.c_void_p
        ttf.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
        ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(_Surface)
        ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, _Color]
        ttf.TTF_CloseFont.argtypes = [ctypes.c_void_p]
        sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
        self.assertEqual(ttf.TTF_Init(), 0)
        font = ttf.TTF_OpenFont(str(ASSETS / fonts.FONT_NAME).encode(), 30)
        self.assertTrue(font, "TTF_OpenFont failed")
        short = ttf.TTF_RenderUTF8_Blended(font, b"Jigsaw", _Color(255, 0, 0, 255))
        long = ttf.TTF_RenderUTF8_Blended(font, b"Drop passengers", _Color(255, 0, 0, 255))
        self.assertTrue(short and long)
        self.assertGreater(long.contents.w, short.contents.w)
        self.assertTrue(20 <= short.contents.h <= 60)
        sdl.SDL_FreeSurface(short)
        sdl.SDL_FreeSurface(long)
        ttf.TTF_CloseFont(font)
        ttf.TTF_Quit()

    def test_licence_travels_with_the_font(self):
        text = (ASSETS / fonts.LICENSE_NAME).read_text(encoding="utf-8")
        self.assertIn("SIL OPEN FONT LICENSE Version 1.1", text)
        self.assertIn("Craig Rozynski", text)

    def test_licence_extraction_refuses_a_file_without_the_ofl(self):
        with self.assertRaises(fonts.FontError):
            fonts.licence_text("Files: *\nCopyright: someone\nLicense: GPL-2+\n some text\n")


if __name__ == "__main__":
    unittest.main()
