// The boost arithmetic, on each path's DSP functions.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/boost.h"
#include "audio/boost_paths.h"
#include "per_boost_path.h"
#include "fp_state.h"
#include "guarded_pages.h"
#include "kelvraHelper.h"

namespace {

struct BoostCase {
    std::int32_t percentage;
    std::int16_t sample;
    std::int16_t expected;
};

// Truncation toward zero, saturation beyond the 16-bit range, and factors
// that lie just below their decimal value (0.29f, 0.7f, 0.01f) or above it
// (0.07f).
const BoostCase CASES[] = {
    {100, 32767, 32767}, {100, -32768, -32768}, {100, 0, 0},       {100, -1, -1},
    {50, 3, 1},          {50, -3, -1},          {29, 100, 28},     {70, 100, 69},
    {7, 100, 7},         {1, 100, 0},           {-1, 100, 0},      {150, 3, 4},
    {150, -3, -4},       {0, 12345, 0},         {0, -32768, 0},    {-100, 32767, -32767},
    {-100, -32768, 32767}, {-50, -3, 1},        {101, 32767, 32767}, {200, 20000, 32767},
    {200, -20000, -32768}, {INT_MAX, 1, 32767}, {INT_MAX, -1, -32768}, {INT_MIN, 1, -32768},
    {INT_MIN, -1, 32767}, {INT_MIN, 0, 0},
};

class BoostTest : public BoostPathTest {
protected:
    std::vector<std::int16_t> mono(std::vector<std::int16_t> samples) const {
        boost(1, samples);
        return samples;
    }
    std::vector<std::int16_t> stereo(std::vector<std::int16_t> samples) const {
        boost(2, samples);
        return samples;
    }

    // Runs every case through both DSP functions and both stereo channels,
    // the other channel held at 100 %; each buffer is long enough to fill
    // the vectors and leave samples for the one-by-one end.
    void expectAllCases() const {
        for (const BoostCase &c : CASES) {
            SCOPED_TRACE(testing::Message() << c.percentage << " % of " << c.sample);
            kelvraHelper_audio_setBoostPercentages(c.percentage, 100);
            EXPECT_EQ(mono(std::vector<std::int16_t>(37, c.sample)), std::vector<std::int16_t>(37, c.expected));
            EXPECT_EQ(stereo(frames(c.sample, 77, 19)), frames(c.expected, 77, 19));
            kelvraHelper_audio_setBoostPercentages(100, c.percentage);
            EXPECT_EQ(stereo(frames(-77, c.sample, 19)), frames(-77, c.expected, 19));
        }
    }

    static std::vector<std::int16_t> frames(std::int16_t first, std::int16_t second, std::size_t count) {
        std::vector<std::int16_t> samples;
        for (std::size_t i = 0; i < count; ++i)
            samples.insert(samples.end(), {first, second});
        return samples;
    }
};

}  // namespace

TEST(BoostFactor, IsThePercentageTimesTheDoubleHundredthRoundedToFloat) {
    EXPECT_EQ(boostFactorFromPercentage(100), 1.0f);
    EXPECT_EQ(boostFactorFromPercentage(50), 0.5f);
    EXPECT_EQ(boostFactorFromPercentage(150), 1.5f);
    EXPECT_EQ(static_cast<double>(boostFactorFromPercentage(29)), 0.28999999165534973);
    EXPECT_EQ(boostFactorFromPercentage(-100), -1.0f);
}

TEST_P(BoostTest, ScalesEachChannelWithTruncationAndSaturation) { expectAllCases(); }

TEST_P(BoostTest, OneChannelIgnoresTheSecondPercentage) {
    kelvraHelper_audio_setBoostPercentages(50, 0);
    EXPECT_EQ(mono({1000, -1000, 3, 7}), (std::vector<std::int16_t>{500, -500, 1, 3}));
    EXPECT_EQ(mono(std::vector<std::int16_t>(40, 1000)), std::vector<std::int16_t>(40, 500));
}

TEST_P(BoostTest, ChannelsAreIndependent) {
    kelvraHelper_audio_setBoostPercentages(100, 0);
    EXPECT_EQ(stereo(frames(1000, -5, 21)), frames(1000, 0, 21));
    kelvraHelper_audio_setBoostPercentages(0, 200);
    EXPECT_EQ(stereo(frames(1000, -5, 21)), frames(0, -10, 21));
}

TEST_P(BoostTest, LeavesATrailingPartialFrameAndHandlesEmptyBuffers) {
    kelvraHelper_audio_setBoostPercentages(50, 50);
    // Three whole stereo frames' worth of bytes less two: the last sample is
    // half a frame and stays as it is.
    std::vector<std::int16_t> samples{100, 100, 100, 100, 100};
    path().stereo(0, 0, samples.data(), 10, nullptr);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{50, 50, 50, 50, 100}));
    // An odd byte count leaves the half sample's neighbour untouched.
    samples = {100, 100};
    path().mono(0, 0, samples.data(), 3, nullptr);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{50, 100}));
    path().stereo(0, 0, samples.data(), 2, nullptr);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{50, 100}));
}

// A buffer without a whole frame is not touched at all: flush against a
// no-access page, where any read or write ends the program with its
// address, its bytes and the bytes before it stay as they were; a null
// buffer of length 0 is not dereferenced (a crash fails the test program).
TEST_P(BoostTest, TouchesNothingOfABufferWithoutAWholeFrame) {
    kelvraHelper_audio_setBoostPercentages(50, 50);
    GuardedPages pages(GuardedPages::pageSize());
    std::memset(pages.begin(), 0x55, pages.size());
    for (unsigned channels : {1u, 2u})
        for (vendor::DWORD length = 0; length < 2 * channels; ++length) {
            SCOPED_TRACE(testing::Message() << channels << " channel(s), " << length << " bytes");
            dspFor(channels)(0, 0, pages.end() - length, length, nullptr);
            const std::vector<unsigned char> bytes(pages.begin(), pages.end());
            EXPECT_EQ(bytes, std::vector<unsigned char>(pages.size(), 0x55));
        }
    path().mono(0, 0, nullptr, 0, nullptr);
    path().stereo(0, 0, nullptr, 0, nullptr);
}

#if KELVRA_X86
// Hosts (Direct3D 9 among them) set the x87 unit to 24-bit precision; the
// results must not change with it, nor with its rounding mode. 32-bit code
// is where the x87 unit would be used; the word exists on x86-64 too.
TEST_P(BoostTest, ResultsDoNotDependOnTheX87ControlWord) {
    constexpr std::uint16_t PRECISION_AND_ROUNDING = 0x0F00;
    const fp::State saved = fp::current();
    for (std::uint16_t rounding : {0x0400, 0x0800, 0x0C00}) {  // down, up, toward zero
        SCOPED_TRACE(testing::Message() << "24-bit precision, rounding bits " << rounding);
        fp::setControl(saved.mxcsr, static_cast<std::uint16_t>((saved.x87Control & ~PRECISION_AND_ROUNDING) | rounding));
        expectAllCases();
        fp::setControl(saved.mxcsr, saved.x87Control);
    }
}
#endif

INSTANTIATE_FOR_EVERY_BOOST_PATH(BoostTest);
