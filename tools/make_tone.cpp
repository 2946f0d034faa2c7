// Writes a short 16-bit PCM WAV file of sine tones, one pitch per channel,
// for the demo and for trying the example host by hand.
//   kelvraHelper_make_tone OUTPUT.wav [CHANNELS] [SECONDS]
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "wav.h"

int main(int argc, char **argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav [CHANNELS] [SECONDS]\n", argv[0]);
        return 2;
    }
    const int channels = argc > 2 ? std::atoi(argv[2]) : 2;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 0.5;
    if (channels < 1 || channels > 8 || !(seconds > 0 && seconds <= 60)) {
        std::fprintf(stderr, "error: want 1 to 8 channels and 0 to 60 seconds\n");
        return 2;
    }

    const double pi = std::acos(-1.0);
    WavData wav;
    wav.sampleRate = 48000;
    wav.channels = static_cast<std::uint16_t>(channels);
    const std::size_t frames = static_cast<std::size_t>(seconds * wav.sampleRate);
    wav.samples.resize(frames * channels);
    // Half of full scale, so that a boost up to 200 % stays in range.
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel) {
            const double hertz = 440.0 * (1 + 0.5 * channel);
            wav.samples[frame * channels + channel] =
                static_cast<std::int16_t>(16384 * std::sin(2 * pi * hertz * frame / wav.sampleRate));
        }
    if (!writeWav(argv[1], wav)) {
        std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
