// The setter and the DSP functions under the floating-point states that
// hosts, graphics drivers and plug-ins leave their threads in: every
// rounding mode, flush-to-zero (with denormals-are-zero on x86, default NaN
// on 64-bit ARM), exceptions unmasked or trapping, sticky flags already set,
// and on x86 the x87 unit at 24-bit precision with its own rounding mode and
// unmasked exceptions.
//
// The setter must give the factor of the default state and leave the
// caller's state exactly as it was. The DSP functions, on an audio thread in
// such a state, must give exact results and raise no floating-point flag at
// all: every path computes in integers.
//
// While such a state is in force the test itself does no floating-point
// arithmetic: it only calls the library and copies bits.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "per_boost_path.h"
#include "boost_reference.h"
#include "fp_state.h"
#include "helper_state.h"
#include "kelvraHelper.h"
#include "shared_cases.h"

namespace {

// The settings the floating-point state tests make (shared_cases.h).
const std::int32_t (&PERCENTAGES)[cases::FP_STATE_COUNT] = cases::FP_STATE_PERCENTAGES;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TEST(SetterFpState, GivesTheDefaultFactorAndLeavesTheCallersStateAsItWas) {
    const fp::State original = fp::current();
    std::size_t calls = 0;
    for (bool presetFlags : {false, true})
        for (const fp::Hostile &state : fp::hostileStates(original, presetFlags)) {
            SCOPED_TRACE(state.name);
            constexpr std::size_t COUNT = std::size(PERCENTAGES);
            std::uint32_t first[COUNT], second[COUNT];
            fp::State before{}, after[COUNT];

            fp::apply(state);
            before = fp::current();
            for (std::size_t i = 0; i < COUNT; ++i) {
                kelvraHelper_audio_setBoostPercentages(PERCENTAGES[i], PERCENTAGES[COUNT - 1 - i]);
                after[i] = fp::current();
                const std::uint64_t word = helperState.channelBoosts.load();
                first[i] = boostword::firstBits(word);
                second[i] = boostword::secondBits(word);
            }
            fp::restore(original);

            EXPECT_TRUE(fp::applied(before, state)) << fp::describe(before).text;
            for (std::size_t i = 0; i < COUNT; ++i) {
                SCOPED_TRACE(testing::Message() << PERCENTAGES[i] << " %");
                EXPECT_EQ(first[i], bitsOf(referenceFactor(PERCENTAGES[i])));
                EXPECT_EQ(second[i], bitsOf(referenceFactor(PERCENTAGES[COUNT - 1 - i])));
                EXPECT_TRUE(after[i] == before) << "state changed from " << fp::describe(before).text << " to "
                                                << fp::describe(after[i]).text;
                ++calls;
            }
        }
    kelvraHelper_audio_setBoostPercentages(100, 100);
    std::cout << calls << " settings made in " << 2 * fp::hostileStates(original, false).size() << " states\n";
}

namespace {

class DspFpState : public BoostPathTest {};

}  // namespace

TEST_P(DspFpState, ExactAndSilentOnAnAudioThreadInAnyState) {
    const std::vector<std::int16_t> mono = everySampleMono(), stereo = everySampleStereo();
    std::vector<std::vector<std::int16_t>> tables;
    for (std::int32_t percentage : PERCENTAGES)
        tables.push_back(referenceTable(referenceFactor(percentage)));

    // Every path computes in integers: no flag may rise, not even precision,
    // whose exception is unmasked too.
    const fp::State original = fp::current();
    for (const fp::Hostile &state : fp::hostileStates(original, false)) {
        SCOPED_TRACE(state.name);
        constexpr std::size_t COUNT = std::size(PERCENTAGES);
        std::vector<std::vector<std::int16_t>> monoOut(COUNT, mono), stereoOut(COUNT, stereo);
        std::vector<fp::State> afterMono(COUNT), afterStereo(COUNT);
        std::thread audio([&] {
            for (std::size_t i = 0; i < COUNT; ++i) {
                // Set from this thread too: the setter may be called from any.
                fp::apply(state);
                kelvraHelper_audio_setBoostPercentages(PERCENTAGES[i], PERCENTAGES[(i + 1) % COUNT]);
                boost(1, monoOut[i]);
                afterMono[i] = fp::current();
                fp::apply(state);
                boost(2, stereoOut[i]);
                afterStereo[i] = fp::current();
            }
            fp::restore(original);
        });
        audio.join();

        for (std::size_t i = 0; i < COUNT; ++i) {
            SCOPED_TRACE(testing::Message() << PERCENTAGES[i] << " % / " << PERCENTAGES[(i + 1) % COUNT] << " %");
            EXPECT_EQ(fp::raisedFlags(afterMono[i]), 0u) << "mono raised flags: " << fp::describe(afterMono[i]).text;
            EXPECT_EQ(fp::raisedFlags(afterStereo[i]), 0u) << "stereo raised flags: " << fp::describe(afterStereo[i]).text;
            const std::vector<std::int16_t> &first = tables[i], &second = tables[(i + 1) % COUNT];
            std::size_t wrong = 0;
            for (std::size_t k = 0; k < 65536; ++k)
                wrong += monoOut[i][k] != first[k];
            for (std::size_t k = 0; k < stereo.size(); ++k)
                wrong += stereoOut[i][k] != (k % 2 ? second : first)[stereo[k] + 32768];
            EXPECT_EQ(wrong, 0u) << "samples that differ from the reference";
        }
    }
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(DspFpState);
