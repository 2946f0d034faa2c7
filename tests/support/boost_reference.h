// The boost as the tests expect it, written in integers so that it shares no
// floating-point code with the library: the float factor split into its
// 24-bit mantissa and exponent, the product formed exactly in 64 bits,
// truncated by integer division and saturated.
#pragma once

#include <math.h>
#include <stddef.h>
#include <stdint.h>

// The factor as the host's percentage gives it: the float nearest to the
// double nearest to percentage/100 (in this process's default rounding).
inline float referenceFactor(int32_t percentage) { return static_cast<float>(percentage * 0.01); }

// One factor, as mantissa * 2^exponent.
class ReferenceBoost {
public:
    explicit ReferenceBoost(float factor) {
        const double fraction = frexp(static_cast<double>(factor), &exponent_);  // factor = fraction * 2^exponent
        mantissa_ = static_cast<int64_t>(ldexp(fraction, 24));  // exact: 24-bit float
        exponent_ -= 24;
    }

    int16_t operator()(int16_t sample) const {
        const int64_t product = sample * mantissa_;  // |product| < 2^40
        int64_t value;
        if (exponent_ >= 0)  // beyond 2^20 any non-zero product saturates
            value = exponent_ > 20 ? product * 32768 : product * (int64_t{1} << exponent_);
        else  // integer division truncates toward zero
            value = -exponent_ > 62 ? 0 : product / (int64_t{1} << -exponent_);
        if (value > 32767)
            return 32767;
        if (value < -32768)
            return -32768;
        return static_cast<int16_t>(value);
    }

private:
    int64_t mantissa_ = 0;
    int exponent_ = 0;
};

inline int16_t referenceBoost(int16_t sample, float factor) { return ReferenceBoost(factor)(sample); }

// The reference result for every 16-bit sample at one factor, indexed by
// sample + 32768, into 65536 samples at table.
inline void fillReferenceTable(float factor, int16_t *table) {
    const ReferenceBoost boost(factor);
    for (int i = 0; i < 65536; ++i)
        table[i] = boost(static_cast<int16_t>(i - 32768));
}

// Every 16-bit sample value once, in order: 65536 samples.
inline void fillEverySampleMono(int16_t *samples) {
    for (size_t i = 0; i < 65536; ++i)
        samples[i] = static_cast<int16_t>(static_cast<int>(i) - 32768);
}

// 65536 frames: the first channel takes every value in order, the second
// every value in another order (40503 is odd, so i * 40503 mod 65536 is a
// permutation).
inline void fillEverySampleStereo(int16_t *samples) {
    for (size_t i = 0; i < 65536; ++i) {
        samples[2 * i] = static_cast<int16_t>(static_cast<int>(i) - 32768);
        samples[2 * i + 1] = static_cast<int16_t>(static_cast<int>(i * 40503 % 65536) - 32768);
    }
}

// The same in containers, for programs with the C++ library (the
// freestanding tests use the functions above alone).
#if __has_include(<vector>)
#include <vector>

inline std::vector<int16_t> referenceTable(float factor) {
    std::vector<int16_t> table(65536);
    fillReferenceTable(factor, table.data());
    return table;
}

inline std::vector<int16_t> everySampleMono() {
    std::vector<int16_t> samples(65536);
    fillEverySampleMono(samples.data());
    return samples;
}

inline std::vector<int16_t> everySampleStereo() {
    std::vector<int16_t> samples(2 * 65536);
    fillEverySampleStereo(samples.data());
    return samples;
}
#endif
