// Declarations of the parts of the audio library and its tempo add-on that
// this module calls. Written from the vendor's documented interface; the
// vendor's own header is not used.
#pragma once

#include <stdint.h>

#include "vendor_call.h"

namespace vendor {

using DWORD = uint32_t;
using QWORD = uint64_t;
using BOOL = int32_t;
using HSTREAM = DWORD;
using HDSP = DWORD;

constexpr DWORD STREAM_DECODE = 0x200000;  // BASS_STREAM_DECODE
constexpr DWORD FX_FREESOURCE = 0x10000;   // BASS_FX_FREESOURCE

// BASS_CHANNELINFO. The library writes the whole record, so every field must
// be declared even though only chans is read.
struct ChannelInfo {
    DWORD freq;
    DWORD chans;
    DWORD flags;
    DWORD ctype;
    DWORD origres;
    DWORD plugin;
    DWORD sample;
    const char *filename;
};
static_assert(sizeof(void *) != 4 || sizeof(ChannelInfo) == 32, "channel-info record is 32 bytes on 32-bit targets");
static_assert(sizeof(void *) != 8 || sizeof(ChannelInfo) == 40, "channel-info record is 40 bytes on 64-bit targets");

// [audio thread] What the audio library calls for every buffer of a stream
// that carries it.
using DspProc = void(VENDOR_CALL *)(HDSP handle, DWORD channel, void *buffer, DWORD length, void *user);

// [host thread] The entry points, called from this library's exports.

using StreamCreateFileFn = HSTREAM(VENDOR_CALL *)(BOOL mem, const void *file, QWORD offset, QWORD length, DWORD flags);
using ChannelSetDspFn = HDSP(VENDOR_CALL *)(DWORD handle, DspProc proc, void *user, int priority);
using ChannelGetInfoFn = BOOL(VENDOR_CALL *)(DWORD handle, ChannelInfo *info);
using ChannelFreeFn = BOOL(VENDOR_CALL *)(DWORD handle);
using TempoCreateFn = HSTREAM(VENDOR_CALL *)(DWORD chan, DWORD flags);

// Relative paths, handed to the platform loader unchanged.
#if defined(_WIN32)
constexpr const char *BASS_PATH = "system/bass.dll";
constexpr const char *BASS_FX_PATH = "system/bass_fx.dll";
#else
constexpr const char *BASS_PATH = "system/libbass.so";
constexpr const char *BASS_FX_PATH = "system/libbass_fx.so";
#endif

}  // namespace vendor

// The resolved entry points, null until bound. [host thread]
struct AudioApi {
    vendor::StreamCreateFileFn BASS_StreamCreateFile;
    vendor::ChannelSetDspFn BASS_ChannelSetDSP;
    vendor::ChannelGetInfoFn BASS_ChannelGetInfo;
    vendor::ChannelFreeFn BASS_ChannelFree;
    vendor::TempoCreateFn BASS_FX_TempoCreate;
};
