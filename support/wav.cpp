#include "wav.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM as it is stored in the file.
constexpr unsigned char PCM_SUBFORMAT[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

void put16(std::string &out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string &out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::uint32_t get16(const unsigned char *p) { return p[0] | (p[1] << 8); }
std::uint32_t get32(const unsigned char *p) { return get16(p) | (get16(p + 2) << 16); }

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file, or false for anything that cannot be opened or read to its
// end: C stdio reports a directory, a device error or a short read as an
// error, never as an exception.
bool readWhole(const std::string &path, std::vector<unsigned char> &bytes) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    unsigned char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0)
        bytes.insert(bytes.end(), block, block + got);
    return !std::ferror(file.get());
}

}  // namespace

bool writeWav(const std::string &path, const WavData &wav) {
    const bool extensible = wav.channels > 2;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(wav.samples.size() * 2);
    const std::uint32_t fmtBytes = extensible ? 40 : 16;
    std::string out = "RIFF";
    put32(out, 4 + (8 + fmtBytes) + (8 + dataBytes));
    out += "WAVEfmt ";
    put32(out, fmtBytes);
    put16(out, extensible ? FORMAT_EXTENSIBLE : FORMAT_PCM);
    put16(out, wav.channels);
    put32(out, wav.sampleRate);
    put32(out, wav.sampleRate * wav.channels * 2);
    put16(out, wav.channels * 2);
    put16(out, 16);
    if (extensible) {
        put16(out, 22);
        put16(out, 16);
        put32(out, 0);  // no speaker positions
        out.append(reinterpret_cast<const char *>(PCM_SUBFORMAT), sizeof PCM_SUBFORMAT);
    }
    out += "data";
    put32(out, dataBytes);
    for (std::int16_t s : wav.samples)
        put16(out, static_cast<std::uint16_t>(s));
    const File file(std::fopen(path.c_str(), "wb"));
    return file && std::fwrite(out.data(), 1, out.size(), file.get()) == out.size() &&
           std::fflush(file.get()) == 0;
}

bool readWav(const std::string &path, WavData &wav) {
    std::vector<unsigned char> bytes;
    if (!readWhole(path, bytes) || bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;

    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char *chunk = bytes.data() + pos;
        const std::size_t size = get32(chunk + 4);
        const std::size_t body = pos + 8;
        if (size > bytes.size() - body)
            return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                return false;
            const unsigned char *fmt = bytes.data() + body;
            const std::uint32_t tag = get16(fmt);
            const bool pcm = tag == FORMAT_PCM ||
                             (tag == FORMAT_EXTENSIBLE && size >= 40 && std::memcmp(fmt + 24, PCM_SUBFORMAT, 16) == 0);
            wav.channels = static_cast<std::uint16_t>(get16(fmt + 2));
            wav.sampleRate = get32(fmt + 4);
            if (!pcm || get16(fmt + 14) != 16 || wav.channels == 0)
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            const std::size_t frameBytes = 2u * wav.channels;
            wav.samples.resize(size / frameBytes * wav.channels);
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<std::int16_t>(get16(bytes.data() + body + 2 * i));
            return true;
        }
        pos = body + size + (size & 1);
    }
    return false;
}
