// Writes a short 16-bit PCM WAV file of sine tones, one pitch per channel,
// for the demo and for trying the example host by hand.
//   kelvraHelper_make_tone OUTPUT.wav [CHANNELS] [SECONDS]
// Written on C's stdio and math alone, so that it builds for every target,
// those without a C++ runtime included.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "wav_file.h"

int main(int argc, char **argv) {
    if (argc < 2 || argc > 4) {
        fprintf(stderr, "usage: %s OUTPUT.wav [CHANNELS] [SECONDS]\n", argv[0]);
        return 2;
    }
    const int channels = argc > 2 ? atoi(argv[2]) : 2;
    const double seconds = argc > 3 ? atof(argv[3]) : 0.5;
    if (channels < 1 || channels > 8 || !(seconds > 0 && seconds <= 60)) {
        fprintf(stderr, "error: want 1 to 8 channels and 0 to 60 seconds\n");
        return 2;
    }

    const double pi = acos(-1.0);
    const wav::Format format{48000, static_cast<uint16_t>(channels)};
    const size_t frames = static_cast<size_t>(seconds * format.sampleRate);
    auto *samples = static_cast<int16_t *>(malloc(frames * channels * sizeof(int16_t) + 1));
    if (!samples) {
        fprintf(stderr, "error: out of memory\n");
        return 1;
    }
    // Half of full scale, so that a boost up to 200 % stays in range.
    for (size_t frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel) {
            const double hertz = 440.0 * (1 + 0.5 * channel);
            samples[frame * channels + channel] =
                static_cast<int16_t>(16384 * sin(2 * pi * hertz * frame / format.sampleRate));
        }
    const bool written = wav::writeFile(argv[1], format, samples, frames * channels);
    free(samples);
    if (!written) {
        fprintf(stderr, "error: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
