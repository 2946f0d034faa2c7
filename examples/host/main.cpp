// An example host, written as a real host is: loads kelvraHelper at run
// time, opens a WAV file through it, sets the two boost percentages, plays
// the stream, writes what was played into an output WAV file, and reports
// the peak of each channel before and after. Only the playing itself is
// particular to this example (standin_playback.h: no sound card here).
//
//   kelvraHelper_host_example INPUT.wav FIRST_PERCENT SECOND_PERCENT OUTPUT.wav
//
// "system/" beside the program, or else in the working folder, holds the
// audio library and its tempo add-on, where kelvraHelper looks for them;
// kelvraHelper itself is loaded from this program's own folder.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dynamic_library.h"
#include "kelvraHelper.h"
#include "standin_playback.h"
#include "wav.h"

namespace {

#if defined(_WIN32)
const char *const HELPER_LIBRARY = "kelvraHelper.dll";
const char *const AUDIO_LIBRARY = "system/bass.dll";
#else
const char *const HELPER_LIBRARY = "libkelvraHelper.so";
const char *const AUDIO_LIBRARY = "system/libbass.so";
#endif

// The audio library's calls are stdcall on 32-bit x86 Windows.
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define AUDIO_CALL __stdcall
#else
#define AUDIO_CALL
#endif
typedef int32_t(AUDIO_CALL *ChannelFreeFn)(uint32_t handle);

int fail(const std::string &message) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return 1;
}

bool parsePercentage(const char *text, int32_t &value) {
    char *end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

int peak(const WavData &wav, std::size_t channel) {
    int highest = 0;
    for (std::size_t i = channel; i < wav.samples.size(); i += wav.channels)
        highest = std::max(highest, std::abs(static_cast<int>(wav.samples[i])));
    return highest;
}

// A loaded library, released when it goes out of scope.
struct Library {
    void *library = nullptr;

    Library() = default;
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    ~Library() {
        if (library)
            closeLibrary(library);
    }
};

// The audio library's calls that this host makes itself.
struct AudioLibrary : Library {
    ChannelFreeFn channelFree = nullptr;

    // Where kelvraHelper looks for it, so that both have the one instance:
    // in "system/" beside this program first, then from the working folder.
    bool open() {
        library = openLibrary(executableFolder() + "/" + AUDIO_LIBRARY);
        if (!library)
            library = openLibrary(AUDIO_LIBRARY);
        if (!library)
            return false;
        channelFree = findFunction<ChannelFreeFn>(library, "BASS_ChannelFree");
        return channelFree != nullptr;
    }
};

// Declared after the audio library, so that it is unloaded before it, and
// only once its streams are freed.
struct Helper : Library {
    kelvraHelper_initializeFn initialize = nullptr;
    kelvraHelper_audio_loadFileFn loadFile = nullptr;
    kelvraHelper_audio_getLoadedFileChannelsFn getLoadedFileChannels = nullptr;
    kelvraHelper_audio_setBoostPercentagesFn setBoostPercentages = nullptr;

    // By full path from this program's folder, never through a search.
    bool open() {
        library = openLibrary(executableFolder() + "/" + HELPER_LIBRARY);
        if (!library)
            return false;
        initialize = findFunction<kelvraHelper_initializeFn>(library, "kelvraHelper_initialize");
        loadFile = findFunction<kelvraHelper_audio_loadFileFn>(library, "kelvraHelper_audio_loadFile");
        getLoadedFileChannels = findFunction<kelvraHelper_audio_getLoadedFileChannelsFn>(
            library, "kelvraHelper_audio_getLoadedFileChannels");
        setBoostPercentages =
            findFunction<kelvraHelper_audio_setBoostPercentagesFn>(library, "kelvraHelper_audio_setBoostPercentages");
        return initialize && loadFile && getLoadedFileChannels && setBoostPercentages;
    }
};

}  // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s INPUT.wav FIRST_PERCENT SECOND_PERCENT OUTPUT.wav\n", argv[0]);
        return 2;
    }
    const std::string input = argv[1], output = argv[4];
    int32_t percentages[2];
    for (int i = 0; i < 2; ++i)
        if (!parsePercentage(argv[2 + i], percentages[i]))
            return fail("percentage '" + std::string(argv[2 + i]) + "' is not a whole number in the 32-bit range");

    WavData before;
    if (!readWav(input, before))
        return fail("cannot read '" + input + "' as a 16-bit PCM WAV file");

    // The host sets up the audio library before it loads the helper.
    AudioLibrary audio;
    if (!audio.open())
        return fail(std::string("cannot load the audio library ") + AUDIO_LIBRARY);
    const StandInPlayback playback(audio.library);
    if (!playback.available())
        return fail("the audio library cannot play streams here");
    Helper helper;
    if (!helper.open())
        return fail(std::string("cannot load ") + HELPER_LIBRARY + " with its four functions");

    helper.initialize();
    const kelvraHelper_stream stream = helper.loadFile(input.c_str());
    if (!stream) {
        if (before.channels != 1 && before.channels != 2 && helper.getLoadedFileChannels() == 0)
            return fail("'" + input + "' has " + std::to_string(before.channels) +
                        " channels; only mono and stereo files are supported");
        return fail("kelvraHelper did not bind the audio library (are system/ and both libraries there?)");
    }
    const int32_t channels = helper.getLoadedFileChannels();
    helper.setBoostPercentages(percentages[0], percentages[1]);

    WavData after;
    after.sampleRate = before.sampleRate;
    after.channels = before.channels;
    after.samples = playback.playAll(stream, after.channels, static_cast<std::uint32_t>(before.frames()));
    audio.channelFree(stream);
    const auto frames = static_cast<std::uint32_t>(after.frames());
    if (after.samples.empty() && !before.samples.empty())
        return fail("the audio library cannot play the stream");
    if (!writeWav(output, after))
        return fail("cannot write '" + output + "'");

    std::printf("%s: %d channel%s, %u Hz, %u frames\n", input.c_str(), static_cast<int>(channels),
                channels == 1 ? "" : "s", static_cast<unsigned>(before.sampleRate), static_cast<unsigned>(frames));
    for (int32_t channel = 0; channel < channels; ++channel)
        std::printf("channel %d at %d %%: peak %d before, %d after\n", static_cast<int>(channel + 1),
                    static_cast<int>(percentages[channel]), peak(before, channel), peak(after, channel));
    std::printf("wrote %s\n", output.c_str());
    return 0;
}
