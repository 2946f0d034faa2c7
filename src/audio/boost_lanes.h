// The boost in 16-bit integer lanes, written once for every vector
// instruction set. The file of a set (boost_sse2.cpp, boost_ssse3.cpp,
// boost_avx2.cpp, boost_neon.cpp) defines a struct of lane operations, and
// KELVRA_LANES_TARGET (its function target), KELVRA_LANES (the struct) and
// KELVRA_LANES_PATH (the path's id in boost_path_list.h), then includes this
// file, which defines the path's DSP functions and what the tests ask of it.
// Everything here lies in an unnamed namespace and carries that target, so
// that each set's file compiles a copy of its own and no instruction of one
// set reaches another's. No include guard: one inclusion per set's file.
//
// The arithmetic, exact for every sample: a factor f = s (I + F), with sign
// s, whole part I (at most 32768) and fraction F held exactly as
// (A * 2^16 + B) / 2^32 (every factor a whole percentage gives is 0 or at
// least 0.01, and such a fraction has no bit below 2^-32). For a sample x
// with magnitude m = |x| (0 to 32768, an unsigned lane),
//   floor(m F) = hi(m A) + carry,
// where the carry is 1 exactly when lo(m A) + hi(m B) reaches 2^16; as
// hi(m B) < 2^15 it is the top bit of lo(m A) & ~(lo(m A) + hi(m B)). The
// result is trunc(x f) = s sign(x) (I m + floor(m F)), saturated. The forms,
// chosen once per change of the factors, compute it with as few operations
// as the two factors need:
//  - zero: both factors 0;
//  - fraction: I = 0 on both channels: sign applied to floor(m F), which
//    never exceeds 32767; where both factors are percentages whose fraction
//    one 16-bit A gives exactly (boost_percentages.h), B is 0 and the
//    fraction is one multiply;
//  - signed (x86): both factors percentages below 1 in magnitude with
//    signed constants (boost_percentages.h): on the raw samples, no
//    magnitude and no sign step, floor((x K + 2^16) / 2^32) as
//    hi(x A) + (avg(lo(x A), hi(x B)) >> 15), whose unsigned carry adds the
//    negative products' correction, plus the x terms the constants name;
//  - wide (NEON): the sample in 32-bit lanes, shifted left by T, times the
//    factor's exact mantissa by a doubling multiply-high: floor(x f), plus
//    one where it is negative (trunc), narrowed with saturation where a
//    factor reaches 1 (the set's wide operation);
//  - whole one: I = 1 on both channels: sat(s x) (a complement and a
//    saturating subtract where a factor is negative, and also where both
//    factors are 1, so that every block is touched as it is read) plus, on
//    x86, the signed fraction, with saturating adds, which saturate exactly
//    where the product does;
//  - pack: anything else whose s I fits 16 bits: pmaddwd of the pairs
//    (x, sign(x) floor(m F)) with (s I, s) gives the product exactly in 32
//    bits, and packssdw saturates it (NEON: whole factors alone, by widening
//    multiplies);
//  - one by one: a factor outside these forms (a fraction below 2^-32 that
//    is not 0, which no percentage gives, or a positive factor of 32768 or
//    more, whose s I does not fit; on NEON every factor with a fraction that
//    the wide form cannot take), eight samples at a time in plain code.
// Each block of 8 samples reads both factors afresh (FactorReader); a
// change ends the form's loop, and the block is done with the new ones.
//
// [audio thread] Everything here: real-time, no allocation, lock or call.

#if !defined(KELVRA_LANES_TARGET) || !defined(KELVRA_LANES) || !defined(KELVRA_LANES_PATH)
#error "define KELVRA_LANES_TARGET, KELVRA_LANES and KELVRA_LANES_PATH before including boost_lanes.h"
#endif

#include "audio/boost_forms.h"
#include "audio/boost_kernel.h"
#include "audio/boost_percentages.h"

