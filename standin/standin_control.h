// The test-facing side of the audio-library stand-in: exports beyond the
// vendor's five entry points that let a test see every call, make calls
// fail, count live streams and play a stream into a buffer on the stand-in's
// own thread. All of them are cdecl and exported by plain name.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
#define STANDIN_EXPORT extern "C" __declspec(dllexport)
#else
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// One call of a vendor entry point, with its arguments as received.
struct StandInCall {
    char entryPoint[32];
    uint32_t handle;  // stream or channel argument
    int32_t mem;
    int32_t hasFile;  // 0 when the file pointer was null
    char file[260];
    uint64_t offset;
    uint64_t length;
    uint32_t flags;
    void *proc;
    void *user;
    int32_t priority;
    uint32_t result;
};

using StandInCallCountFn = uint32_t (*)();
using StandInGetCallFn = int32_t (*)(uint32_t index, StandInCall *call);
// Every later call of the named entry point fails until fail is 0.
using StandInFailEntryPointFn = void (*)(const char *entryPoint, int32_t fail);
// From the from-th next BASS_ChannelGetInfo on (the next one for 1), each
// reports success without writing the record, until from is 0.
using StandInLeaveChannelInfoUnwrittenFn = void (*)(int32_t from);
using StandInLiveStreamsFn = uint32_t (*)();
using StandInDspCountFn = uint32_t (*)(uint32_t stream);
// Starts playing up to maxFrames of a stream into out on a new thread, in
// buffers of bufferFrames, running the attached DSP functions on each;
// returns a play id, 0 if the stream cannot be played.
using StandInStartPlayFn = uint32_t (*)(uint32_t stream, int16_t *out, uint32_t maxFrames,
                                             uint32_t bufferFrames);
// Waits for a play to end; returns the frames written.
using StandInFinishPlayFn = uint32_t (*)(uint32_t play);
// DSP calls after which the stack pointer was off: a callback declared with
// the wrong calling convention.
using StandInConventionFaultsFn = uint32_t (*)();

// Times the add-on stand-in has been loaded into the process.
using StandInAddOnLoadsFn = uint32_t (*)();

// Used by the add-on stand-in, which makes tempo streams through the core.
using StandInTempoCreateFn = uint32_t (*)(uint32_t source, uint32_t flags);

// The control functions, bound by name: find(name) gives the loaded
// stand-in's symbol of that name, or null. For the test programs, with and
// without the C++ library.
struct StandInControl {
    StandInCallCountFn callCount = nullptr;
    StandInGetCallFn getCall = nullptr;
    StandInFailEntryPointFn failEntryPoint = nullptr;
    StandInLeaveChannelInfoUnwrittenFn leaveChannelInfoUnwritten = nullptr;
    StandInLiveStreamsFn liveStreams = nullptr;
    StandInDspCountFn dspCount = nullptr;
    StandInStartPlayFn startPlay = nullptr;
    StandInFinishPlayFn finishPlay = nullptr;
    StandInConventionFaultsFn conventionFaults = nullptr;
    StandInAddOnLoadsFn addOnLoads = nullptr;
};

template <typename Find>
StandInControl bindStandInControl(Find find) {
    StandInControl control;
    control.callCount = reinterpret_cast<StandInCallCountFn>(find("StandIn_CallCount"));
    control.getCall = reinterpret_cast<StandInGetCallFn>(find("StandIn_GetCall"));
    control.failEntryPoint = reinterpret_cast<StandInFailEntryPointFn>(find("StandIn_FailEntryPoint"));
    control.leaveChannelInfoUnwritten =
        reinterpret_cast<StandInLeaveChannelInfoUnwrittenFn>(find("StandIn_LeaveChannelInfoUnwritten"));
    control.liveStreams = reinterpret_cast<StandInLiveStreamsFn>(find("StandIn_LiveStreams"));
    control.dspCount = reinterpret_cast<StandInDspCountFn>(find("StandIn_DspCount"));
    control.startPlay = reinterpret_cast<StandInStartPlayFn>(find("StandIn_StartPlay"));
    control.finishPlay = reinterpret_cast<StandInFinishPlayFn>(find("StandIn_FinishPlay"));
    control.conventionFaults = reinterpret_cast<StandInConventionFaultsFn>(find("StandIn_ConventionFaults"));
    control.addOnLoads = reinterpret_cast<StandInAddOnLoadsFn>(find("StandIn_AddOnLoads"));
    return control;
}
