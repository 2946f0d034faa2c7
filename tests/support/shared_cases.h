// Cases that the GoogleTest suites and the freestanding test program (ARM64
// Windows, no C++ library) both run: one table each, and the checks they
// share, written with nothing of the C++ library.
#pragma once

#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "boost_reference.h"

namespace cases {

// The floating-point state tests' settings: percentages whose factor another
// rounding would change (29 %, 70 %, 7 %, 1 % and 33 % lie next to a rounding
// boundary), products that clip or are exact, and the extremes.
inline constexpr int32_t FP_STATE_PERCENTAGES[] = {
    29,  70,    7,  1,   -1,  33,  -29, 150, 300,        -100, 0,   100, INT32_MIN, INT32_MAX, 3276801, 123456789,
    -987654321, 50, 12345, -7, 101, 99, -150};
inline constexpr size_t FP_STATE_COUNT = sizeof FP_STATE_PERCENTAGES / sizeof FP_STATE_PERCENTAGES[0];

// Buffers flush against no-access pages and at every address up to a vector
// apart: the percentages they take in turn, the lengths at either end of the
// pages (every one up to BOUNDS_SHORT, and those within BOUNDS_AROUND_PAGE of
// a page), and the offsets from the start (1 to BOUNDS_OFFSETS - 1).
struct Pair {
    int32_t first, second;
};
inline constexpr Pair BOUNDS_PAIRS[] = {{29, -150}, {100, 0}, {INT32_MIN, 7}, {-100, 300}};
inline constexpr size_t BOUNDS_PAIR_COUNT = sizeof BOUNDS_PAIRS / sizeof BOUNDS_PAIRS[0];
inline constexpr size_t BOUNDS_SHORT = 200, BOUNDS_AROUND_PAGE = 40, BOUNDS_OFFSETS = 64;

// Percentage pairs that between them take every form of the boost's lanes
// (src/audio/boost_forms.h) on every path, mono taking the first of a pair
// and stereo both: on x86 the signed form with each of its terms, the
// fraction form with one word or two, whole one, pack and zero; on NEON the
// wide form at each of its shifts, whole one, pack and zero; and one by one.
// The form test holds the list to every path's forms; every sample, every
// tail length and every offset are run at each pair.
inline constexpr Pair FORM_PAIRS[] = {
    // The benchmark's: in range, and the settings that clip and invert.
    {70, -29}, {70, 70}, {150, 150}, {300, 300}, {-100, -100},
    // Below 1, both channels alike: the signed form's terms (x86), the
    // fraction of one word and of two, the wide form without a shift (NEON).
    {-29, -29}, {-48, -48}, {2, 2}, {-49, -49}, {51, 51}, {52, 52}, {-98, -98}, {-99, -99}, {25, 25}, {-86, -86},
    // Terms that differ between the channels, and two words beside one.
    {-49, -48}, {50, 51}, {-99, -98}, {-98, -48}, {2, 50}, {-99, -49}, {-99, -48}, {-99, -50}, {0, 29},
    // From 1 on: whole one and pack with and without a fraction (x86), the
    // wide form at the shift of each power of two (NEON).
    {125, 125}, {-175, -175}, {101, 101}, {-199, -199}, {-399, -399}, {-375, -375}, {-400, -400}, {555, 555},
    {1055, 1055}, {-2055, -2055}, {4055, 4055}, {12345, 12345}, {20055, 20055}, {65535, 65535}, {25600, 65535},
    {-399, 1055}, {100, 0}, {0, 0},
    // One by one: a factor beyond the lanes, and on NEON a pair no shift
    // takes both of.
    {3276800, 3276800}, {-400, -3}};
inline constexpr size_t FORM_PAIR_COUNT = sizeof FORM_PAIRS / sizeof FORM_PAIRS[0];
// At each offset up to a vector apart, a buffer of four of the widest
// vectors (16 samples) and 3 bytes: the form's loop turns twice.
inline constexpr size_t FORM_LENGTH_AT_OFFSET = 4 * 16 * 2 + 3;
// The lengths of a buffer at an offset: to the end of the pages, two blocks of
// 8 frames and 3 bytes, 32 samples and a byte.
inline constexpr size_t BOUNDS_LENGTHS_AT_OFFSET = 3;
inline void boundsLengthsAt(size_t offset, unsigned channels, size_t pagesBytes,
                            size_t (&lengths)[BOUNDS_LENGTHS_AT_OFFSET]) {
    lengths[0] = pagesBytes - offset;
    lengths[1] = 8 * channels * 2 + 3;
    lengths[2] = 32 * 2 + 1;
}

// The first byte of a region of size bytes (before the boost: before, after
// it: after) that a boost of length bytes at start, at the pair's
// percentages, got wrong: the whole frames boosted, every other byte as it
// was. size when none is wrong.
inline size_t firstWrongByte(const unsigned char *before, const unsigned char *after, size_t size, size_t start,
                             size_t length, unsigned channels, const Pair &pair) {
    const ReferenceBoost factors[2] = {ReferenceBoost(referenceFactor(pair.first)),
                                       ReferenceBoost(referenceFactor(pair.second))};
    const size_t boostedBytes = length / (2 * channels) * (2 * channels);
    for (size_t i = 0; i < size; ++i) {
        unsigned char expected = before[i];
        if (i >= start && i < start + boostedBytes) {
            const size_t sampleStart = start + (i - start) / 2 * 2;
            int16_t sample;
            memcpy(&sample, &before[sampleStart], 2);
            const int16_t boosted = factors[(sampleStart - start) / 2 % channels](sample);
            memcpy(&expected, reinterpret_cast<const unsigned char *>(&boosted) + (i - sampleStart), 1);
        }
        if (after[i] != expected)
            return i;
    }
    return size;
}

// A change of the percentages inside a large buffer, from CHANGE_BEFORE to
// each of CHANGES, at each of the buffer's byte offsets in CHANGE_OFFSETS. The
// first channel is boosted before, so that a boost's progress shows in it.
struct Change {
    const char *name;
    int32_t after[2];
};
inline constexpr int32_t CHANGE_BEFORE[2] = {90, 50};
inline constexpr Change CHANGES[] = {
    {"both channels", {-100, 0}}, {"the first channel alone", {-100, 50}}, {"the second channel alone", {90, 0}}};
inline constexpr size_t CHANGE_OFFSETS[] = {0, 1, 6, 16, 30};

// The same changes from every form pair (FORM_PAIRS): from every form the
// choice can reach, from halves that are equal (a mono reader that watched
// the second factor's half would see no change of the first) and from a
// factor of the one-by-one form. Each percentage changed becomes -100 %, or
// 90 % where it was -100 %: another result for every change sample.
inline constexpr size_t CHANGE_KINDS = 3;
inline int32_t changed(int32_t percentage) { return percentage == -100 ? 90 : -100; }
inline void changesFrom(const Pair &before, Change (&changes)[CHANGE_KINDS]) {
    changes[0] = {"both channels", {changed(before.first), changed(before.second)}};
    changes[1] = {"the first channel alone", {changed(before.first), before.second}};
    changes[2] = {"the second channel alone", {before.first, changed(before.second)}};
}
// Distinct non-zero samples, so that a changed setting always shows.
inline int16_t changeSample(size_t i) { return static_cast<int16_t>((i % 2 ? -1 : 1) * static_cast<int>(1 + i % 30000)); }

}  // namespace cases