namespace {
namespace lanes {

using namespace kernel;
using namespace forms;

// One factor split for the lanes.
struct SplitFactor {
    uint16_t a, b;   // the fraction's high and low 16 bits
    uint16_t whole;  // I, at most 32768
    bool negative;
    bool lanes;  // the lanes hold it exactly (else one sample at a time)
    // The setter's percentage with this factor, if it is one below 1 in
    // magnitude (sets with the signed form alone).
    const percentages::Percentage *percentage;
    // The wide form (sets with it alone): the shifts it can take (bit i for
    // WIDE_SHIFTS[i]), and what it needs to make the multiplier at one.
    unsigned wideShifts;
    uint32_t mantissa;  // |f| = mantissa / 2^shift
    uint32_t shift;
    bool dyadic;  // x f is an integer for some x != 0
};

// The shifts T at which the wide form is exact for a factor. The multiplier
// is mantissa 2^(31 - T - shift), which must be a whole number below 2^31:
// T from 24 - shift to 31 - shift. floor(x f) is then exact, and trunc is
// floor plus [floor < 0] wherever x f is not an integer. With u the bits of
// the factor after the point (its mantissa without trailing zeros), x f is
// an integer only where 2^u divides x; and a factor of at least 2^k
// saturates every product of an |x| above 2^(15-k), where one more or less
// changes no result. So:
//  - where 2^u |f| exceeds 32768 (u + k of 16 or more), no product below
//    saturation is an integer, and floor plus [floor < 0] is trunc;
//  - otherwise the multiplier is one larger, which moves x f by at most
//    2^(T-31) |x| toward the larger magnitude where the product is
//    negative: an integer product then floors to one less, which the
//    correction gives back, and no other product crosses an integer as long
//    as the move stays below the products' step 2^-u, up to |x| = 2^(15-k):
//    u + T at most 15 + k.
// Below 1 in magnitude k is 0 (every x counts).
KELVRA_ALWAYS_INLINE unsigned wideShiftsOf(const FactorParts &parts, bool &dyadic) {
    if (parts.mantissa == 0) {
        dyadic = false;
        return (1u << WIDE_SHIFT_COUNT) - 1;
    }
    const int32_t shift = static_cast<int32_t>(parts.shift);
    // Below 0 for a whole factor, whose every product is an integer.
    const int32_t u = shift - __builtin_ctz(parts.mantissa);
    const int32_t k = shift < 23 ? 23 - shift : 0;
    dyadic = u + k < 16;
    const int32_t low = 24 - shift;
    int32_t high = 31 - shift;
    if (dyadic && high > 15 + k - u)
        high = 15 + k - u;
    unsigned shifts = 0;
    for (unsigned i = 0; i < WIDE_SHIFT_COUNT; ++i)
        if (static_cast<int32_t>(WIDE_SHIFTS[i]) >= low && static_cast<int32_t>(WIDE_SHIFTS[i]) <= high)
            shifts |= 1u << i;
    return shifts;
}

template <class L>
KELVRA_ALWAYS_INLINE SplitFactor splitFactor(uint32_t bits) {
    const FactorParts parts = factorParts(clampFactorBits(bits));
    SplitFactor split{0, 0, 0, parts.negative, true, nullptr, 0, parts.mantissa, parts.shift, false};
    uint64_t fraction = 0;  // F * 2^32
    if (parts.shift >= 64) {
        split.lanes = parts.mantissa == 0;
    } else {
        const uint64_t whole = parts.mantissa >> parts.shift;
        const uint64_t rest = parts.mantissa - (whole << parts.shift);
        if (parts.shift <= 32) {
            fraction = rest << (32 - parts.shift);
        } else {
            fraction = rest >> (parts.shift - 32);
            split.lanes = (fraction << (parts.shift - 32)) == rest;
        }
        split.whole = static_cast<uint16_t>(whole);
        // s I must fit a signed 16-bit lane for the pack form.
        if (whole > 32767 && !parts.negative)
            split.lanes = false;
    }
    split.a = static_cast<uint16_t>(fraction >> 16);
    split.b = static_cast<uint16_t>(fraction);
    if constexpr (L::SIGNED_FORM) {
        split.percentage = percentages::percentageOf(bits);
        // Where one 16-bit word holds the fraction exactly, the fraction's
        // forms need no low word.
        if (split.percentage && split.percentage->highWordOnly) {
            split.a = split.percentage->highWord;
            split.b = 0;
        }
    }
    if constexpr (L::WIDE_FORM)
        split.wideShifts = parts.shift < 64 ? wideShiftsOf(parts, split.dyadic) : 0;
    return split;
}

// The kind of one term of the two channels.
KELVRA_ALWAYS_INLINE unsigned termOf(int first, int second) {
    if (first != second)
        return TERM_MIXED;
    return first > 0 ? TERM_ADD : first < 0 ? TERM_SUB : 0u;
}

template <class L>
KELVRA_ALWAYS_INLINE unsigned formOf(const SplitFactor &first, const SplitFactor &second) {
    const bool zero = !first.a && !first.b && !first.whole && !second.a && !second.b && !second.whole;
    if constexpr (L::SIGNED_FORM) {
        // Percentages below 1 in magnitude: the fraction form where both
        // fractions need no low word, else the signed form where both have
        // its constants.
        const percentages::Percentage *p = first.percentage, *q = second.percentage;
        if (p && q && !zero && !(p->highWordOnly && q->highWordOnly) && p->signedForm && q->signedForm)
            return SIGNED | WHOLE_TERM * termOf(p->wholeTerm, q->wholeTerm) |
                   LOW_TERM * termOf(p->lowTerm, q->lowTerm);
    }
    if (!first.lanes || !second.lanes)
        return ONE_BY_ONE;
    const bool fraction = first.a || first.b || second.a || second.b;
    if constexpr (L::WIDE_FORM) {
        // Every factor with a fraction goes by the wide form, at the
        // smallest shift both factors take.
        if (fraction) {
            const unsigned shifts = first.wideShifts & second.wideShifts;
            return shifts ? WIDE | WIDE_SHIFT * static_cast<unsigned>(__builtin_ctz(shifts)) : ONE_BY_ONE;
        }
    }
    const unsigned terms = (first.negative || second.negative ? NEGATIVE : 0u) | (fraction ? HAS_FRACTION : 0u) |
                           (first.b || second.b ? LOW_WORD : 0u);
    if (first.whole != second.whole || first.whole > 1)
        return PACK | (terms & ~NEGATIVE);  // the pairs carry the signs
    if (first.whole == 0)
        return fraction ? FRACTION | terms : ZERO;
    // Both factors 1: the negative form with no lane negated.
    return WHOLE_ONE | (terms ? terms : NEGATIVE);
}

// The lane constants of both channels, first channel in the even lanes;
// each form fills the ones it uses.
template <class L>
struct Constants {
    typename L::Vector a, b;   // the fraction's words; the signed form's A and B
    typename L::Vector flip;   // all ones where the factor is negative
    typename L::Vector sign;   // s, 1 or -1
    typename L::Vector pairs;  // (s I, s) per 32-bit lane, for the pack form
    typename L::Vector wholes; // s I, for a pack form of the set's own
    typename L::Vector wholeTerms, lowTerms;  // the signed form's mixed terms: 1, 0 or -1
    typename L::Wide multipliers;              // the wide form's, per 32-bit lane
};

// The wide form's multiplier of a factor at shift T: the mantissa as a
// whole number below 2^31 (one more for a dyadic factor), signed.
KELVRA_ALWAYS_INLINE int32_t wideMultiplier(const SplitFactor &f, unsigned t) {
    if (f.mantissa == 0)
        return 0;
    const uint32_t magnitude = (f.mantissa << (31 - t - f.shift)) + (f.dyadic ? 1u : 0u);
    return f.negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
}

template <class L, unsigned FORM>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE Constants<L> constantsOf(const SplitFactor &first,
                                                                  const SplitFactor &second) {
    const auto signed16 = [](const SplitFactor &f, int32_t value) {
        return static_cast<uint16_t>(f.negative ? -value : value);
    };
    constexpr unsigned form = FORM & FORM_BITS;
    Constants<L> c{};
    if constexpr (form == SIGNED) {
        const percentages::Percentage &p = *first.percentage, &q = *second.percentage;
        c.a = L::pair(static_cast<uint16_t>(p.a), static_cast<uint16_t>(q.a));
        c.b = L::pair(static_cast<uint16_t>(p.b), static_cast<uint16_t>(q.b));
        if constexpr (termKind(FORM, WHOLE_TERM) == TERM_MIXED)
            c.wholeTerms = L::pair(static_cast<uint16_t>(p.wholeTerm), static_cast<uint16_t>(q.wholeTerm));
        if constexpr (termKind(FORM, LOW_TERM) == TERM_MIXED)
            c.lowTerms = L::pair(static_cast<uint16_t>(p.lowTerm), static_cast<uint16_t>(q.lowTerm));
    } else if constexpr (form == WIDE) {
        c.multipliers = L::widePair(wideMultiplier(first, wideShiftOf(FORM)), wideMultiplier(second, wideShiftOf(FORM)));
    } else {
        c.a = L::pair(first.a, second.a);
        c.b = L::pair(first.b, second.b);
        c.flip = L::pair(first.negative ? 0xFFFF : 0, second.negative ? 0xFFFF : 0);
        c.sign = L::pair(signed16(first, 1), signed16(second, 1));
        c.pairs = L::quad(signed16(first, first.whole), signed16(first, 1), signed16(second, second.whole),
                          signed16(second, 1));
        c.wholes = L::pair(signed16(first, first.whole), signed16(second, second.whole));
    }
    return c;
}

// floor(m F) for magnitudes m. A set whose lanes do it better another way
// (NEON: widening products, L::OWN_FRACTION) gives its own.
template <class L, unsigned TERMS>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE typename L::Vector fractionOf(typename L::Vector m, const Constants<L> &c) {
    typename L::Vector total = L::mulhiUnsigned(m, c.a);
    if (TERMS & LOW_WORD) {
        const typename L::Vector low = L::mullo(m, c.a);
        const typename L::Vector sum = L::add(low, L::mulhiUnsigned(m, c.b));
        total = L::add(total, L::shiftRightLogical15(L::andNot(sum, low)));
    }
    return total;
}

// v plus x taken as a term of the given kind says.
template <class L, unsigned KIND>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE typename L::Vector withTerm(typename L::Vector v, typename L::Vector x,
                                                                     typename L::Vector terms) {
    if constexpr (KIND == TERM_ADD)
        return L::add(v, x);
    else if constexpr (KIND == TERM_SUB)
        return L::subtract(v, x);
    else if constexpr (KIND == TERM_MIXED)
        return L::add(v, L::timesTerm(x, terms));
    else
        return v;
}

// Eight or sixteen samples times their factors, in the given form.
template <class L, unsigned FORM>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE typename L::Vector boostVector(typename L::Vector x, const Constants<L> &c) {
    constexpr unsigned form = FORM & FORM_BITS;
    if constexpr (form == ZERO) {
        // The samples loaded all the same, so that every block is touched as
        // its factors are read, as in every other form.
        L::touch(x);
        return L::zero();
    } else if constexpr (form == SIGNED) {
        const typename L::Vector high = L::mulhiSigned(x, c.a);
        const typename L::Vector low = L::mullo(x, c.a);
        const typename L::Vector lowProduct =
            withTerm<L, termKind(FORM, LOW_TERM)>(L::mulhiSigned(x, c.b), x, c.lowTerms);
        const typename L::Vector total = L::add(high, L::shiftRightLogical15(L::average(low, lowProduct)));
        return withTerm<L, termKind(FORM, WHOLE_TERM)>(total, x, c.wholeTerms);
    } else if constexpr (form == WIDE) {
        return L::template wide<wideShiftOf(FORM), wideShiftOf(FORM) != 0>(x, c.multipliers);
    } else if constexpr (form == FRACTION) {
        const typename L::Vector magnitude = fractionOf<L, FORM>(L::magnitude(x), c);
        return FORM & NEGATIVE ? L::applySignAndFactorSign(magnitude, x, c) : L::applySign(magnitude, x);
    } else if constexpr (form == WHOLE_ONE) {
        // sat(s x): the complement plus one, saturating, where s is -1.
        typename L::Vector total = FORM & NEGATIVE ? L::subtractSaturating(L::bitXor(x, c.flip), c.flip) : x;
        if constexpr ((FORM & HAS_FRACTION) != 0) {
            const typename L::Vector sign = FORM & NEGATIVE ? L::bitXor(x, c.flip) : x;
            total = L::addSaturating(total, L::applySign(fractionOf<L, FORM>(L::magnitude(x), c), sign));
        }
        return total;
    } else if constexpr (L::OWN_PACK) {
        // PACK of whole factors alone: x s I, saturated, the set's way.
        static_assert((FORM & HAS_FRACTION) == 0, "the set's own pack form has no fraction");
        return L::packWhole(x, c);
    } else {
        // PACK: x s I plus s sign(x) floor(m F), saturated.
        const typename L::Vector fraction =
            FORM & HAS_FRACTION ? L::applySign(fractionOf<L, FORM>(L::magnitude(x), c), x) : L::zero();
        return L::pack32(L::multiplyAdd(L::interleaveLow(x, fraction), c.pairs),
                         L::multiplyAdd(L::interleaveHigh(x, fraction), c.pairs));
    }
}

// Boosts whole vectors from sample i on while neither factor changes and
// returns where it stopped: at the end of the vectors, or at the block of 8
// samples before which a change was read. The factors of the block at i have
// just been read (by the caller); every later block's are read before its
// samples are used or, in a vector of two blocks, before the vector is
// stored. A vector of one block reads the next block's factors after it is
// stored; in a vector of two blocks the read between its blocks is also
// the read for the next vector's first block, which it precedes, so the
// word is read once a vector: no setting waits more than 8 samples past the
// point where it lands, and between the stores of any two blocks the word
// is read. Two vectors a turn, so that the loop's own test is paid once for
// both (the samples after the vectors read theirs one by one).
template <class L, unsigned CHANNELS, unsigned FORM>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE size_t boostWhileUnchanged(unsigned char *bytes, size_t i,
                                                                          size_t samples,
                                                                          const Constants<L> &constants,
                                                                          FactorReader<CHANNELS> &callersReader) {
    constexpr size_t VECTOR = L::SAMPLES;
    // The factors are read before every block of 8 samples: after a vector
    // of one block, between the blocks of a vector of two. A wider vector
    // (AVX-512's 32 samples) would read them less often than the promise.
    static_assert(VECTOR == BLOCK_SAMPLES || VECTOR == 2 * BLOCK_SAMPLES,
                  "a vector of lanes must hold one or two blocks of 8 samples");
    // Copies of its own: the stores of samples may write anywhere as far as
    // the compiler knows, which would make it load the caller's after each.
    const Constants<L> c = constants;
    FactorReader<CHANNELS> reader = callersReader;
    struct GiveBack {
        FactorReader<CHANNELS> &to, &from;
        KELVRA_ALWAYS_INLINE ~GiveBack() { to = from; }
    } giveBack{callersReader, reader};
    // One vector at at; a change read between its two blocks ends the loop
    // with the first block stored. The sample index of a place is worked
    // out only on the way out.
    const auto index = [bytes](const unsigned char *place) {
        return static_cast<size_t>(place - bytes) / SAMPLE_BYTES;
    };
    constexpr size_t VECTOR_BYTES = VECTOR * SAMPLE_BYTES;
#define KELVRA_LANES_VECTOR(at)                                                     \
    {                                                                               \
        typename L::Vector samples = L::load(at);                                  \
        L::holdInRegister(samples);                                                 \
        const typename L::Vector boosted = boostVector<L, FORM>(samples, c);       \
        if (VECTOR == 2 * BLOCK_SAMPLES && KELVRA_UNLIKELY(reader.changed())) {    \
            L::storeFirstBlock(at, boosted);                                       \
            return index(at) + BLOCK_SAMPLES;                                      \
        }                                                                           \
        L::store(at, boosted);                                                      \
    }
    unsigned char *at = bytes + i * SAMPLE_BYTES;
    if (samples >= i + 2 * VECTOR) {
        unsigned char *const lastTurn = bytes + (samples - 2 * VECTOR) * SAMPLE_BYTES;
        do {
            KELVRA_LANES_VECTOR(at)
            if (VECTOR == BLOCK_SAMPLES && KELVRA_UNLIKELY(reader.changed()))
                return index(at) + VECTOR;
            KELVRA_LANES_VECTOR(at + VECTOR_BYTES)
            at += 2 * VECTOR_BYTES;
            if (VECTOR == BLOCK_SAMPLES && KELVRA_UNLIKELY(reader.changed()))
                return index(at);
        } while (at <= lastTurn);
    }
    if (index(at) + VECTOR <= samples) {
        KELVRA_LANES_VECTOR(at)
        at += VECTOR_BYTES;
    }
#undef KELVRA_LANES_VECTOR
    return index(at);
}

// The vectors from sample i on in one form, with the constants it needs
// (only for the channel counts it is for: a form of stereo alone is never
// the form of a mono stream, whose two factors are one).
template <class L, unsigned CHANNELS, unsigned FORM, bool FOR_THESE_CHANNELS>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE size_t boostInForm(unsigned char *bytes, size_t i, size_t samples,
                                                            const SplitFactor &first, const SplitFactor &second,
                                                            FactorReader<CHANNELS> &reader) {
    if constexpr (FOR_THESE_CHANNELS) {
        return boostWhileUnchanged<L, CHANNELS, FORM>(bytes, i, samples, constantsOf<L, FORM>(first, second),
                                                      reader);
    } else {
        boostSamplesWith<CHANNELS>(bytes, i, i + BLOCK_SAMPLES, reader.word);
        reader.changed();
        return i + BLOCK_SAMPLES;
    }
}

template <class L, unsigned CHANNELS>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE void boostLanes(void *buffer, vendor::DWORD length) {
    auto *bytes = static_cast<unsigned char *>(buffer);
    const size_t samples = wholeFrameSamples<CHANNELS>(length);
    const uint64_t firstRead = readFactors();
    size_t i = 0;
    if (L::ALIGNMENT > 1) {
        // Lanes whose loads must be aligned to fold into the instruction that
        // uses them (SSE without VEX) start at the first aligned sample, the
        // samples before it one at a time with the factors the first block
        // reads. Vectors must also start at a frame, so that every block
        // ends with one and each frame is boosted by one setting: a buffer
        // at an odd address, or a stereo one whose aligned samples begin in
        // the middle of a frame (neither of which an audio library hands
        // out), goes one frame at a time throughout.
        const auto address = reinterpret_cast<uintptr_t>(bytes);
        if (address % (SAMPLE_BYTES * CHANNELS)) {
            boostFramesOneByOne<CHANNELS>(bytes, 0, samples);
            return;
        }
        i = (L::ALIGNMENT - address % L::ALIGNMENT) % L::ALIGNMENT / SAMPLE_BYTES;
        if (i > samples)
            i = samples;
        boostSamplesWith<CHANNELS>(bytes, 0, i, firstRead);
    }
    FactorReader<CHANNELS> reader(firstRead);  // the first block's factors
    while (i + L::SAMPLES <= samples) {
        // reader holds the factors read last, for the block at i.
        const SplitFactor first = splitFactor<L>(reader.first()), second = splitFactor<L>(reader.second());
        // A switch on the form, which the DSP sources' -fno-jump-tables makes
        // a tree of direct tests, never a jump through a table.
        const unsigned form = formOf<L>(first, second);
#define KELVRA_LANES_FORM(f, channels)                                                                    \
    case (f):                                                                                            \
        i = boostInForm<L, CHANNELS, (f), (((channels) & CHANNELS) != 0)>(bytes, i, samples, first, second, \
                                                                         reader);                         \
        continue;
        if constexpr (L::WIDE_FORM) {
            switch (form) {
                KELVRA_NEON_FORMS(KELVRA_LANES_FORM)
            default:
                break;
            }
        } else {
            switch (form) {
                KELVRA_X86_FORMS(KELVRA_LANES_FORM)
            default:
                break;
            }
        }
#undef KELVRA_LANES_FORM
        // ONE_BY_ONE: a block in plain code, then the next block's factors.
        boostSamplesWith<CHANNELS>(bytes, i, i + BLOCK_SAMPLES, reader.word);
        i += BLOCK_SAMPLES;
        reader.changed();
    }
    boostFramesOneByOne<CHANNELS>(bytes, i, samples);
}

// [any thread] The form the lanes take for a word of both factors, for the
// tests and the benchmark: one of the set's forms, or ONE_BY_ONE.
template <class L, unsigned CHANNELS>
KELVRA_LANES_TARGET unsigned boostFormOf(uint64_t word) {
    const uint32_t second = CHANNELS == 2 ? boostword::secondBits(word) : boostword::firstBits(word);
    return formOf<L>(splitFactor<L>(boostword::firstBits(word)), splitFactor<L>(second));
}

}  // namespace lanes
}  // namespace

