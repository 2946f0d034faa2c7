// The boost arithmetic, on the module's own DSP functions.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "audio/boost.h"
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

std::vector<std::int16_t> mono(std::vector<std::int16_t> samples) {
    monoBoostDsp(1, 2, samples.data(), static_cast<vendor::DWORD>(samples.size() * 2), nullptr);
    return samples;
}

std::vector<std::int16_t> stereo(std::vector<std::int16_t> samples) {
    stereoBoostDsp(1, 2, samples.data(), static_cast<vendor::DWORD>(samples.size() * 2), nullptr);
    return samples;
}

// Runs every case through both DSP functions and both stereo channels, the
// other channel held at 100 %.
void expectAllCases() {
    for (const BoostCase &c : CASES) {
        SCOPED_TRACE(testing::Message() << c.percentage << " % of " << c.sample);
        kelvraHelper_audio_setBoostPercentages(c.percentage, 100);
        EXPECT_EQ(mono({c.sample, c.sample}), (std::vector<std::int16_t>{c.expected, c.expected}));
        EXPECT_EQ(stereo({c.sample, 77, c.sample, -77}), (std::vector<std::int16_t>{c.expected, 77, c.expected, -77}));
        kelvraHelper_audio_setBoostPercentages(100, c.percentage);
        EXPECT_EQ(stereo({77, c.sample, -77, c.sample}), (std::vector<std::int16_t>{77, c.expected, -77, c.expected}));
    }
}

class BoostTest : public testing::Test {
protected:
    void TearDown() override { kelvraHelper_audio_setBoostPercentages(100, 100); }
};

}  // namespace

TEST_F(BoostTest, FactorIsThePercentageTimesTheDoubleHundredthRoundedToFloat) {
    EXPECT_EQ(boostFactorFromPercentage(100), 1.0f);
    EXPECT_EQ(boostFactorFromPercentage(50), 0.5f);
    EXPECT_EQ(boostFactorFromPercentage(150), 1.5f);
    EXPECT_EQ(static_cast<double>(boostFactorFromPercentage(29)), 0.28999999165534973);
    EXPECT_EQ(boostFactorFromPercentage(-100), -1.0f);
}

TEST_F(BoostTest, ScalesEachChannelWithTruncationAndSaturation) { expectAllCases(); }

TEST_F(BoostTest, OneChannelIgnoresTheSecondPercentage) {
    kelvraHelper_audio_setBoostPercentages(50, 0);
    EXPECT_EQ(mono({1000, -1000, 3, 7}), (std::vector<std::int16_t>{500, -500, 1, 3}));
}

TEST_F(BoostTest, ChannelsAreIndependent) {
    kelvraHelper_audio_setBoostPercentages(100, 0);
    EXPECT_EQ(stereo({1000, 1000, -5, -5}), (std::vector<std::int16_t>{1000, 0, -5, 0}));
    kelvraHelper_audio_setBoostPercentages(0, 200);
    EXPECT_EQ(stereo({1000, 1000, -5, -5}), (std::vector<std::int16_t>{0, 2000, 0, -10}));
}

TEST_F(BoostTest, LeavesATrailingPartialFrameAndHandlesEmptyBuffers) {
    kelvraHelper_audio_setBoostPercentages(50, 50);
    // Three whole stereo frames' worth of bytes less two: the last sample is
    // half a frame and stays as it is.
    std::vector<std::int16_t> samples{100, 100, 100, 100, 100};
    stereoBoostDsp(0, 0, samples.data(), 10, nullptr);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{50, 50, 50, 50, 100}));
    // An odd byte count leaves the half sample's neighbour untouched.
    samples = {100, 100};
    monoBoostDsp(0, 0, samples.data(), 3, nullptr);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{50, 100}));
    monoBoostDsp(0, 0, nullptr, 0, nullptr);
    stereoBoostDsp(0, 0, nullptr, 0, nullptr);
    stereoBoostDsp(0, 0, samples.data(), 2, nullptr);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{50, 100}));
}

#if defined(_WIN32) && defined(__i386__)
namespace {

std::uint16_t x87ControlWord() {
    std::uint16_t word;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void setX87ControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

}  // namespace

// Hosts (Direct3D 9 among them) set the x87 unit to 24-bit precision; the
// results must not change with it, nor with its rounding mode.
TEST_F(BoostTest, ResultsDoNotDependOnTheX87ControlWord) {
    constexpr std::uint16_t PRECISION_AND_ROUNDING = 0x0F00;
    const std::uint16_t saved = x87ControlWord();
    for (std::uint16_t rounding : {0x0400, 0x0800, 0x0C00}) {  // down, up, toward zero
        SCOPED_TRACE(testing::Message() << "24-bit precision, rounding bits " << rounding);
        setX87ControlWord(static_cast<std::uint16_t>((saved & ~PRECISION_AND_ROUNDING) | rounding));
        expectAllCases();
        setX87ControlWord(saved);
    }
}
#endif
