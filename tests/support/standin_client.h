// A test's hold on the audio-library stand-in in the current folder's
// "system/": loaded by the test first, as a host loads the audio library
// before the helper, so both share the one instance.
#pragma once

#include <string>
#include <vector>

#include "standin_control.h"
#include "standin_vendor.h"

class StandInClient {
public:
    StandInClient();
    ~StandInClient();
    StandInClient(const StandInClient &) = delete;
    StandInClient &operator=(const StandInClient &) = delete;

    bool loaded() const { return library_ != nullptr; }

    std::vector<StandInCall> calls() const;
    std::vector<StandInCall> callsTo(const std::string &entryPoint) const;
    void failEntryPoint(const char *entryPoint, bool fail = true) const { control_.failEntryPoint(entryPoint, fail); }
    void leaveChannelInfoUnwritten(std::int32_t from = 1) const { control_.leaveChannelInfoUnwritten(from); }
    std::uint32_t liveStreams() const { return control_.liveStreams(); }
    std::uint32_t dspCount(std::uint32_t stream) const { return control_.dspCount(stream); }
    // DSP calls that left the stack pointer off (32-bit Windows only; 0
    // elsewhere, where there is one calling convention).
    std::uint32_t conventionFaults() const { return control_.conventionFaults(); }
    std::uint32_t addOnLoads() const { return control_.addOnLoads(); }

    // Plays up to frames frames of a stream on the stand-in's thread and
    // returns what came out, after every attached DSP function.
    std::vector<std::int16_t> play(std::uint32_t stream, std::uint32_t channels, std::uint32_t frames,
                                   std::uint32_t bufferFrames = 256) const;
    std::uint32_t startPlay(std::uint32_t stream, std::int16_t *out, std::uint32_t frames,
                            std::uint32_t bufferFrames) const {
        return control_.startPlay(stream, out, frames, bufferFrames);
    }
    std::uint32_t finishPlay(std::uint32_t play) const { return control_.finishPlay(play); }

    // The vendor calls a host makes itself.
    standin::BOOL freeStream(std::uint32_t stream) const { return channelFree(stream); }
    standin::DWORD setDsp(std::uint32_t stream, standin::DspFunction proc, void *user, int priority) const {
        return channelSetDsp(stream, proc, user, priority);
    }

private:
    void *library_ = nullptr;
    StandInControl control_;
    standin::BOOL(STANDIN_STDCALL *channelFree)(standin::DWORD) = nullptr;
    standin::DWORD(STANDIN_STDCALL *channelSetDsp)(standin::DWORD, standin::DspFunction, void *, int) = nullptr;
};
