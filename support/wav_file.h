// A 16-bit PCM WAV file written with C stdio alone, which every target's C
// library has (msvcrt.dll on ARM64 Windows too): the tone tool, the test
// support and the ARM64 Windows tests write their files through it.
#pragma once

#include <stdio.h>

#include "wav_format.h"

namespace wav {

// The interleaved samples, count of them, behind the header of format;
// false if the file cannot be written whole.
inline bool writeFile(const char *path, const Format &format, const int16_t *samples, size_t count) {
    unsigned char header[MAX_HEADER_BYTES];
    const size_t headerBytes = wav::header(header, format, static_cast<uint32_t>(count * 2));
    FILE *file = fopen(path, "wb");
    if (!file)
        return false;
    bool written = fwrite(header, 1, headerBytes, file) == headerBytes;
    unsigned char block[4096];
    for (size_t at = 0; written && at < count;) {
        unsigned char *out = block;
        for (; at < count && out < block + sizeof block; ++at)
            put16(out, static_cast<uint16_t>(samples[at]));
        written = fwrite(block, 1, static_cast<size_t>(out - block), file) == static_cast<size_t>(out - block);
    }
    return fclose(file) == 0 && written;
}

}  // namespace wav
