#include "wav.h"

#include <cstdio>
#include <memory>

#include "wav_file.h"
#include "wav_format.h"

namespace {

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

bool writeWav(const std::string &path, const WavData &data) {
    return wav::writeFile(path.c_str(), {data.sampleRate, data.channels}, data.samples.data(), data.samples.size());
}

bool readWav(const std::string &path, WavData &data) {
    std::vector<unsigned char> bytes;
    wav::Parsed parsed;
    if (!readWhole(path, bytes) || !wav::parse(bytes.data(), bytes.size(), parsed))
        return false;
    data.sampleRate = parsed.format.sampleRate;
    data.channels = parsed.format.channels;
    data.samples.resize(parsed.dataBytes / 2);
    for (std::size_t i = 0; i < data.samples.size(); ++i)
        data.samples[i] = static_cast<std::int16_t>(wav::get16(bytes.data() + parsed.dataOffset + 2 * i));
    return true;
}
