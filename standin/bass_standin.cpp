// Stand-in of the core audio library for tests: opens 16-bit PCM WAV files as
// streams, makes tempo streams for the add-on stand-in, and runs attached DSP
// functions when a test plays a stream. Every call is recorded.
//
// Written against standin_platform.h alone, with fixed tables and one
// growable record, so that it builds where there is no C or C++ library
// (ARM64 Windows) as well as everywhere else. Like the C library it stands
// in for, it throws nothing: what it cannot do (a file it cannot open or
// read, a folder among them; memory it cannot get; a full table) is a result
// of 0.
#include <stddef.h>
#include <stdint.h>

#include "standin_control.h"
#include "standin_platform.h"
#include "standin_vendor.h"
#include "wav_format.h"

using namespace standin;

namespace {

[[maybe_unused]] constexpr DWORD CTYPE_WAV_PCM = 0x10002;
[[maybe_unused]] constexpr DWORD CTYPE_TEMPO = 0x1F200;
constexpr size_t MAX_STREAMS = 256;
constexpr size_t MAX_DSPS = 8;
constexpr size_t MAX_FAILING = 8;
constexpr size_t MAX_PLAYS = 16;
constexpr size_t NAME_BYTES = 32;
constexpr size_t PATH_BYTES = 260;

struct Dsp {
    DWORD handle;
    DspFunction proc;
    void *user;
    int priority;
};

struct Stream {
    DWORD handle;  // 0: a free slot
    DWORD freq, chans, flags;
    char filename[PATH_BYTES];
    int16_t *samples;  // decoding streams only
    size_t sampleCount;
    size_t position;
    DWORD source;  // tempo streams only
    bool ownsSource;
    Dsp dsps[MAX_DSPS];  // highest priority first, in attach order among equals
    size_t dspCount;
};

struct Play {
    uint32_t id;  // 0: a free slot
    Thread thread;
    DWORD stream;
    int16_t *out;
    uint32_t maxFrames, bufferFrames;
    uint32_t frames;
};

// The state, guarded by the platform's lock.
Stream streams[MAX_STREAMS];
StandInCall *calls = nullptr;
size_t callCount = 0, callCapacity = 0;
char failing[MAX_FAILING][NAME_BYTES];
// BASS_ChannelGetInfo reports success and writes nothing, from the query
// after unwrittenAfter more (0: never).
uint32_t unwrittenFrom = 0;
size_t failingCount = 0;
Play plays[MAX_PLAYS];
uint32_t nextPlay = 1;
DWORD nextHandle = 0x10001;
uint32_t conventionFaults = 0;
uint32_t addOnLoads = 0;

void copyText(char *to, size_t capacity, const char *from) {
    size_t i = 0;
    for (; from && from[i] && i + 1 < capacity; ++i)
        to[i] = from[i];
    to[i] = 0;
}

bool sameText(const char *a, const char *b) {
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

StandInCall newCall(const char *entryPoint, DWORD handle) {
    StandInCall call{};
    copyText(call.entryPoint, sizeof call.entryPoint, entryPoint);
    call.handle = handle;
    return call;
}

bool isFailing(const char *entryPoint) {
    for (size_t i = 0; i < failingCount; ++i)
        if (sameText(failing[i], entryPoint))
            return true;
    return false;
}

// Records the call and gives the result back; a failing entry point yields 0.
DWORD finish(StandInCall call, DWORD result) {
    if (isFailing(call.entryPoint))
        result = 0;
    call.result = result;
    if (callCount == callCapacity) {
        const size_t capacity = callCapacity ? 2 * callCapacity : 256;
        auto *grown = static_cast<StandInCall *>(reallocate(calls, capacity * sizeof(StandInCall)));
        if (!grown)
            return result;  // the call goes unrecorded, as nothing else can be done
        calls = grown;
        callCapacity = capacity;
    }
    calls[callCount++] = call;
    return result;
}

Stream *findStream(DWORD handle) {
    for (Stream &stream : streams)
        if (handle && stream.handle == handle)
            return &stream;
    return nullptr;
}

Stream *newStream() {
    for (Stream &stream : streams)
        if (!stream.handle) {
            stream = Stream{};
            stream.handle = nextHandle++;
            return &stream;
        }
    return nullptr;
}

[[maybe_unused]] void freeStream(DWORD handle) {
    Stream *stream = findStream(handle);
    if (!stream)
        return;
    const DWORD source = stream->ownsSource ? stream->source : 0;
    release(stream->samples);
    *stream = Stream{};
    if (source)
        freeStream(source);
}

size_t liveStreams() {
    size_t live = 0;
    for (const Stream &stream : streams)
        live += stream.handle != 0;
    return live;
}

// Reads up to frames frames of a stream into to (a tempo stream at its
// normal tempo passes its source through unchanged); returns the frames read.
size_t readFrames(DWORD handle, int16_t *to, size_t frames) {
    Stream *stream = findStream(handle);
    if (!stream)
        return 0;
    if (stream->source)
        return readFrames(stream->source, to, frames);
    const size_t left = (stream->sampleCount - stream->position) / stream->chans;
    const size_t count = (frames < left ? frames : left) * stream->chans;
    for (size_t i = 0; i < count; ++i)
        to[i] = stream->samples[stream->position + i];
    stream->position += count;
    return count / stream->chans;
}

// Calls a DSP function and checks that it left the stack pointer where it
// was, as a stdcall callback must on 32-bit Windows; elsewhere there is only
// one convention and nothing to check.
bool callDsp(const Dsp &dsp, DWORD channel, void *buffer, DWORD length) {
#if defined(_WIN32) && defined(__i386__)
    uintptr_t before, after;
    __asm__ volatile("movl %%esp, %0" : "=r"(before));
    dsp.proc(dsp.handle, channel, buffer, length, dsp.user);
    __asm__ volatile("movl %%esp, %0" : "=r"(after));
    return before == after;
#else
    dsp.proc(dsp.handle, channel, buffer, length, dsp.user);
    return true;
#endif
}

// A play's thread: the stream in buffers of bufferFrames, every attached DSP
// function on each, the result into out.
void runPlay(void *argument) {
    Play &play = *static_cast<Play *>(argument);
    int16_t *buffer = nullptr;
    uint32_t done = 0;
    while (done < play.maxFrames) {
        Dsp dsps[MAX_DSPS];
        size_t dspCount = 0, frames = 0;
        DWORD chans = 0;
        {
            Locked guard;
            Stream *stream = findStream(play.stream);
            if (!stream)
                break;
            chans = stream->chans;
            dspCount = stream->dspCount;
            for (size_t i = 0; i < dspCount; ++i)
                dsps[i] = stream->dsps[i];
            if (!buffer)
                buffer = static_cast<int16_t *>(allocate(play.bufferFrames * chans * sizeof(int16_t)));
            const uint32_t want = play.maxFrames - done < play.bufferFrames ? play.maxFrames - done : play.bufferFrames;
            frames = buffer ? readFrames(play.stream, buffer, want) : 0;
        }
        if (frames == 0)
            break;
        // DSP functions run without the lock held, as a host may call into the
        // library from another thread meanwhile.
        for (size_t i = 0; i < dspCount; ++i) {
            if (!callDsp(dsps[i], play.stream, buffer, static_cast<DWORD>(frames * chans * 2))) {
                Locked guard;
                ++conventionFaults;
            }
        }
        for (size_t i = 0; i < frames * chans; ++i)
            play.out[static_cast<size_t>(done) * chans + i] = buffer[i];
        done += static_cast<uint32_t>(frames);
    }
    release(buffer);
    Locked guard;
    play.frames = done;
}

}  // namespace

void standin::releaseAtUnload() {
    Locked guard;
    for (Stream &stream : streams) {
        release(stream.samples);
        stream = Stream{};
    }
    release(calls);
    calls = nullptr;
    callCount = callCapacity = 0;
}

extern "C" {

#ifndef STANDIN_LACKS_BASS_StreamCreateFile
STANDIN_EXPORT DWORD STANDIN_STDCALL BASS_StreamCreateFile(BOOL mem, const void *file, QWORD offset, QWORD length,
                                                            DWORD flags) {
    Locked guard;
    StandInCall call = newCall("BASS_StreamCreateFile", 0);
    call.mem = mem;
    call.hasFile = file != nullptr;
    copyText(call.file, sizeof call.file, static_cast<const char *>(file));
    call.offset = offset;
    call.length = length;
    call.flags = flags;

    // Only whole files by name are supported here.
    if (isFailing(call.entryPoint) || mem || !file || offset || length)
        return finish(call, 0);
    unsigned char *bytes = nullptr;
    size_t size = 0;
    wav::Parsed parsed{};
    if (!readWholeFile(static_cast<const char *>(file), bytes, size) || !wav::parse(bytes, size, parsed)) {
        release(bytes);
        return finish(call, 0);
    }
    Stream *stream = newStream();
    auto *samples = static_cast<int16_t *>(allocate(parsed.dataBytes));
    if (!stream || !samples) {
        if (stream)
            *stream = Stream{};
        release(samples);
        release(bytes);
        return finish(call, 0);
    }
    stream->freq = parsed.format.sampleRate;
    stream->chans = parsed.format.channels;
    stream->flags = flags;
    copyText(stream->filename, sizeof stream->filename, static_cast<const char *>(file));
    stream->sampleCount = parsed.dataBytes / 2;
    for (size_t i = 0; i < stream->sampleCount; ++i)
        samples[i] = static_cast<int16_t>(wav::get16(bytes + parsed.dataOffset + 2 * i));
    stream->samples = samples;
    release(bytes);
    return finish(call, stream->handle);
}
#endif

#ifndef STANDIN_LACKS_BASS_ChannelSetDSP
STANDIN_EXPORT DWORD STANDIN_STDCALL BASS_ChannelSetDSP(DWORD handle, DspFunction proc, void *user, int priority) {
    Locked guard;
    StandInCall call = newCall("BASS_ChannelSetDSP", handle);
    call.proc = reinterpret_cast<void *>(proc);
    call.user = user;
    call.priority = priority;
    Stream *stream = findStream(handle);
    if (isFailing(call.entryPoint) || !stream || !proc || stream->dspCount == MAX_DSPS)
        return finish(call, 0);
    size_t at = 0;
    while (at < stream->dspCount && stream->dsps[at].priority >= priority)
        ++at;
    for (size_t i = stream->dspCount; i > at; --i)
        stream->dsps[i] = stream->dsps[i - 1];
    stream->dsps[at] = Dsp{nextHandle++, proc, user, priority};
    ++stream->dspCount;
    return finish(call, stream->dsps[at].handle);
}
#endif

#ifndef STANDIN_LACKS_BASS_ChannelGetInfo
STANDIN_EXPORT BOOL STANDIN_STDCALL BASS_ChannelGetInfo(DWORD handle, ChannelInfoRecord *info) {
    Locked guard;
    StandInCall call = newCall("BASS_ChannelGetInfo", handle);
    const Stream *stream = findStream(handle);
    if (isFailing(call.entryPoint) || !stream || !info)
        return static_cast<BOOL>(finish(call, 0));
    // Success without a word written, where a test asks for it: what a
    // caller then reads of the record is what it put there.
    if (unwrittenFrom == 1)
        return static_cast<BOOL>(finish(call, 1));
    if (unwrittenFrom > 1)
        --unwrittenFrom;
    // The whole record is written, as the real library does.
    *info = ChannelInfoRecord{stream->freq,
                              stream->chans,
                              stream->flags,
                              stream->source ? CTYPE_TEMPO : CTYPE_WAV_PCM,
                              16,
                              0,
                              0,
                              stream->source ? nullptr : stream->filename};
    return static_cast<BOOL>(finish(call, 1));
}
#endif

#ifndef STANDIN_LACKS_BASS_ChannelFree
STANDIN_EXPORT BOOL STANDIN_STDCALL BASS_ChannelFree(DWORD handle) {
    Locked guard;
    StandInCall call = newCall("BASS_ChannelFree", handle);
    if (isFailing(call.entryPoint) || !findStream(handle))
        return static_cast<BOOL>(finish(call, 0));
    freeStream(handle);
    return static_cast<BOOL>(finish(call, 1));
}
#endif

STANDIN_EXPORT uint32_t StandIn_TempoCreate(uint32_t source, uint32_t flags) {
    Locked guard;
    StandInCall call = newCall("BASS_FX_TempoCreate", source);
    call.flags = flags;
    // The add-on only accepts decoding streams as sources.
    const Stream *decoding = findStream(source);
    if (isFailing(call.entryPoint) || !decoding || !(decoding->flags & STREAM_DECODE))
        return finish(call, 0);
    const DWORD freq = decoding->freq, chans = decoding->chans;
    Stream *tempo = newStream();
    if (!tempo)
        return finish(call, 0);
    tempo->freq = freq;
    tempo->chans = chans;
    tempo->flags = flags & ~FX_FREESOURCE;
    tempo->source = source;
    tempo->ownsSource = (flags & FX_FREESOURCE) != 0;
    return finish(call, tempo->handle);
}

STANDIN_EXPORT uint32_t StandIn_CallCount() {
    Locked guard;
    return static_cast<uint32_t>(callCount);
}

STANDIN_EXPORT int32_t StandIn_GetCall(uint32_t index, StandInCall *call) {
    Locked guard;
    if (index >= callCount || !call)
        return 0;
    *call = calls[index];
    return 1;
}

STANDIN_EXPORT void StandIn_FailEntryPoint(const char *entryPoint, int32_t fail) {
    Locked guard;
    for (size_t i = 0; i < failingCount; ++i) {
        if (sameText(failing[i], entryPoint)) {
            if (!fail) {
                for (size_t k = i + 1; k < failingCount; ++k)
                    copyText(failing[k - 1], NAME_BYTES, failing[k]);
                --failingCount;
            }
            return;
        }
    }
    if (fail && failingCount < MAX_FAILING)
        copyText(failing[failingCount++], NAME_BYTES, entryPoint);
}

STANDIN_EXPORT void StandIn_LeaveChannelInfoUnwritten(int32_t from) {
    Locked guard;
    unwrittenFrom = from > 0 ? static_cast<uint32_t>(from) : 0;
}

STANDIN_EXPORT uint32_t StandIn_LiveStreams() {
    Locked guard;
    return static_cast<uint32_t>(liveStreams());
}

STANDIN_EXPORT uint32_t StandIn_DspCount(uint32_t stream) {
    Locked guard;
    const Stream *found = findStream(stream);
    return found ? static_cast<uint32_t>(found->dspCount) : 0;
}

STANDIN_EXPORT uint32_t StandIn_StartPlay(uint32_t stream, int16_t *out, uint32_t maxFrames, uint32_t bufferFrames) {
    Locked guard;
    if (!findStream(stream) || !out || !bufferFrames)
        return 0;
    for (Play &play : plays) {
        if (play.id)
            continue;
        play = Play{nextPlay++, nullptr, stream, out, maxFrames, bufferFrames, 0};
        // A play that fails part way has played what it wrote.
        if (!startThread(runPlay, &play, play.thread)) {
            play = Play{};
            return 0;
        }
        return play.id;
    }
    return 0;
}

STANDIN_EXPORT uint32_t StandIn_FinishPlay(uint32_t id) {
    Play *play = nullptr;
    {
        Locked guard;
        for (Play &candidate : plays)
            if (id && candidate.id == id)
                play = &candidate;
        if (!play)
            return 0;
    }
    joinThread(play->thread);
    Locked guard;
    const uint32_t frames = play->frames;
    *play = Play{};
    return frames;
}

STANDIN_EXPORT void StandIn_CountAddOnLoad() {
    Locked guard;
    ++addOnLoads;
}

STANDIN_EXPORT uint32_t StandIn_AddOnLoads() {
    Locked guard;
    return addOnLoads;
}

STANDIN_EXPORT uint32_t StandIn_ConventionFaults() {
    Locked guard;
    return conventionFaults;
}

}  // extern "C"
