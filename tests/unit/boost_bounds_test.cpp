// Each path on buffers flush against no-access pages, at every length and
// at odd addresses: it reads nothing outside [buffer, buffer + length) and
// writes nothing outside the buffer's whole frames. A stray read or write
// faults and ends the program with its address.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "per_boost_path.h"
#include "boost_reference.h"
#include "guarded_pages.h"
#include "kelvraHelper.h"

namespace {

struct Pair {
    std::int32_t first, second;
};
const Pair PAIRS[] = {{29, -150}, {100, 0}, {INT32_MIN, 7}, {-100, 300}};

class BoostBounds : public BoostPathTest {
protected:
    BoostBounds() : pages(2 * GuardedPages::pageSize()) {}

    // Fills the region with noise, boosts length bytes at buffer and checks
    // every byte of the region: boosted in the whole frames, as it was
    // everywhere else.
    void check(unsigned channels, unsigned char *buffer, std::size_t length, const Pair &pair) {
        for (unsigned char *at = pages.begin(); at != pages.end(); ++at)
            *at = static_cast<unsigned char>(random());
        const std::vector<unsigned char> before(pages.begin(), pages.end());
        kelvraHelper_audio_setBoostPercentages(pair.first, pair.second);
        dspFor(channels)(1, 2, buffer, static_cast<vendor::DWORD>(length), nullptr);

        const ReferenceBoost factors[2] = {ReferenceBoost(referenceFactor(pair.first)),
                                           ReferenceBoost(referenceFactor(pair.second))};
        const std::size_t start = static_cast<std::size_t>(buffer - pages.begin());
        const std::size_t boostedBytes = length / (2 * channels) * (2 * channels);
        for (std::size_t i = 0; i < before.size(); ++i) {
            unsigned char expected = before[i];
            if (i >= start && i < start + boostedBytes) {
                const std::size_t sampleStart = start + (i - start) / 2 * 2;
                std::int16_t sample;
                std::memcpy(&sample, &before[sampleStart], 2);
                const std::size_t channel = (sampleStart - start) / 2 % channels;
                const std::int16_t boosted = factors[channel](sample);
                std::memcpy(&expected, reinterpret_cast<const unsigned char *>(&boosted) + (i - sampleStart), 1);
            }
            if (pages.begin()[i] != expected) {
                ADD_FAILURE() << path().name << ", " << channels << " channel(s), " << length << " bytes at offset "
                              << start << ": byte " << i << " is " << int(pages.begin()[i]) << ", expected "
                              << int(expected);
                return;
            }
        }
    }

    GuardedPages pages;
    std::mt19937 random{7};
};

// Lengths up to several vectors' worth in every byte, and around a page.
std::vector<std::size_t> lengthsToTry() {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 200; ++length)
        lengths.push_back(length);
    for (std::size_t length = GuardedPages::pageSize() - 40; length <= GuardedPages::pageSize() + 40; ++length)
        lengths.push_back(length);
    return lengths;
}

}  // namespace

TEST_P(BoostBounds, StaysInsideBuffersFlushAgainstNoAccessPages) {
    std::size_t tried = 0;
    for (unsigned channels : {1u, 2u})
        for (std::size_t length : lengthsToTry()) {
            const Pair &pair = PAIRS[tried++ % std::size(PAIRS)];
            check(channels, pages.end() - length, length, pair);  // ends where the no-access page begins
            check(channels, pages.begin(), length, pair);         // starts where one ends
        }
    std::cout << path().name << ": " << tried << " buffers flush against each end\n";
}

TEST_P(BoostBounds, WorksAtEveryAddressUpToAVectorApart) {
    for (unsigned channels : {1u, 2u})
        for (std::size_t offset = 1; offset < 64; ++offset) {
            const std::size_t length = pages.size() - offset;  // also flush against the end
            check(channels, pages.begin() + offset, length, PAIRS[offset % std::size(PAIRS)]);
            check(channels, pages.begin() + offset, 8 * channels * 2 + 3, PAIRS[(offset + 1) % std::size(PAIRS)]);
        }
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(BoostBounds);
