// The layout of 16-bit PCM WAV files, with nothing of a C or C++ library:
// plain PCM for one and two channels, the extensible format (as
// multichannel files use) above that. The stand-in of the audio library, the
// tests and the tools read and write files through it (wav_file.h writes
// a file with C stdio, wav.h adds containers on top); the ARM64 Windows
// tests, which have no C++ runtime, use it directly.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace wav {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as it is stored in the file.
constexpr unsigned char PCM_SUBFORMAT[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The longest header written: RIFF, fmt of the extensible format, data.
constexpr size_t MAX_HEADER_BYTES = 12 + 8 + 40 + 8;

struct Format {
    uint32_t sampleRate;
    uint16_t channels;
};

// Where a parsed file's samples are: interleaved 16-bit little-endian
// samples of whole frames, dataBytes of them from dataOffset.
struct Parsed {
    Format format;
    size_t dataOffset;
    size_t dataBytes;
};

inline uint32_t get16(const unsigned char *p) { return p[0] | (p[1] << 8); }
inline uint32_t get32(const unsigned char *p) { return get16(p) | (get16(p + 2) << 16); }
inline void put16(unsigned char *&out, uint32_t v) {
    *out++ = static_cast<unsigned char>(v & 0xFF);
    *out++ = static_cast<unsigned char>((v >> 8) & 0xFF);
}
inline void put32(unsigned char *&out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
inline void putText(unsigned char *&out, const char *text) {
    while (*text)
        *out++ = static_cast<unsigned char>(*text++);
}
inline bool same(const unsigned char *a, const char *b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (a[i] != static_cast<unsigned char>(b[i]))
            return false;
    return true;
}

// False for anything but a 16-bit PCM WAV file with a format before its
// data; the data is cut to whole frames and to what the file holds.
inline bool parse(const unsigned char *bytes, size_t size, Parsed &out) {
    if (size < 12 || !same(bytes, "RIFF", 4) || !same(bytes + 8, "WAVE", 4))
        return false;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const unsigned char *chunk = bytes + pos;
        const size_t length = get32(chunk + 4);
        const size_t body = pos + 8;
        if (length > size - body)
            return false;
        if (same(chunk, "fmt ", 4)) {
            if (length < 16)
                return false;
            const unsigned char *fmt = bytes + body;
            const uint32_t tag = get16(fmt);
            bool pcm = tag == FORMAT_PCM;
            if (tag == FORMAT_EXTENSIBLE && length >= 40) {
                pcm = true;
                for (size_t i = 0; i < 16; ++i)
                    pcm = pcm && fmt[24 + i] == PCM_SUBFORMAT[i];
            }
            out.format.channels = static_cast<uint16_t>(get16(fmt + 2));
            out.format.sampleRate = get32(fmt + 4);
            if (!pcm || get16(fmt + 14) != 16 || out.format.channels == 0)
                return false;
            haveFormat = true;
        } else if (same(chunk, "data", 4)) {
            if (!haveFormat)
                return false;
            const size_t frameBytes = 2u * out.format.channels;
            out.dataOffset = body;
            out.dataBytes = length / frameBytes * frameBytes;
            return true;
        }
        pos = body + length + (length & 1);
    }
    return false;
}

// Writes the header of a file with dataBytes of samples into out (at least
// MAX_HEADER_BYTES) and returns its length; the samples follow it.
inline size_t header(unsigned char *out, const Format &format, uint32_t dataBytes) {
    const bool extensible = format.channels > 2;
    const uint32_t fmtBytes = extensible ? 40 : 16;
    unsigned char *p = out;
    putText(p, "RIFF");
    put32(p, 4 + (8 + fmtBytes) + (8 + dataBytes));
    putText(p, "WAVEfmt ");
    put32(p, fmtBytes);
    put16(p, extensible ? FORMAT_EXTENSIBLE : FORMAT_PCM);
    put16(p, format.channels);
    put32(p, format.sampleRate);
    put32(p, format.sampleRate * format.channels * 2);
    put16(p, format.channels * 2);
    put16(p, 16);
    if (extensible) {
        put16(p, 22);
        put16(p, 16);
        put32(p, 0);  // no speaker positions
        for (unsigned char b : PCM_SUBFORMAT)
            *p++ = b;
    }
    putText(p, "data");
    put32(p, dataBytes);
    return static_cast<size_t>(p - out);
}

}  // namespace wav