// The path's DSP functions (boost_paths.h), and its forms.
#define KELVRA_LANES_NAME(prefix) KELVRA_LANES_PASTE(prefix, KELVRA_LANES_PATH)
#define KELVRA_LANES_PASTE(prefix, id) KELVRA_LANES_PASTE_NOW(prefix, id)
#define KELVRA_LANES_PASTE_NOW(prefix, id) prefix##id

extern "C" KELVRA_LANES_TARGET void VENDOR_CALL KELVRA_LANES_NAME(monoBoostDsp)(vendor::HDSP, vendor::DWORD,
                                                                             void *buffer, vendor::DWORD length,
                                                                             void *) {
    lanes::boostLanes<KELVRA_LANES, 1>(buffer, length);
}

extern "C" KELVRA_LANES_TARGET void VENDOR_CALL KELVRA_LANES_NAME(stereoBoostDsp)(vendor::HDSP, vendor::DWORD,
                                                                               void *buffer, vendor::DWORD length,
                                                                               void *) {
    lanes::boostLanes<KELVRA_LANES, 2>(buffer, length);
}

KELVRA_LANES_TARGET unsigned KELVRA_LANES_NAME(boostFormOf)(unsigned channels, uint64_t word) {
    return channels == 1 ? lanes::boostFormOf<KELVRA_LANES, 1>(word) : lanes::boostFormOf<KELVRA_LANES, 2>(word);
}

#define KELVRA_LANES_LIST(form, channels) form,
extern const unsigned KELVRA_LANES_NAME(boostForms)[] = {
#if KELVRA_ARM
    KELVRA_NEON_FORMS(KELVRA_LANES_LIST)
#else
    KELVRA_X86_FORMS(KELVRA_LANES_LIST)
#endif
    forms::ONE_BY_ONE, 0};
#undef KELVRA_LANES_LIST

#undef KELVRA_LANES_NAME
#undef KELVRA_LANES_PASTE
#undef KELVRA_LANES_PASTE_NOW
#undef KELVRA_LANES_TARGET
#undef KELVRA_LANES
#undef KELVRA_LANES_PATH
