"""Decodes sound files with SDL2_mixer, the library the game plays them with.

Loaded through ctypes with the dummy audio driver, so no sound card is needed. Files decode
at 22050 Hz, 16-bit, mono: the rate the sounds are made at, so sample counts compare directly.
"""
import ctypes
import ctypes.util
import os

RATE = 22050
AUDIO_S16LSB = 0x8010


class _Chunk(ctypes.Structure):
    _fields_ = [("allocated", ctypes.c_int), ("abuf", ctypes.POINTER(ctypes.c_int16)),
                ("alen", ctypes.c_uint32), ("volume", ctypes.c_uint8)]


class Mixer:
    def __init__(self):
        os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
        sdl_name = ctypes.util.find_library("SDL2-2.0") or "libSDL2-2.0.so.0"
        mix_name = ctypes.util.find_library("SDL2_mixer-2.0") or "libSDL2_mixer-2.0.so.0"
        self.sdl = ctypes.CDLL(sdl_name)
        self.mix = ctypes.CDLL(mix_name)
        self.sdl.SDL_RWFromFile.restype = ctypes.c_void_p
        self.sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.sdl.SDL_GetError.restype = ctypes.c_char_p
        self.mix.Mix_LoadWAV_RW.restype = ctypes.POINTER(_Chunk)
        self.mix.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.mix.Mix_FreeChunk.argtypes = [ctypes.POINTER(_Chunk)]
        self.mix.Mix_LoadMUS.restype = ctypes.c_void_p
        self.mix.Mix_LoadMUS.argtypes = [ctypes.c_char_p]
        self.mix.Mix_FreeMusic.argtypes = [ctypes.c_void_p]
        if self.sdl.SDL_Init(0x10) != 0:
            raise RuntimeError("SDL audio: " + self.sdl.SDL_GetError().decode())
        self.mix.Mix_Init(0x8 | 0x10)  # MP3 and OGG
        if self.mix.Mix_OpenAudio(RATE, AUDIO_S16LSB, 1, 1024) != 0:
            raise RuntimeError("Mix_OpenAudio: " + self.sdl.SDL_GetError().decode())

    def decode(self, path):
        """The samples SDL2_mixer makes of the file as an effect, or raises with its error."""
        rw = self.sdl.SDL_RWFromFile(str(path).encode(), b"rb")
        if not rw:
            raise RuntimeError(f"{path}: {self.sdl.SDL_GetError().decode()}")
        chunk = self.mix.Mix_LoadWAV_RW(rw, 1)
        if not chunk:
            raise RuntimeError(f"{path}: {self.sdl.SDL_GetError().decode()}")
        n = chunk.contents.alen // 2
        samples = [chunk.contents.abuf[i] / 32768 for i in range(n)]
        self.mix.Mix_FreeChunk(chunk)
        return samples

    def loads_as_music(self, path):
        music = self.mix.Mix_LoadMUS(str(path).encode())
        if music:
            self.mix.Mix_FreeMusic(music)
        return bool(music)


_mixer = None


def mixer():
    global _mixer
    if _mixer is None:
        _mixer = Mixer()
    return _mixer
