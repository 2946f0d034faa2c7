// The forms of the boost in lanes (boost_lanes.h), by number: what each
// computes is said there. One list per family of lane sets names every form
// a set's lanes compute; the lanes' chain of tests, the tests' list of
// forms and the benchmark's names iterate it.
//
// [any thread] Everything here: constants.
#pragma once

#include <stddef.h>

namespace forms {

// A form and the terms it needs, as one number.
enum Form : unsigned {
    ZERO = 1,
    FRACTION = 2,
    WHOLE_ONE = 3,
    PACK = 4,
    ONE_BY_ONE = 5,
    SIGNED = 6,
    WIDE = 7,
    FORM_BITS = 7,
    // Terms of the fraction, whole one and pack forms.
    NEGATIVE = 8,  // a factor is negative
    HAS_FRACTION = 16,
    LOW_WORD = 32,  // the fraction's low 16 bits are not all 0
    // Terms of the signed form: how x is added once more to the result
    // (WHOLE_TERM) and to the high product of x and B (LOW_TERM), each one
    // of the TERM kinds, as a multiple of its unit.
    WHOLE_TERM = 64,
    LOW_TERM = 256,
    TERM_ADD = 1,    // both channels add x
    TERM_SUB = 2,    // both subtract it
    TERM_MIXED = 3,  // each channel its own: 1, 0 or -1 times x
    // The wide form's shift, as its index in WIDE_SHIFTS, times this.
    WIDE_SHIFT = 64,
};

// The shifts of the wide form, smallest first: 0 for factors below 1, k + 1
// for those from 2^k up to 2^(k+1) (the smallest shift that takes them, so
// that a factor below 1 beside them may take it too), 15 for all from 256
// up.
constexpr unsigned WIDE_SHIFTS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15};
constexpr unsigned WIDE_SHIFT_COUNT = sizeof WIDE_SHIFTS / sizeof WIDE_SHIFTS[0];

constexpr unsigned termKind(unsigned form, unsigned term) { return (form / term) & 3; }
constexpr unsigned wideShiftOf(unsigned form) { return WIDE_SHIFTS[(form / WIDE_SHIFT) & 15]; }

// The lists: X(form, channels), channels 3 for mono and stereo, 2 for
// stereo alone (a term that differs between the channels).
// The signed form's terms: x once more is added where both factors are 50 %
// or more, subtracted where both are -50 % or less, each channel's own
// where they differ; a low term is added only for a positive factor,
// subtracted only for a negative one.
#define KELVRA_SIGNED_FORMS(X, WHOLE, LOW)                                                         \
    X(forms::SIGNED | forms::WHOLE_TERM * (WHOLE), 3)                                                \
    X(forms::SIGNED | forms::WHOLE_TERM * (WHOLE) | forms::LOW_TERM * (LOW), 3)                      \
    X(forms::SIGNED | forms::WHOLE_TERM * (WHOLE) | forms::LOW_TERM * forms::TERM_MIXED, 2)
// x86: the signed form for percentages below 1, today's forms beside it.
#define KELVRA_X86_FORMS(X)                                                                        \
    KELVRA_SIGNED_FORMS(X, 0, forms::TERM_ADD)                                                     \
    X(forms::SIGNED | forms::LOW_TERM * forms::TERM_SUB, 3)                                        \
    KELVRA_SIGNED_FORMS(X, forms::TERM_ADD, forms::TERM_ADD)                                       \
    KELVRA_SIGNED_FORMS(X, forms::TERM_SUB, forms::TERM_SUB)                                       \
    X(forms::SIGNED | forms::WHOLE_TERM * forms::TERM_MIXED, 2)                                    \
    X(forms::SIGNED | forms::WHOLE_TERM * forms::TERM_MIXED | forms::LOW_TERM * forms::TERM_ADD, 2) \
    X(forms::SIGNED | forms::WHOLE_TERM * forms::TERM_MIXED | forms::LOW_TERM * forms::TERM_SUB, 2) \
    X(forms::SIGNED | forms::WHOLE_TERM * forms::TERM_MIXED | forms::LOW_TERM * forms::TERM_MIXED, 2) \
    X(forms::FRACTION | forms::HAS_FRACTION, 3)                                         \
    X(forms::FRACTION | forms::HAS_FRACTION | forms::NEGATIVE, 3)                       \
    X(forms::FRACTION | forms::HAS_FRACTION | forms::LOW_WORD, 3)                       \
    X(forms::FRACTION | forms::HAS_FRACTION | forms::LOW_WORD | forms::NEGATIVE, 3)     \
    X(forms::WHOLE_ONE | forms::NEGATIVE, 3)                                            \
    X(forms::WHOLE_ONE | forms::HAS_FRACTION, 3)                                        \
    X(forms::WHOLE_ONE | forms::HAS_FRACTION | forms::NEGATIVE, 3)                      \
    X(forms::WHOLE_ONE | forms::HAS_FRACTION | forms::LOW_WORD, 3)                      \
    X(forms::WHOLE_ONE | forms::HAS_FRACTION | forms::LOW_WORD | forms::NEGATIVE, 3)    \
    X(forms::PACK, 3)                                                                   \
    X(forms::PACK | forms::HAS_FRACTION, 3)                                             \
    X(forms::PACK | forms::HAS_FRACTION | forms::LOW_WORD, 3)                           \
    X(forms::ZERO, 3)
// NEON: every factor with a fraction by the wide form, the whole ones by
// today's forms without a fraction.
#define KELVRA_NEON_FORMS(X)                                                                       \
    X(forms::WIDE, 3)                                                                              \
    X(forms::WIDE | forms::WIDE_SHIFT * 1, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 2, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 3, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 4, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 5, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 6, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 7, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 8, 3)                                                      \
    X(forms::WIDE | forms::WIDE_SHIFT * 9, 3)                                                      \
    X(forms::WHOLE_ONE | forms::NEGATIVE, 3)                                                       \
    X(forms::PACK, 3)                                                                              \
    X(forms::ZERO, 3)

}  // namespace forms
