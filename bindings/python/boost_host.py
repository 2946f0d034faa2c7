#!/usr/bin/env python3
"""A small Python host of kelvraHelper, as the C++ example host is: loads a
WAV file through kelvraHelper, sets the two boost percentages, plays the
stream, writes what was played into another WAV file, and reports each
channel's peak before and after.

    python3 boost_host.py INPUT.wav FIRST_PERCENT SECOND_PERCENT OUTPUT.wav

There is no sound card where kelvraHelper is tested: this host plays the
stream through the project's stand-in of the audio library (StandInPlayback
below), which a real host does with the audio library's own calls instead.
"system/" in the working folder holds the audio library and its add-on (or
the stand-in of both); kelvraHelper is found as kelvra_helper finds it.
"""
import array
import ctypes
import sys
import wave

from kelvra_helper import KelvraHelper, INT32_MAX, INT32_MIN


class StandInPlayback:
    # The audio library by the path kelvraHelper loads it, for the same instance.
    AUDIO_LIBRARY = "system/bass.dll" if sys.platform == "win32" else "system/libbass.so"

    def __init__(self):
        library = ctypes.CDLL(self.AUDIO_LIBRARY)
        self._start = library.StandIn_StartPlay
        self._start.argtypes = [ctypes.c_uint32, ctypes.POINTER(ctypes.c_int16), ctypes.c_uint32, ctypes.c_uint32]
        self._start.restype = ctypes.c_uint32
        self._finish = library.StandIn_FinishPlay
        self._finish.argtypes = [ctypes.c_uint32]
        self._finish.restype = ctypes.c_uint32
        # The audio library's own call, stdcall on 32-bit Windows.
        free_from = ctypes.WinDLL(self.AUDIO_LIBRARY) if sys.platform == "win32" else library
        self._free = free_from.BASS_ChannelFree
        self._free.argtypes = [ctypes.c_uint32]
        self._free.restype = ctypes.c_int32

    def play_all(self, stream, channels, frames):
        out = (ctypes.c_int16 * (frames * channels))()
        play = self._start(stream, out, frames, 1024)
        played = self._finish(play) if play else 0
        return array.array("h", out[: played * channels])

    def free(self, stream):
        self._free(stream)


def fail(message):
    print(f"error: {message}", file=sys.stderr)
    return 1


def peak(samples, channels, channel):
    return max((abs(sample) for sample in samples[channel::channels]), default=0)


def main(argv):
    if len(argv) != 5:
        print("usage: boost_host.py INPUT.wav FIRST_PERCENT SECOND_PERCENT OUTPUT.wav", file=sys.stderr)
        return 2
    source, output = argv[1], argv[4]
    percentages = []
    for text in argv[2:4]:
        try:
            value = int(text, 10)
        except ValueError:
            value = None
        if value is None or not INT32_MIN <= value <= INT32_MAX:
            return fail(f"percentage '{text}' is not a whole number in the 32-bit range")
        percentages.append(value)
    try:
        with wave.open(source, "rb") as file:
            if file.getsampwidth() != 2:
                raise wave.Error("not 16-bit")
            rate, file_channels, frames = file.getframerate(), file.getnchannels(), file.getnframes()
            before = array.array("h", file.readframes(frames))
    except (OSError, EOFError, wave.Error):
        return fail(f"cannot read '{source}' as a 16-bit PCM WAV file")
    if sys.byteorder == "big":
        before.byteswap()

    playback = StandInPlayback()
    helper = KelvraHelper()
    helper.initialize()
    stream = helper.load_file(source)
    if not stream:
        return fail("kelvraHelper loaded no stream (are system/ and both libraries there, is the file mono or stereo?)")
    channels = helper.loaded_file_channels()
    helper.set_boost_percentages(*percentages)
    after = playback.play_all(stream, file_channels, frames)
    playback.free(stream)

    written = array.array("h", after)
    if sys.byteorder == "big":
        written.byteswap()
    with wave.open(output, "wb") as file:
        file.setnchannels(file_channels)
        file.setsampwidth(2)
        file.setframerate(rate)
        file.writeframes(written.tobytes())

    print(f"{source}: {channels} channel{'' if channels == 1 else 's'}, {rate} Hz, {len(after) // file_channels} frames")
    for channel in range(channels):
        print(f"channel {channel + 1} at {percentages[channel]} %: peak {peak(before, file_channels, channel)} before, "
              f"{peak(after, file_channels, channel)} after")
    print(f"wrote {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
