// The built library loaded as a host loads it, against the stand-in of the
// audio library: its exports and the calling convention of its DSP
// callbacks, binding and retrying, and loading mono and stereo files.
#include <string.h>
#include <windows.h>

#include "boost_reference.h"
#include "cases.h"
#include "check.h"
#include "preserved_registers.h"
#include "wav_file.h"

using host::ScratchFolder;
using host::StandIn;
using host::Helper;

namespace {

constexpr uint32_t FRAMES = 1000;

bool writeRamp(const char *name, uint16_t channels, size_t frames) {
    check::Array<int16_t> samples(frames * channels);
    fillEvenRamp(samples.data(), samples.size());
    return wav::writeFile(name, wav::Format{44100, channels}, samples.data(), samples.size());
}

bool prepare(ScratchFolder &folder) {
    return CHECK(folder.made(), "no scratch folder") && CHECK(folder.addCore() && folder.addAddOn(), "no stand-in") &&
           CHECK(writeRamp("mono.wav", 1, FRAMES) && writeRamp("stereo.wav", 2, FRAMES), "cannot write the files");
}

// The samples of an even ramp with each channel multiplied by an exact
// factor.
void fillScaledRamp(int16_t *samples, size_t count, unsigned channels, double first, double second) {
    fillEvenRamp(samples, count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(samples[i] * (i % channels == 0 ? first : second));
}

// Plays a stream and compares it with the scaled ramp; false on a mismatch.
bool playsScaled(const StandIn &standIn, uint32_t stream, unsigned channels, double first, double second) {
    check::Array<int16_t> played(FRAMES * channels), expected(FRAMES * channels);
    fillScaledRamp(expected.data(), expected.size(), channels, first, second);
    const uint32_t frames = standIn.play(stream, played.data(), FRAMES);
    if (!CHECK(frames == FRAMES, "played %u frames", frames))
        return false;
    for (size_t i = 0; i < played.size(); ++i)
        if (!CHECK(played[i] == expected[i], "sample %u is %d, expected %d", unsigned(i), played[i], expected[i]))
            return false;
    return true;
}

}  // namespace

AttachedBoosts::AttachedBoosts() : filesWritten(prepare(folder)) {
    if (!filesWritten || !CHECK(standIn.loaded() && helper.loaded(), "cannot load the stand-in or the library"))
        return;
    helper.initialize();
    streams[0] = helper.loadFile("mono.wav");
    streams[1] = helper.loadFile("stereo.wav");
    if (!CHECK(streams[0] && streams[1], "cannot load the files") ||
        !CHECK(standIn.callsTo("BASS_ChannelSetDSP") == 2, "not two boosts attached"))
        return;
    mono = reinterpret_cast<standin::DspFunction>(standIn.callTo("BASS_ChannelSetDSP", 0).proc);
    stereo = reinterpret_cast<standin::DspFunction>(standIn.callTo("BASS_ChannelSetDSP", 1).proc);
}

AttachedBoosts::~AttachedBoosts() {
    for (uint32_t stream : streams)
        if (stream)
            standIn.freeStream(stream);
}

// The four exports by their plain names, and the DSP callbacks keep the
// registers that the platform's convention has a callee preserve, with
// every sample of their buffer boosted.
void convention() {
    AttachedBoosts boosts;
    if (!CHECK(boosts.ready(), "no boosts attached"))
        return;
    const unsigned channelCounts[] = {1u, 2u};
    const uint32_t sampleCounts[] = {0u, 1u, 7u, 8u, 9u, 64u, 1001u};
    for (unsigned channels : channelCounts)
        for (uint32_t samples : sampleCounts) {
            check::Array<int16_t> buffer(samples + 2), input(samples + 2);
            fillEvenRamp(input.data(), input.size());
            memcpy(buffer.data(), input.data(), input.size() * 2);
            boosts.helper.setBoostPercentages(-150, 29);
            const uint64_t changed = callPreservingRegisters(boosts.forChannels(channels), 7, boosts.streams[1],
                                                             buffer.data(), samples * 2, nullptr);
            for (unsigned bit = 0; bit < 20; ++bit)
                CHECK(!(changed >> bit & 1), "%u channel(s), %u samples: the callback changed %s", channels, samples,
                      preservedRegisterName(bit));
            const ReferenceBoost factors[2] = {ReferenceBoost(referenceFactor(-150)),
                                               ReferenceBoost(referenceFactor(29))};
            const uint32_t boosted = samples / channels * channels;
            for (uint32_t i = 0; i < samples + 2; ++i) {
                const int16_t expected = i < boosted ? factors[i % channels](input[i]) : input[i];
                if (!CHECK(buffer[i] == expected, "%u channel(s), %u samples: sample %u is %d, expected %d", channels,
                           samples, i, buffer[i], expected))
                    break;
            }
        }
}

// Binds the full libraries: a stereo file loads, the add-on is loaded once
// however often initialize is called, and unloading the helper releases
// the add-on, which only the helper holds.
void bindsInFull(const StandIn &standIn, Helper &helper, const char *after) {
    const uint32_t loadsBefore = standIn.addOnLoads();
    helper.initialize();
    helper.initialize();
    const uint32_t stream = helper.loadFile("stereo.wav");
    CHECK(stream != 0, "%s: no stream", after);
    CHECK(helper.getLoadedFileChannels() == 2, "%s", after);
    CHECK(standIn.addOnLoads() == loadsBefore + 1, "%s: the add-on was loaded %u times", after,
          standIn.addOnLoads() - loadsBefore);
    standIn.freeStream(stream);
    helper.unload();
    CHECK(!host::isLoaded(host::ADD_ON_LIBRARY), "%s: the add-on stayed loaded after the helper was unloaded", after);
}

// A retry gives back both libraries that the failed attempt kept, then fails
// at the core, which has gone: nothing of the add-on may be given back again
// when the helper is unloaded. A host that loads both itself after the retry
// would lose its reference to the add-on (its load has the freed module's
// handle, the base address).
void retryWithTheCoreGone() {
    printf("retried with the core gone\n");
    ScratchFolder folder;
    if (!CHECK(folder.made() && folder.addCore("BASS_ChannelFree") && folder.addAddOn(), "no stand-in"))
        return;
    char away[64] = {};
    strcat(strcat(away, host::CORE_LIBRARY), ".away");
    HMODULE core = nullptr, addOn = nullptr;
    {
        Helper helper;
        if (!CHECK(helper.loaded(), "cannot load the library"))
            return;
        helper.initialize();
        if (!CHECK(MoveFileA(host::CORE_LIBRARY, away), "cannot move the core away"))
            return;
        helper.initialize();
        CHECK(MoveFileA(away, host::CORE_LIBRARY), "cannot move the core back");
        core = LoadLibraryA(host::CORE_LIBRARY);
        addOn = LoadLibraryA(host::ADD_ON_LIBRARY);
        if (!CHECK(core && addOn, "the host cannot load the libraries"))
            return;
    }
    const bool kept = host::isLoaded(host::ADD_ON_LIBRARY);
    CHECK(kept, "unloading the helper gave back the host's reference to the add-on");
    if (kept)
        FreeLibrary(addOn);
    FreeLibrary(core);
    CHECK(!host::isLoaded(host::ADD_ON_LIBRARY) && !host::isLoaded(host::CORE_LIBRARY), "a library stayed loaded");
}

// Nothing bound without the audio library, without the add-on, or without
// any one of the five entry points, however often initialize is called.
// The same library binds on a later initialize once the missing add-on is
// there; a library loaded afresh binds once both are there in full.
void binding() {
    {
        ScratchFolder folder;
        Helper helper;
        if (!CHECK(folder.made() && writeRamp("stereo.wav", 2, 16), "no scratch folder") ||
            !CHECK(helper.loaded(), "cannot load the library"))
            return;
        helper.initialize();
        CHECK(helper.loadFile("stereo.wav") == 0, "loaded without the audio library");
        CHECK(helper.getLoadedFileChannels() == 0, "");
    }
    struct Missing {
        const char *what;
        bool inAddOn;
        bool wholeAddOn;
    };
    const Missing table[] = {{"the add-on", true, true},
                             {"BASS_StreamCreateFile", false, false},
                             {"BASS_ChannelSetDSP", false, false},
                             {"BASS_ChannelGetInfo", false, false},
                             {"BASS_ChannelFree", false, false},
                             {"BASS_FX_TempoCreate", true, false}};
    for (const Missing &missing : table) {
        printf("without %s\n", missing.what);
        ScratchFolder folder;
        if (!CHECK(folder.made() && writeRamp("stereo.wav", 2, 16), "no scratch folder") ||
            !CHECK(folder.addCore(missing.inAddOn ? nullptr : missing.what), "no stand-in") ||
            !CHECK(missing.wholeAddOn || folder.addAddOn(missing.inAddOn ? missing.what : nullptr), "no add-on"))
            return;
        {
            StandIn standIn;
            Helper helper;
            if (!CHECK(standIn.loaded() && helper.loaded(), "cannot load the stand-in or the library"))
                return;
            helper.initialize();
            helper.initialize();
            CHECK(helper.loadFile("stereo.wav") == 0, "without %s: a stream was loaded", missing.what);
            CHECK(helper.getLoadedFileChannels() == 0, "without %s", missing.what);
            CHECK(standIn.callCount() == 0, "without %s: an unbound library called the audio library", missing.what);
            if (missing.wholeAddOn) {
                CHECK(folder.addAddOn(), "cannot put the full add-on in place");
                bindsInFull(standIn, helper, "the same library retrying");
            }
        }
        CHECK(!host::isLoaded(host::CORE_LIBRARY), "without %s: the audio library stayed loaded", missing.what);
        CHECK(folder.addCore() && folder.addAddOn(), "cannot put the full libraries in place");
        StandIn standIn;
        Helper helper;
        bindsInFull(standIn, helper, "a fresh library");
    }
    retryWithTheCoreGone();
}

// A file opens as a decoding stream wrapped in a tempo stream that owns it,
// with the boost for its channel count attached at priority 0: at (50, 0) a
// mono stream is halved throughout, a stereo one has its second channel
// silenced. What the audio library cannot open (a missing file, a folder),
// a six-channel file and a null path yield no stream and leave nothing.
void loading() {
    ScratchFolder folder;
    if (!prepare(folder) || !CHECK(writeRamp("six.wav", 6, FRAMES), "cannot write the file"))
        return;
    StandIn standIn;
    Helper helper;
    if (!CHECK(standIn.loaded() && helper.loaded(), "cannot load the stand-in or the library"))
        return;
    CHECK(helper.loadFile("stereo.wav") == 0 && standIn.callCount() == 0, "loaded before initialize");
    helper.initialize();
    helper.setBoostPercentages(50, 0);
    struct Case {
        const char *file;
        unsigned channels;
        double second;
    };
    const Case cases[] = {{"mono.wav", 1, 0.5}, {"stereo.wav", 2, 0}};
    void *procs[2] = {};
    for (const Case &c : cases) {
        const uint32_t callsBefore = standIn.callCount();
        const uint32_t stream = helper.loadFile(c.file);
        if (!CHECK(stream != 0, "%s: no stream", c.file))
            continue;
        CHECK(helper.getLoadedFileChannels() == static_cast<int32_t>(c.channels), "%s", c.file);
        if (!CHECK(standIn.callCount() == callsBefore + 4, "%s: %u calls", c.file, standIn.callCount() - callsBefore))
            continue;
        const StandInCall open = standIn.call(callsBefore), tempo = standIn.call(callsBefore + 1),
                          info = standIn.call(callsBefore + 2), attach = standIn.call(callsBefore + 3);
        CHECK(strcmp(open.entryPoint, "BASS_StreamCreateFile") == 0 && open.mem == 0 &&
                  strcmp(open.file, c.file) == 0 && open.offset == 0 && open.length == 0 && open.flags == 0x200000u,
              "%s: opened as %s(%d, %s, %llu, %llu, 0x%x)", c.file, open.entryPoint, open.mem, open.file,
              static_cast<unsigned long long>(open.offset), static_cast<unsigned long long>(open.length), open.flags);
        CHECK(strcmp(tempo.entryPoint, "BASS_FX_TempoCreate") == 0 && tempo.handle == open.result &&
                  tempo.flags == 0x10000u && tempo.result == stream,
              "%s: then %s(%u, 0x%x) = %u", c.file, tempo.entryPoint, tempo.handle, tempo.flags, tempo.result);
        CHECK(strcmp(info.entryPoint, "BASS_ChannelGetInfo") == 0 && info.handle == stream, "%s: then %s", c.file,
              info.entryPoint);
        CHECK(strcmp(attach.entryPoint, "BASS_ChannelSetDSP") == 0 && attach.handle == stream && attach.proc &&
                  !attach.user && attach.priority == 0,
              "%s: then %s(%u, %p, %p, %d)", c.file, attach.entryPoint, attach.handle, attach.proc, attach.user,
              attach.priority);
        procs[c.channels - 1] = attach.proc;
        playsScaled(standIn, stream, c.channels, 0.5, c.second);
        CHECK(standIn.freeStream(stream), "%s: cannot free the stream", c.file);
    }
    CHECK(procs[0] != procs[1], "the mono and the stereo boost are one function");
    CHECK(standIn.liveStreams() == 0, "freeing the tempo stream left %u streams", standIn.liveStreams());

    const uint32_t stereo = helper.loadFile("stereo.wav");
    CreateDirectoryA("folder.wav", nullptr);
    const char *const paths[] = {"missing.wav", "folder.wav", ".", "system", "six.wav"};
    for (const char *path : paths) {
        CHECK(helper.loadFile(path) == 0, "%s gave a stream", path);
        CHECK(helper.getLoadedFileChannels() == (strcmp(path, "six.wav") ? 2 : 0), "%s: channels %d", path,
              helper.getLoadedFileChannels());
    }
    RemoveDirectoryA("folder.wav");
    CHECK(helper.loadFile(nullptr) == 0, "a null path gave a stream");
    // A channel query that reports success without writing its record,
    // right after one that wrote a count of 2 where the record is: no
    // channels, no stream.
    standIn.leaveChannelInfoUnwritten(2);
    const uint32_t written = helper.loadFile("stereo.wav");
    const uint32_t unwritten = helper.loadFile("stereo.wav");
    standIn.leaveChannelInfoUnwritten(0);
    CHECK(written != 0 && unwritten == 0, "with the channel record left unwritten: stream %u", unsigned(unwritten));
    CHECK(helper.getLoadedFileChannels() == 0, "with the channel record left unwritten: channels %d",
          helper.getLoadedFileChannels());
    standIn.freeStream(written);
    CHECK(standIn.liveStreams() == 2, "%u streams live, not the stereo one and its source", standIn.liveStreams());
    // The earlier stream is untouched and still boosted.
    helper.setBoostPercentages(0, 50);
    playsScaled(standIn, stereo, 2, 0, 0.5);
    standIn.freeStream(stereo);
}

// The offsets of the attached boosts from the setter, which the test's
// CMake script resolves in the built library's symbols to the path that
// attach chose for this machine.
void attached() {
    AttachedBoosts boosts;
    if (!CHECK(boosts.ready(), "no boosts attached"))
        return;
    const auto setter = reinterpret_cast<uintptr_t>(boosts.helper.setBoostPercentages);
    printf("mono boost at setter%+lld\n", static_cast<long long>(reinterpret_cast<uintptr_t>(boosts.mono) - setter));
    printf("stereo boost at setter%+lld\n",
           static_cast<long long>(reinterpret_cast<uintptr_t>(boosts.stereo) - setter));
}
