// Stand-in of the core audio library for tests: opens 16-bit PCM WAV files as
// streams, makes tempo streams for the add-on stand-in, and runs attached DSP
// functions when a test plays a stream. Every call is recorded.
//
// Like the C library it stands in for, it lets no exception out of an entry
// point: what it cannot do (a file it cannot open or read, a directory among
// them; memory it cannot get) is a result of 0.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "standin_control.h"
#include "standin_vendor.h"
#include "wav.h"

using namespace standin;

namespace {

constexpr DWORD CTYPE_WAV_PCM = 0x10002;
constexpr DWORD CTYPE_TEMPO = 0x1F200;

struct Dsp {
    DWORD handle;
    DspFunction proc;
    void *user;
    int priority;
};

struct Stream {
    DWORD freq = 0;
    DWORD chans = 0;
    DWORD flags = 0;
    std::string filename;
    std::vector<std::int16_t> samples;  // decoding streams only
    std::size_t position = 0;
    DWORD source = 0;  // tempo streams only
    bool ownsSource = false;
    std::vector<Dsp> dsps;  // highest priority first, in attach order among equals
};

struct Play {
    std::thread thread;
    std::uint32_t frames = 0;
};

std::mutex lock;
std::map<DWORD, Stream> streams;
std::vector<StandInCall> calls;
std::set<std::string> failing;
std::map<std::uint32_t, Play> plays;
DWORD nextHandle = 0x10001;
std::uint32_t conventionFaults = 0;
std::uint32_t addOnLoads = 0;

StandInCall newCall(const char *entryPoint, DWORD handle) {
    StandInCall call{};
    std::strncpy(call.entryPoint, entryPoint, sizeof call.entryPoint - 1);
    call.handle = handle;
    return call;
}

// Records the call and gives the result back; a failing entry point yields 0.
DWORD finish(StandInCall call, DWORD result) {
    if (failing.count(call.entryPoint))
        result = 0;
    call.result = result;
    calls.push_back(call);
    return result;
}

bool isFailing(const char *entryPoint) { return failing.count(entryPoint) != 0; }

// Runs an entry point's body and gives failed for any exception it throws.
template <typename Result, typename Body>
Result orOnException(Result failed, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

void freeStream(DWORD handle) {
    auto it = streams.find(handle);
    if (it == streams.end())
        return;
    const DWORD source = it->second.ownsSource ? it->second.source : 0;
    streams.erase(it);
    if (source)
        freeStream(source);
}

// Reads up to frames frames of a stream (a tempo stream at its normal tempo
// passes its source through unchanged).
std::vector<std::int16_t> readFrames(DWORD handle, std::size_t frames) {
    auto it = streams.find(handle);
    if (it == streams.end())
        return {};
    Stream &stream = it->second;
    if (stream.source)
        return readFrames(stream.source, frames);
    const std::size_t left = (stream.samples.size() - stream.position) / stream.chans;
    const std::size_t count = std::min(frames, left) * stream.chans;
    std::vector<std::int16_t> out(stream.samples.begin() + static_cast<std::ptrdiff_t>(stream.position),
                                  stream.samples.begin() + static_cast<std::ptrdiff_t>(stream.position + count));
    stream.position += count;
    return out;
}

// Calls a DSP function and checks that it left the stack pointer where it
// was, as a stdcall callback must on 32-bit Windows; elsewhere there is only
// one convention and nothing to check.
bool callDsp(const Dsp &dsp, DWORD channel, void *buffer, DWORD length) {
#if defined(_WIN32) && !defined(_WIN64)
    std::uintptr_t before, after;
    __asm__ volatile("movl %%esp, %0" : "=r"(before));
    dsp.proc(dsp.handle, channel, buffer, length, dsp.user);
    __asm__ volatile("movl %%esp, %0" : "=r"(after));
    return before == after;
#else
    dsp.proc(dsp.handle, channel, buffer, length, dsp.user);
    return true;
#endif
}

std::uint32_t playStream(DWORD handle, std::int16_t *out, std::uint32_t maxFrames, std::uint32_t bufferFrames) {
    std::uint32_t done = 0;
    while (done < maxFrames) {
        std::vector<std::int16_t> buffer;
        std::vector<Dsp> dsps;
        DWORD chans = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto it = streams.find(handle);
            if (it == streams.end())
                break;
            chans = it->second.chans;
            dsps = it->second.dsps;
            buffer = readFrames(handle, std::min(bufferFrames, maxFrames - done));
        }
        if (buffer.empty())
            break;
        // DSP functions run without the lock held, as a host may call into the
        // library from another thread meanwhile.
        for (const Dsp &dsp : dsps) {
            if (!callDsp(dsp, handle, buffer.data(), static_cast<DWORD>(buffer.size() * 2))) {
                std::lock_guard<std::mutex> guard(lock);
                ++conventionFaults;
            }
        }
        std::copy(buffer.begin(), buffer.end(), out + static_cast<std::size_t>(done) * chans);
        done += static_cast<std::uint32_t>(buffer.size() / chans);
    }
    return done;
}

}  // namespace

