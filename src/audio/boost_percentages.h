// The factors below 1 in magnitude that the setter makes, one for each
// whole percentage from -99 to 99, and the lane constants of the two x86
// forms that are exact for them alone (boost_lanes.h):
//  - high word only: a 16-bit A with floor(m A / 2^16) = floor(m |f|) for
//    every magnitude m from 0 to 32768, so that the fraction is one unsigned
//    multiply-high;
//  - signed: K = A 2^16 + B (B taken as 2^16 more or less where lowTerm
//    says) with, for every sample x,
//      trunc(x f) = floor((x K + 2^16) / 2^32) + [x B < 0] + wholeTerm x,
//    which 16-bit lanes compute from the raw sample with three multiplies
//    and an average (pavgw adds the 2^16); the [x B < 0] is the correction
//    of a negative product, exact because x f is never an integer for
//    x != 0 at these factors.
// The constants are worked out by the compiler from the exact conditions
// (boost_percentages.cpp), not written down.
//
// [any thread] Everything here: the table is constant.
#pragma once

#include <stdint.h>

#include "compiler.h"

namespace percentages {

constexpr int32_t LARGEST = 99;
constexpr int32_t COUNT = 2 * LARGEST + 1;

struct Percentage {
    uint32_t bits;  // the factor the setter makes for it
    // High word only: A, where one exists.
    bool highWordOnly;
    uint16_t highWord;
    // Signed: where its constants exist.
    bool signedForm;
    int16_t a, b;
    int8_t wholeTerm;  // -1, 0 or 1: x once more (|percentage| 50 or more)
    int8_t lowTerm;    // -1, 0 or 1: x added to the high product of x and b
};

// The table, from -99 % at index 0 to 99 % at the end.
struct Table {
    Percentage entries[COUNT];
};
extern KELVRA_INTERNAL const Table TABLE;

// [audio thread] The entry whose factor has exactly these bits, or null:
// the percentage recovered from the bits in integers, then the bits compared
// with the setter's for it.
KELVRA_ALWAYS_INLINE const Percentage *percentageOf(uint32_t bits) {
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    uint32_t percentage = 0;
    if (magnitude != 0) {
        // 0.01 and above: exponents from 2^-7 up; below 1 in magnitude.
        const uint32_t exponent = magnitude >> 23;
        if (exponent < 120 || exponent > 126)
            return nullptr;
        const uint32_t mantissa = (magnitude & 0x7FFFFFu) | 0x800000u;
        const uint32_t shift = 150 - exponent;  // 24 to 30: |f| = mantissa / 2^shift
        percentage = (mantissa * 100u + (1u << (shift - 1))) >> shift;
        if (percentage > static_cast<uint32_t>(LARGEST))
            return nullptr;
    }
    const int32_t index = bits >> 31 ? LARGEST - static_cast<int32_t>(percentage)
                                     : LARGEST + static_cast<int32_t>(percentage);
    const Percentage &entry = TABLE.entries[index];
    return entry.bits == bits ? &entry : nullptr;
}

}  // namespace percentages
