// The setter and the DSP functions under the floating-point states that
// hosts, graphics drivers and plug-ins leave their threads in: every SSE
// rounding mode, flush-to-zero with denormals-are-zero, exceptions unmasked,
// sticky flags already set, the x87 unit at 24-bit precision with its own
// rounding mode and unmasked exceptions.
//
// The setter must give the factor of the default state and leave the
// caller's state exactly as it was. The DSP functions, on an audio thread in
// such a state, must give exact results and raise no floating-point
// exception (the SSE2 path's truncation may only flag precision, which is
// why that path's test keeps the precision exception masked).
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

namespace {

// Percentages whose factor a different rounding would change (29 %, 70 %,
// 7 %, 1 % and 33 % lie next to a rounding boundary), with products that
// clip or are exact.
const std::int32_t PERCENTAGES[] = {29, 70, 7, 1, -1, 33, -29, 150, 300, -100, 0, 100, INT32_MIN, INT32_MAX, 3276801,
                                    123456789, -987654321, 50, 12345, -7};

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
        for (const fp::Hostile &state : fp::hostileStates(original.x87Control, true, presetFlags)) {
            SCOPED_TRACE(state.name);
            constexpr std::size_t COUNT = std::size(PERCENTAGES);
            std::uint32_t first[COUNT], second[COUNT];
            fp::State before{}, after[COUNT];

            fp::setControl(state.mxcsr, state.x87Control);
            before = fp::current();
            for (std::size_t i = 0; i < COUNT; ++i) {
                kelvraHelper_audio_setBoostPercentages(PERCENTAGES[i], PERCENTAGES[COUNT - 1 - i]);
                after[i] = fp::current();
                first[i] = bitsOf(helperState.firstChannelBoost.load(std::memory_order_relaxed));
                second[i] = bitsOf(helperState.secondChannelBoost.load(std::memory_order_relaxed));
            }
            fp::setControl(original.mxcsr, original.x87Control);

            EXPECT_EQ(before.mxcsr, state.mxcsr);
            for (std::size_t i = 0; i < COUNT; ++i) {
                SCOPED_TRACE(testing::Message() << PERCENTAGES[i] << " %");
                EXPECT_EQ(first[i], bitsOf(referenceFactor(PERCENTAGES[i])));
                EXPECT_EQ(second[i], bitsOf(referenceFactor(PERCENTAGES[COUNT - 1 - i])));
                EXPECT_EQ(after[i].mxcsr, before.mxcsr) << std::hex << "MXCSR changed";
                EXPECT_EQ(after[i].x87Control, before.x87Control) << std::hex << "x87 control word changed";
                EXPECT_EQ(after[i].x87Status, before.x87Status) << std::hex << "x87 status word changed";
                ++calls;
            }
        }
    kelvraHelper_audio_setBoostPercentages(100, 100);
    std::cout << calls << " settings made in " << 2 * fp::hostileStates(0, true, false).size() << " states\n";
}

namespace {

class DspFpState : public BoostPathTest {};

}  // namespace

TEST_P(DspFpState, ExactAndSilentOnAnAudioThreadInAnyState) {
    const std::vector<std::int16_t> mono = everySampleMono(), stereo = everySampleStereo();
    std::vector<std::vector<std::int16_t>> tables;
    for (std::int32_t percentage : PERCENTAGES)
        tables.push_back(referenceTable(referenceFactor(percentage)));

    const bool noFloatingPoint = path().arithmetic == BoostArithmetic::integer;  // precision flag and mask too
    const std::uint32_t forbiddenFlags = noFloatingPoint ? fp::FLAGS : fp::FLAGS & ~fp::PRECISION_FLAG;
    const fp::State original = fp::current();
    for (const fp::Hostile &state : fp::hostileStates(original.x87Control, noFloatingPoint, false)) {
        SCOPED_TRACE(state.name);
        constexpr std::size_t COUNT = std::size(PERCENTAGES);
        std::vector<std::vector<std::int16_t>> monoOut(COUNT, mono), stereoOut(COUNT, stereo);
        std::vector<fp::State> afterMono(COUNT), afterStereo(COUNT);
        std::thread audio([&] {
            for (std::size_t i = 0; i < COUNT; ++i) {
                // Set from this thread too: the setter may be called from any.
                fp::setControl(state.mxcsr, state.x87Control);
                kelvraHelper_audio_setBoostPercentages(PERCENTAGES[i], PERCENTAGES[(i + 1) % COUNT]);
                boost(1, monoOut[i]);
                afterMono[i] = fp::current();
                fp::setControl(state.mxcsr, state.x87Control);
                boost(2, stereoOut[i]);
                afterStereo[i] = fp::current();
            }
            fp::setControl(original.mxcsr, original.x87Control);
        });
        audio.join();

        for (std::size_t i = 0; i < COUNT; ++i) {
            SCOPED_TRACE(testing::Message() << PERCENTAGES[i] << " % / " << PERCENTAGES[(i + 1) % COUNT] << " %");
            EXPECT_EQ(afterMono[i].mxcsr & forbiddenFlags, 0u) << std::hex << "mono raised MXCSR flags " << afterMono[i].mxcsr;
            EXPECT_EQ(afterStereo[i].mxcsr & forbiddenFlags, 0u) << std::hex << "stereo raised MXCSR flags "
                                                                 << afterStereo[i].mxcsr;
            EXPECT_EQ(afterStereo[i].x87Status & fp::X87_MASKS, 0u) << "an x87 exception was flagged";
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
