// Each path on buffers flush against no-access pages, at every length and
// at odd addresses: it reads nothing outside [buffer, buffer + length) and
// writes nothing outside the buffer's whole frames. A stray read or write
// faults and ends the program with its address.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "per_boost_path.h"
#include "boost_reference.h"
#include "guarded_pages.h"
#include "kelvraHelper.h"
#include "shared_cases.h"

namespace {

using cases::Pair;
using cases::BOUNDS_PAIRS;
using cases::BOUNDS_PAIR_COUNT;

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
        const std::size_t start = static_cast<std::size_t>(buffer - pages.begin());
        const std::size_t wrong =
            cases::firstWrongByte(before.data(), pages.begin(), before.size(), start, length, channels, pair);
        if (wrong != before.size())
            ADD_FAILURE() << path().name << ", " << channels << " channel(s), " << length << " bytes at offset "
                          << start << ": byte " << wrong << " is " << int(pages.begin()[wrong]) << ", was "
                          << int(before[wrong]);
    }

    GuardedPages pages;
    std::mt19937 random{7};
};

// Lengths up to several vectors' worth in every byte, and around a page.
std::vector<std::size_t> lengthsToTry() {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= cases::BOUNDS_SHORT; ++length)
        lengths.push_back(length);
    const std::size_t page = GuardedPages::pageSize();
    for (std::size_t length = page - cases::BOUNDS_AROUND_PAGE; length <= page + cases::BOUNDS_AROUND_PAGE; ++length)
        lengths.push_back(length);
    return lengths;
}

}  // namespace

TEST_P(BoostBounds, StaysInsideBuffersFlushAgainstNoAccessPages) {
    std::size_t tried = 0;
    for (unsigned channels : {1u, 2u})
        for (std::size_t length : lengthsToTry()) {
            const Pair &pair = BOUNDS_PAIRS[tried++ % BOUNDS_PAIR_COUNT];
            check(channels, pages.end() - length, length, pair);  // ends where the no-access page begins
            check(channels, pages.begin(), length, pair);         // starts where one ends
        }
    std::cout << path().name << ": " << tried << " buffers flush against each end\n";
}

TEST_P(BoostBounds, WorksAtEveryAddressUpToAVectorApart) {
    for (unsigned channels : {1u, 2u})
        for (std::size_t offset = 1; offset < cases::BOUNDS_OFFSETS; ++offset) {
            std::size_t lengths[cases::BOUNDS_LENGTHS_AT_OFFSET];
            cases::boundsLengthsAt(offset, channels, pages.size(), lengths);
            for (std::size_t k = 0; k < cases::BOUNDS_LENGTHS_AT_OFFSET; ++k)
                check(channels, pages.begin() + offset, lengths[k], BOUNDS_PAIRS[(offset + k) % BOUNDS_PAIR_COUNT]);
        }
}

// Each form (the form pairs take every one) at every address up to a vector
// apart, with its loop turning twice.
TEST_P(BoostBounds, EveryFormAtEveryAddressUpToAVectorApart) {
    for (unsigned channels : {1u, 2u})
        for (const Pair &pair : cases::FORM_PAIRS)
            for (std::size_t offset = 0; offset < cases::BOUNDS_OFFSETS; ++offset)
                check(channels, pages.begin() + offset, cases::FORM_LENGTH_AT_OFFSET, pair);
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(BoostBounds);
