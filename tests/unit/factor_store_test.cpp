// The setter changes the factor word in one step. Run one instruction at a
// time, the word holds the setting before or the one after after every
// instruction, never a mix of the two: a DSP call on another thread may read
// the word between any two of the setter's instructions, and a word stored
// in two halves would give it one channel's old factor with the other's new.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>

#include "helper_state.h"
#include "kelvraHelper.h"
#include "single_step.h"

namespace {

struct Watch {
    std::int32_t first = 0, second = 0;
    std::uint64_t before = 0, after = 0;
    bool sawAfter = false;
    std::size_t strays = 0;
    std::uint64_t stray = 0;
};

void setWatched(void *watch) {
    const auto &w = *static_cast<Watch *>(watch);
    kelvraHelper_audio_setBoostPercentages(w.first, w.second);
}

// In the trap handler, between two of the setter's instructions.
void lookAtTheWord(void *watch) {
    auto &w = *static_cast<Watch *>(watch);
    const std::uint64_t now = helperState.channelBoosts.load();
    if (now == w.after) {
        w.sawAfter = true;
    } else if (now != w.before) {
        ++w.strays;
        w.stray = now;
    }
}

std::uint32_t half(std::uint64_t word, int which) { return static_cast<std::uint32_t>(word >> (32 * which)); }

}  // namespace

TEST(FactorStore, TheSetterChangesTheWordInOneStep) {
    ASSERT_TRUE(canSingleStep());
    // Each change alters both halves of the word, between forms of the boost
    // as well as within one.
    const struct {
        std::int32_t from[2], to[2];
    } CHANGES[] = {
        {{100, 100}, {70, -29}},
        {{70, -29}, {-150, 300}},
        {{-150, 300}, {3276800, 0}},
        {{3276800, 0}, {-1000, 25}},
    };
    for (const auto &change : CHANGES) {
        SCOPED_TRACE(testing::Message() << change.from[0] << " % / " << change.from[1] << " % to " << change.to[0]
                                        << " % / " << change.to[1] << " %");
        Watch watch;
        watch.first = change.to[0];
        watch.second = change.to[1];
        kelvraHelper_audio_setBoostPercentages(change.to[0], change.to[1]);
        watch.after = helperState.channelBoosts.load();
        kelvraHelper_audio_setBoostPercentages(change.from[0], change.from[1]);
        watch.before = helperState.channelBoosts.load();
        ASSERT_NE(half(watch.before, 0), half(watch.after, 0));
        ASSERT_NE(half(watch.before, 1), half(watch.after, 1));

        const std::size_t steps = runSingleStepped(setWatched, lookAtTheWord, &watch);
        EXPECT_GT(steps, 0u);
        EXPECT_TRUE(watch.sawAfter) << "the setting never landed while stepping";
        EXPECT_EQ(watch.strays, 0u) << "after " << watch.strays << " of " << steps
                                    << " instructions the word held 0x" << std::hex << watch.stray << ", between 0x"
                                    << watch.before << " and 0x" << watch.after;
        EXPECT_EQ(helperState.channelBoosts.load(), watch.after);
    }
}
