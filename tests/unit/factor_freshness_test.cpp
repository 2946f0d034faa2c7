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
using cases::Pair;
constexpr std::size_t PAGES = 8;
constexpr std::size_t TRAP_PAGE = 4;
constexpr std::size_t FRESH_WITHIN = 8;  // samples

void changePercentages(void *change) {
    const std::int32_t *after = static_cast<const Change *>(change)->after;
    kelvraHelper_audio_setBoostPercentages(after[0], after[1]);
}

class FactorFreshness : public BoostPathTest {
protected:
    // One change inside a buffer at a page offset, from the setting before.
    void check(const Pair &before, const Change &change, unsigned channels, std::size_t offset) {
        SCOPED_TRACE(testing::Message() << "from " << before.first << " % / " << before.second << " %, a change of "
                                        << change.name << ", " << channels << " channel(s), buffer at page offset "
                                        << offset);
        const std::size_t page = GuardedPages::pageSize();
        GuardedPages pages(PAGES * page);
        unsigned char *buffer = pages.begin() + offset;
        const std::size_t samples = (pages.size() - offset) / (2 * channels) * channels;
        std::vector<std::int16_t> input(samples);
        for (std::size_t i = 0; i < samples; ++i)
            input[i] = cases::changeSample(i);
        std::memcpy(buffer, input.data(), samples * 2);

        kelvraHelper_audio_setBoostPercentages(before.first, before.second);
        pages.trapFirstTouch(TRAP_PAGE * page, changePercentages, const_cast<Change *>(&change));
        dspFor(channels)(1, 2, buffer, static_cast<vendor::DWORD>(samples * 2), nullptr);
        ASSERT_TRUE(GuardedPages::trapSprung()) << "the DSP never touched the middle of its buffer";

        std::vector<std::int16_t> output(samples);
        std::memcpy(output.data(), buffer, samples * 2);
        // The first sample whose bytes lie on the trapped page.
        const std::size_t landing = (TRAP_PAGE * page - offset) / 2;
        const std::int32_t was[2] = {before.first, before.second};
        std::size_t fresh = 0, wrong = 0;
        for (std::size_t i = 0; i < samples; ++i) {
            const unsigned channel = i % channels;
            const std::int16_t withBefore = referenceBoost(input[i], referenceFactor(was[channel]));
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
};

}  // namespace

TEST_P(FactorFreshness, AChangeInsideABufferAppliesWithinEightSamples) {
    const Pair before{cases::CHANGE_BEFORE[0], cases::CHANGE_BEFORE[1]};
    for (const Change &change : cases::CHANGES)
        for (unsigned channels : {1u, 2u})
            for (std::size_t offset : cases::CHANGE_OFFSETS)
                check(before, change, channels, offset);
}

// The same from every form, from halves that are equal and from the
// one-by-one form (the form pairs are all of these), mono and stereo.
TEST_P(FactorFreshness, AChangeFromEveryFormAppliesWithinEightSamples) {
    for (const Pair &before : cases::FORM_PAIRS) {
        Change changes[cases::CHANGE_KINDS];
        cases::changesFrom(before, changes);
        for (const Change &change : changes)
            for (unsigned channels : {1u, 2u})
                for (std::size_t offset : cases::CHANGE_OFFSETS)
                    check(before, change, channels, offset);
    }
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(FactorFreshness);
