// Playing a stream: this part of the example host stands in for a sound
// card. There is no audio device on the machines that build and test this
// library, so the example plays through the test stand-in of the audio
// library, which runs the stream's DSP functions on its own thread and
// writes the samples into a buffer. A real host plays the stream with the
// audio library's own calls (BASS_ChannelPlay and so on) instead.
#pragma once

#include <cstdint>
#include <vector>

#include "kelvraHelper.h"

class StandInPlayback {
public:
    // Looks the stand-in's playback calls up in the loaded audio library.
    explicit StandInPlayback(void *audioLibrary);
    bool available() const { return startPlay_ && finishPlay_; }

    // Plays the whole stream; returns its samples, interleaved, after every
    // DSP function attached to it. Empty if the stream cannot be played.
    std::vector<std::int16_t> playAll(kelvraHelper_stream stream, unsigned channels, std::uint32_t frames) const;

private:
    std::uint32_t (*startPlay_)(std::uint32_t stream, std::int16_t *out, std::uint32_t maxFrames,
                                std::uint32_t bufferFrames) = nullptr;
    std::uint32_t (*finishPlay_)(std::uint32_t play) = nullptr;
};
