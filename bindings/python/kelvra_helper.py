"""kelvraHelper's four functions for Python hosts, through ctypes.

Copy this file beside your program. The library is loaded with ctypes.CDLL,
the C calling convention, on every platform: on 32-bit Windows ctypes.WinDLL
would call it as stdcall and leave the stack 4 or 8 bytes off after each
call. Every prototype is declared, so that ctypes converts the arguments as
kelvraHelper.h has them.

    from kelvra_helper import KelvraHelper
    helper = KelvraHelper()             # or KelvraHelper("/path/to/libkelvraHelper.so.1")
    helper.initialize()                 # binds system/ (see the packaged README)
    stream = helper.load_file("song.wav")
    helper.set_boost_percentages(150, 0)

Threads: initialize, load_file and loaded_file_channels from one thread at a
time; set_boost_percentages from any thread at any time.
"""
import ctypes
import os
import sys

INT32_MIN, INT32_MAX = -(2 ** 31), 2 ** 31 - 1


def default_library():
    """The library's file name, found where the system looks for it (on
    Windows the program's folder and PATH, on Linux LD_LIBRARY_PATH and the
    dynamic linker's paths)."""
    return "kelvraHelper.dll" if sys.platform == "win32" else "libkelvraHelper.so.1"


class KelvraHelper:
    def __init__(self, library=None):
        self._library = ctypes.CDLL(library or default_library())
        functions = (
            ("kelvraHelper_initialize", [], None),
            ("kelvraHelper_audio_loadFile", [ctypes.c_char_p], ctypes.c_uint32),
            ("kelvraHelper_audio_getLoadedFileChannels", [], ctypes.c_int32),
            ("kelvraHelper_audio_setBoostPercentages", [ctypes.c_int32, ctypes.c_int32], None),
        )
        for name, arguments, result in functions:
            function = getattr(self._library, name)
            function.argtypes = arguments
            function.restype = result

    def initialize(self):
        """Binds the audio library and its tempo add-on from system/; again
        after a success it does nothing, after a failure it tries again."""
        self._library.kelvraHelper_initialize()

    def load_file(self, path):
        """A tempo stream of the audio library with the boost attached, or 0.
        The name goes to the audio library as 8 bits: on Windows in the
        process's ANSI code page ("mbcs"; a name it cannot hold raises
        UnicodeEncodeError rather than become a look-alike, which would open
        another file), elsewhere as the file system encodes it."""
        if isinstance(path, os.PathLike):
            path = os.fspath(path)
        if isinstance(path, str):
            path = path.encode("mbcs", "strict") if sys.platform == "win32" else os.fsencode(path)
        return self._library.kelvraHelper_audio_loadFile(path)

    def loaded_file_channels(self):
        """The channel count the last load found: 1, 2, or 0 for an unsupported count."""
        return self._library.kelvraHelper_audio_getLoadedFileChannels()

    def set_boost_percentages(self, first, second):
        """The gain of the first and second channel in whole percent: 100 leaves
        a channel as it is, 0 silences it, negative values invert it. Values
        beyond 32 bits raise OverflowError (ctypes would cut them silently)."""
        for value in (first, second):
            if not isinstance(value, int) or isinstance(value, bool):
                raise TypeError("a percentage is a whole number")
            if not INT32_MIN <= value <= INT32_MAX:
                raise OverflowError(f"percentage {value} is outside the 32-bit range")
        self._library.kelvraHelper_audio_setBoostPercentages(first, second)
