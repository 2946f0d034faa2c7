// Small audio files for tests, written into the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wav.h"

// Interleaved frames of distinct, even, non-zero samples, so that halving is
// exact and every sample can be told apart.
inline std::vector<std::int16_t> evenRamp(std::size_t frames, std::uint16_t channels) {
    std::vector<std::int16_t> samples(frames * channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i % 2 ? -2 : 2) * static_cast<int>(1 + i % 16000));
    return samples;
}

inline std::string writeAudioFile(const std::string &name, std::uint16_t channels,
                                  const std::vector<std::int16_t> &samples) {
    WavData wav;
    wav.channels = channels;
    wav.samples = samples;
    writeWav(name, wav);
    return name;
}

// The samples with each channel multiplied by an exact factor.
inline std::vector<std::int16_t> scaled(std::vector<std::int16_t> samples, std::uint16_t channels, double first,
                                        double second) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(samples[i] * (i % channels == 0 ? first : second));
    return samples;
}