extern "C" {

#ifndef STANDIN_LACKS_BASS_StreamCreateFile
STANDIN_EXPORT DWORD STANDIN_STDCALL BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length,
                                                            DWORD flags) {
    return orOnException<DWORD>(0, [&]() -> DWORD {
        std::lock_guard<std::mutex> guard(lock);
        StandInCall call = newCall("BASS_StreamCreateFile", 0);
        call.mem = mem;
        call.hasFile = file != nullptr;
        if (file)
            std::strncpy(call.file, static_cast<const char *>(file), sizeof call.file - 1);
        call.offset = offset;
        call.length = length;
        call.flags = flags;

        // Only whole files by name are supported here.
        WavData wav;
        if (isFailing(call.entryPoint) || mem || !file || offset || length ||
            !readWav(static_cast<const char *>(file), wav))
            return finish(call, 0);
        const DWORD handle = nextHandle++;
        Stream &stream = streams[handle];
        stream.freq = wav.sampleRate;
        stream.chans = wav.channels;
        stream.flags = flags;
        stream.filename = static_cast<const char *>(file);
        stream.samples = std::move(wav.samples);
        return finish(call, handle);
    });
}
#endif

#ifndef STANDIN_LACKS_BASS_ChannelSetDSP
STANDIN_EXPORT DWORD STANDIN_STDCALL BASS_ChannelSetDSP(DWORD handle, DspFunction proc, void *user, int priority) {
    return orOnException<DWORD>(0, [&]() -> DWORD {
        std::lock_guard<std::mutex> guard(lock);
        StandInCall call = newCall("BASS_ChannelSetDSP", handle);
        call.proc = reinterpret_cast<void *>(proc);
        call.user = user;
        call.priority = priority;
        auto it = streams.find(handle);
        if (isFailing(call.entryPoint) || it == streams.end() || !proc)
            return finish(call, 0);
        const Dsp dsp{nextHandle++, proc, user, priority};
        auto &dsps = it->second.dsps;
        dsps.insert(std::find_if(dsps.begin(), dsps.end(), [&](const Dsp &d) { return d.priority < priority; }), dsp);
        return finish(call, dsp.handle);
    });
}
#endif

#ifndef STANDIN_LACKS_BASS_ChannelGetInfo
STANDIN_EXPORT BOOL STANDIN_STDCALL BASS_ChannelGetInfo(DWORD handle, ChannelInfoRecord *info) {
    return orOnException<BOOL>(0, [&]() -> BOOL {
        std::lock_guard<std::mutex> guard(lock);
        StandInCall call = newCall("BASS_ChannelGetInfo", handle);
        auto it = streams.find(handle);
        if (isFailing(call.entryPoint) || it == streams.end() || !info)
            return static_cast<BOOL>(finish(call, 0));
        const Stream &stream = it->second;
        // The whole record is written, as the real library does.
        *info = ChannelInfoRecord{stream.freq,
                                  stream.chans,
                                  stream.flags,
                                  stream.source ? CTYPE_TEMPO : CTYPE_WAV_PCM,
                                  16,
                                  0,
                                  0,
                                  stream.source ? nullptr : stream.filename.c_str()};
        return static_cast<BOOL>(finish(call, 1));
    });
}
#endif

#ifndef STANDIN_LACKS_BASS_ChannelFree
STANDIN_EXPORT BOOL STANDIN_STDCALL BASS_ChannelFree(DWORD handle) {
    return orOnException<BOOL>(0, [&]() -> BOOL {
        std::lock_guard<std::mutex> guard(lock);
        StandInCall call = newCall("BASS_ChannelFree", handle);
        if (isFailing(call.entryPoint) || !streams.count(handle))
            return static_cast<BOOL>(finish(call, 0));
        freeStream(handle);
        return static_cast<BOOL>(finish(call, 1));
    });
}
#endif

