// The x86 forms' table of percentages below 1 (boost_percentages.h), which
// the compiler works out from the samples that bind: held here to every
// sample. Each entry is the setter's factor and is found from its bits
// alone; its one-word constant is exact for every magnitude, and there is
// one wherever any 16-bit constant is; its signed constants give every
// sample's result in the lanes' arithmetic, and there are some wherever the
// window of exact constants holds one the lanes can take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/boost.h"
#include "audio/boost_percentages.h"

namespace {

using percentages::Percentage;

std::uint32_t bitsOf(float factor) {
    std::uint32_t bits;
    std::memcpy(&bits, &factor, sizeof bits);
    return bits;
}

// trunc(x f), exactly: a 16-bit sample times a 24-bit mantissa fits a double.
std::int64_t truncated(std::int32_t x, float f) { return static_cast<std::int64_t>(double(x) * double(f)); }

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

// The lanes' signed form for one sample (x86: pmulhw, pmullw, pavgw),
// written out in integers.
std::int16_t signedForm(std::int16_t x, const Percentage &p) {
    const std::int32_t product = x * p.a;
    const std::int32_t high = product >> 16;
    const std::uint32_t low = static_cast<std::uint16_t>(product);
    const std::int32_t lowProduct = ((x * p.b) >> 16) + p.lowTerm * x;
    const std::uint32_t average = (low + static_cast<std::uint16_t>(lowProduct) + 1) >> 1;
    return static_cast<std::int16_t>(high + static_cast<std::int32_t>(average >> 15) + p.wholeTerm * x);
}

// Every K with floor((x K + 2^16) / 2^32) = trunc(x f) - [x f < 0] - whole x
// for every sample x: [low, high], empty when low > high.
void signedWindow(float f, int whole, std::int64_t &low, std::int64_t &high) {
    low = -(std::int64_t{1} << 40);
    high = std::int64_t{1} << 40;
    for (std::int32_t x = -32768; x <= 32767; ++x) {
        if (x == 0)
            continue;
        const std::int64_t wanted = truncated(x, f) - ((x < 0) != (f < 0) ? 1 : 0) - whole * x;
        const std::int64_t below = wanted * (std::int64_t{1} << 32) - 65536;
        const std::int64_t above = (wanted + 1) * (std::int64_t{1} << 32) - 65536;
        if (x > 0) {
            low = std::max(low, -floorDiv(-below, x));
            high = std::min(high, -floorDiv(-above, x) - 1);
        } else {
            low = std::max(low, floorDiv(-above, -x) + 1);
            high = std::min(high, floorDiv(-below, -x));
        }
    }
}

}  // namespace

TEST(PercentageTable, HoldsTheSettersFactorsAndFindsThemByTheirBitsAlone) {
    for (std::int32_t p = -percentages::LARGEST; p <= percentages::LARGEST; ++p) {
        const Percentage &entry = percentages::TABLE.entries[p + percentages::LARGEST];
        const std::uint32_t bits = bitsOf(boostFactorFromPercentage(p));
        EXPECT_EQ(entry.bits, bits) << p << " %";
        EXPECT_EQ(percentages::percentageOf(bits), &entry) << p << " %";
        // The factors next to it are no percentage's (0's are -0 and the
        // smallest denormal).
        for (std::uint32_t next : {bits + 1, bits - 1}) {
            if (p != 0 || next == 1) {
                EXPECT_EQ(percentages::percentageOf(next), nullptr) << p << " %, bits " << std::hex << next;
            }
        }
    }
    for (float other : {-0.0f, 1.0f, -1.0f, 0.005f, 1e-40f, 100.0f, NAN, INFINITY})
        EXPECT_EQ(percentages::percentageOf(bitsOf(other)), nullptr) << other;
}

TEST(PercentageTable, TheOneWordConstantIsExactForEveryMagnitudeWhereverOneIs) {
    unsigned withOne = 0;
    for (std::int32_t p = -percentages::LARGEST; p <= percentages::LARGEST; ++p) {
        const Percentage &entry = percentages::TABLE.entries[p + percentages::LARGEST];
        const float magnitude = std::fabs(boostFactorFromPercentage(p));
        // Every A that floor(m A / 2^16) = floor(m |f|) allows, from m = 1 to 32768.
        std::int64_t low = 0, high = 0xFFFF;
        for (std::int64_t m = 1; m <= 32768; ++m) {
            const std::int64_t whole = truncated(static_cast<std::int32_t>(m), magnitude);
            low = std::max(low, -floorDiv(-(whole << 16), m));
            high = std::min(high, -floorDiv(-((whole + 1) << 16), m) - 1);
        }
        EXPECT_EQ(entry.highWordOnly, low <= high) << p << " %";
        if (entry.highWordOnly) {
            ++withOne;
            EXPECT_GE(entry.highWord, low) << p << " %";
            EXPECT_LE(entry.highWord, high) << p << " %";
        }
    }
    // The percentages whose fraction one word holds: 0, and +-25, 30, 36,
    // 50, 64, 70, 75, 80 and 86.
    EXPECT_EQ(withOne, 19u);
}

TEST(PercentageTable, TheSignedConstantsGiveEverySampleWhereverTheLanesCanHoldThem) {
    unsigned withThem = 0;
    for (std::int32_t p = -percentages::LARGEST; p <= percentages::LARGEST; ++p) {
        const Percentage &entry = percentages::TABLE.entries[p + percentages::LARGEST];
        const float f = boostFactorFromPercentage(p);
        if (entry.signedForm) {
            ++withThem;
            std::int32_t wrong = 0;
            for (std::int32_t x = -32768; x <= 32767; ++x)
                wrong += signedForm(static_cast<std::int16_t>(x), entry) != truncated(x, f);
            EXPECT_EQ(wrong, 0) << p << " %: samples the signed form gets wrong";
            continue;
        }
        // None: the window is empty, or every K in it needs an A beyond 16
        // bits, as it is (with a low half of the factor's sign) or with the
        // low half taken as 2^16 more or less, which moves one into A.
        const int whole = p >= 50 ? 1 : p <= -50 ? -1 : 0;
        std::int64_t low, high;
        signedWindow(f, whole, low, high);
        const auto fits = [](std::int64_t a) { return a >= -0x8000 && a <= 0x7FFF; };
        for (std::int64_t k = low; k <= high; ++k) {
            const std::int64_t a = floorDiv(k + 0x8000, 0x10000), b = k - a * 0x10000;  // b signed, 16 bits
            const bool asItIs = fits(a) && b != 0 && (b < 0) == (f < 0);
            EXPECT_FALSE(asItIs || fits(a + (f < 0 ? 1 : -1))) << p << " %: K " << k << " was within reach";
        }
    }
    // Every percentage but -50 %, which one word holds.
    EXPECT_EQ(withThem, 198u);
}
