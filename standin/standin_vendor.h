// The vendor interface as the stand-in implements it. Declared here on its
// own, not taken from the module's sources, so that a mistake in the
// module's declarations (a calling convention, a record too short) shows up
// as a failing test instead of being mirrored by the stand-in.
#pragma once

#include <stdint.h>

#include "standin_call.h"

namespace standin {

using DWORD = uint32_t;
using QWORD = uint64_t;
using BOOL = int32_t;

constexpr DWORD STREAM_DECODE = 0x200000;
constexpr DWORD FX_FREESOURCE = 0x10000;

struct ChannelInfoRecord {
    DWORD freq, chans, flags, ctype, origres, plugin, sample;
    const char *filename;
};

using DspFunction = void(STANDIN_STDCALL *)(DWORD dsp, DWORD channel, void *buffer, DWORD length, void *user);

}  // namespace standin
