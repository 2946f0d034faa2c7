#include "standin_client.h"

#include "dynamic_library.h"
#include "scratch_folder.h"

StandInClient::StandInClient() : library_(openLibrary(CORE_LIBRARY)) {
    if (!library_)
        return;
    control_ = bindStandInControl([this](const char *name) { return findSymbol(library_, name); });
    channelFree = findFunction<decltype(channelFree)>(library_, "BASS_ChannelFree");
    channelSetDsp = findFunction<decltype(channelSetDsp)>(library_, "BASS_ChannelSetDSP");
}

StandInClient::~StandInClient() {
    if (library_)
        closeLibrary(library_);
}

std::vector<StandInCall> StandInClient::calls() const {
    std::vector<StandInCall> all(control_.callCount());
    // The count is taken once, so calls recorded during the copy are left out.
    for (std::uint32_t i = 0; i < all.size(); ++i)
        control_.getCall(i, &all[i]);
    return all;
}

std::vector<StandInCall> StandInClient::callsTo(const std::string &entryPoint) const {
    std::vector<StandInCall> matching;
    for (const StandInCall &call : calls())
        if (entryPoint == call.entryPoint)
            matching.push_back(call);
    return matching;
}

std::vector<std::int16_t> StandInClient::play(std::uint32_t stream, std::uint32_t channels, std::uint32_t frames,
                                              std::uint32_t bufferFrames) const {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * channels);
    const std::uint32_t id = control_.startPlay(stream, out.data(), frames, bufferFrames);
    // The frame count from finishPlay trims the buffer: 100 stereo frames played of 256 asked
    // leave 200 samples, and a zero id leaves none.
    out.resize(id ? static_cast<std::size_t>(control_.finishPlay(id)) * channels : 0);
    return out;
}
