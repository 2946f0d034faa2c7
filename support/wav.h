// Reading and writing 16-bit PCM WAV files: plain PCM for one and two
// channels, the extensible format (as multichannel files use) above that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavData {
    std::uint32_t sampleRate = 44100;
    std::uint16_t channels = 2;
    std::vector<std::int16_t> samples;  // interleaved by frame

    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

bool writeWav(const std::string &path, const WavData &wav);
// False for anything but a readable 16-bit PCM WAV file (a directory
// included); no I/O error is thrown.
bool readWav(const std::string &path, WavData &wav);