STANDIN_EXPORT std::uint32_t StandIn_TempoCreate(std::uint32_t source, std::uint32_t flags) {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::lock_guard<std::mutex> guard(lock);
        StandInCall call = newCall("BASS_FX_TempoCreate", source);
        call.flags = flags;
        // The add-on only accepts decoding streams as sources.
        auto it = streams.find(source);
        if (isFailing(call.entryPoint) || it == streams.end() || !(it->second.flags & STREAM_DECODE))
            return finish(call, 0);
        const DWORD handle = nextHandle++;
        Stream tempo;
        tempo.freq = it->second.freq;
        tempo.chans = it->second.chans;
        tempo.flags = flags & ~FX_FREESOURCE;
        tempo.source = source;
        tempo.ownsSource = (flags & FX_FREESOURCE) != 0;
        streams[handle] = std::move(tempo);
        return finish(call, handle);
    });
}

STANDIN_EXPORT std::uint32_t StandIn_CallCount() {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<std::uint32_t>(calls.size());
    });
}

STANDIN_EXPORT std::int32_t StandIn_GetCall(std::uint32_t index, StandInCall *call) {
    return orOnException<std::int32_t>(0, [&]() -> std::int32_t {
        std::lock_guard<std::mutex> guard(lock);
        if (index >= calls.size() || !call)
            return 0;
        *call = calls[index];
        return 1;
    });
}

STANDIN_EXPORT void StandIn_FailEntryPoint(const char *entryPoint, std::int32_t fail) {
    orOnException(0, [&] {
        std::lock_guard<std::mutex> guard(lock);
        if (fail)
            failing.insert(entryPoint);
        else
            failing.erase(entryPoint);
        return 0;
    });
}

STANDIN_EXPORT std::uint32_t StandIn_LiveStreams() {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<std::uint32_t>(streams.size());
    });
}

STANDIN_EXPORT std::uint32_t StandIn_DspCount(std::uint32_t stream) {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::lock_guard<std::mutex> guard(lock);
        auto it = streams.find(stream);
        return it == streams.end() ? 0 : static_cast<std::uint32_t>(it->second.dsps.size());
    });
}

STANDIN_EXPORT std::uint32_t StandIn_StartPlay(std::uint32_t stream, std::int16_t *out, std::uint32_t maxFrames,
                                              std::uint32_t bufferFrames) {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::lock_guard<std::mutex> guard(lock);
        if (!streams.count(stream) || !out || !bufferFrames)
            return 0;
        static std::uint32_t nextPlay = 1;
        const std::uint32_t id = nextPlay++;
        Play &play = plays[id];
        try {
            // A play that fails part way has played what it wrote.
            play.thread = std::thread([&play, stream, out, maxFrames, bufferFrames] {
                play.frames = orOnException<std::uint32_t>(
                    0, [&] { return playStream(stream, out, maxFrames, bufferFrames); });
            });
        } catch (...) {
            plays.erase(id);
            return 0;
        }
        return id;
    });
}

STANDIN_EXPORT std::uint32_t StandIn_FinishPlay(std::uint32_t id) {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::thread thread;
        Play *play = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            auto it = plays.find(id);
            if (it == plays.end())
                return 0;
            play = &it->second;
            thread = std::move(play->thread);
        }
        thread.join();
        std::lock_guard<std::mutex> guard(lock);
        const std::uint32_t frames = play->frames;
        plays.erase(id);
        return frames;
    });
}

STANDIN_EXPORT void StandIn_CountAddOnLoad() {
    orOnException(0, [&] {
        std::lock_guard<std::mutex> guard(lock);
        ++addOnLoads;
        return 0;
    });
}

STANDIN_EXPORT std::uint32_t StandIn_AddOnLoads() {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::lock_guard<std::mutex> guard(lock);
        return addOnLoads;
    });
}

STANDIN_EXPORT std::uint32_t StandIn_ConventionFaults() {
    return orOnException<std::uint32_t>(0, [&]() -> std::uint32_t {
        std::lock_guard<std::mutex> guard(lock);
        return conventionFaults;
    });
}

}  // extern "C"
