// A change of the percentages that lands while a path is inside a large
// buffer applies to the rest of that buffer within 8 samples: each factor is
// read afresh for every block of 8, never once per buffer, and a change of
// either channel's factor alone is seen as well as a change of both.
//
// The change lands at an exact point: a page in the middle of the buffer
// faults at the DSP function's first touch, and the fault handler, on the
// audio thread itself, sets the new percentages before the DSP goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "per_boost_path.h"
#include "boost_reference.h"
#include "guarded_pages.h"
#include "kelvraHelper.h"
#include "shared_cases.h"

namespace {

using cases::Change;
const std::int32_t *const BEFORE = cases::CHANGE_BEFORE;
constexpr std::size_t PAGES = 8;
constexpr std::size_t TRAP_PAGE = 4;
constexpr std::size_t FRESH_WITHIN = 8;  // samples

void changePercentages(void *change) {
    const std::int32_t *after = static_cast<const Change *>(change)->after;
    kelvraHelper_audio_setBoostPercentages(after[0], after[1]);
}

class FactorFreshness : public BoostPathTest {};

}  // namespace

TEST_P(FactorFreshness, AChangeInsideABufferAppliesWithinEightSamples) {
    const std::size_t page = GuardedPages::pageSize();
    for (const Change &change : cases::CHANGES)
        for (unsigned channels : {1u, 2u})
            for (std::size_t offset : cases::CHANGE_OFFSETS) {
                SCOPED_TRACE(testing::Message() << "a change of " << change.name << ", " << channels
                                                << " channel(s), buffer at page offset " << offset);
                GuardedPages pages(PAGES * page);
                unsigned char *buffer = pages.begin() + offset;
                const std::size_t samples = (pages.size() - offset) / (2 * channels) * channels;
                std::vector<std::int16_t> input(samples);
                for (std::size_t i = 0; i < samples; ++i)
                    input[i] = cases::changeSample(i);
                std::memcpy(buffer, input.data(), samples * 2);

                kelvraHelper_audio_setBoostPercentages(BEFORE[0], BEFORE[1]);
                pages.trapFirstTouch(TRAP_PAGE * page, changePercentages, const_cast<Change *>(&change));
                dspFor(channels)(1, 2, buffer, static_cast<vendor::DWORD>(samples * 2), nullptr);
                ASSERT_TRUE(GuardedPages::trapSprung()) << "the DSP never touched the middle of its buffer";

                std::vector<std::int16_t> output(samples);
                std::memcpy(output.data(), buffer, samples * 2);
                // The first sample whose bytes lie on the trapped page.
                const std::size_t landing = (TRAP_PAGE * page - offset) / 2;
                std::size_t fresh = 0, wrong = 0;
                for (std::size_t i = 0; i < samples; ++i) {
                    const unsigned channel = i % channels;
                    const std::int16_t withBefore = referenceBoost(input[i], referenceFactor(BEFORE[channel]));
                    const std::int16_t withAfter = referenceBoost(input[i], referenceFactor(change.after[channel]));
                    const bool isBefore = output[i] == withBefore, isAfter = output[i] == withAfter;
                    fresh += isAfter;
                    // Up to one vector of 16 samples before the landing point may
                    // already have read the new factor; from 8 samples after it on,
                    // every sample must have.
                    const bool allowed = i + 2 * FRESH_WITHIN < landing ? isBefore
                                         : i >= landing + FRESH_WITHIN  ? isAfter
                                                                        : isBefore || isAfter;
                    if (!allowed && ++wrong == 1)
                        ADD_FAILURE() << path().name << ": sample " << i << " (change landed at " << landing << ") became "
                                      << output[i] << "; with the setting before the change it would be " << withBefore
                                      << ", after it " << withAfter;
                }
                EXPECT_EQ(wrong, 0u) << "samples with the wrong setting, of " << samples;
                EXPECT_GE(fresh, samples - landing - FRESH_WITHIN);
            }
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(FactorFreshness);
