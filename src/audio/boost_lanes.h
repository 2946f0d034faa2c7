// The boost in 16-bit integer lanes, written once for every vector
// instruction set. The file of a set (boost_sse2.cpp, boost_ssse3.cpp,
// boost_avx2.cpp, boost_neon.cpp) defines KELVRA_LANES_TARGET, its function
// target, and a struct of lane operations, then includes this file and
// instantiates boostLanes with it.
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
// chosen once per change of the factors, compute it with as few terms as
// the two factors need:
//  - zero: both factors 0;
//  - fraction: I = 0 on both channels: sign applied to floor(m F), which
//    never exceeds 32767;
//  - whole one: I = 1 on both channels: sat(s x) (a complement and a
//    saturating subtract where a factor is negative, and also where both
//    factors are 1, so that every block is touched as it is read) plus the
//    signed fraction, with saturating adds, which saturate exactly where
//    the product does;
//  - pack: anything else whose s I fits 16 bits: pmaddwd of the pairs
//    (x, sign(x) floor(m F)) with (s I, s) gives the product exactly in 32
//    bits, and packssdw saturates it;
//  - one by one: a factor outside these forms (a fraction below 2^-32 that
//    is not 0, which no percentage gives, or a positive factor of 32768 or
//    more, whose s I does not fit), eight samples at a time in plain code.
// Each block of 8 samples reads both factors afresh (FactorReader); a
// change ends the form's loop, and the block is done with the new ones.
//
// [audio thread] Everything here: real-time, no allocation, lock or call.

#ifndef KELVRA_LANES_TARGET
#error "define KELVRA_LANES_TARGET and the lane operations before including boost_lanes.h"
#endif

namespace {
namespace lanes {

using namespace kernel;

// One factor split for the lanes.
struct SplitFactor {
    uint16_t a, b;   // the fraction's high and low 16 bits
    uint16_t whole;  // I, at most 32768
    bool negative;
    bool lanes;  // the lanes hold it exactly (else one sample at a time)
};

KELVRA_ALWAYS_INLINE SplitFactor splitFactor(uint32_t bits) {
    const FactorParts parts = factorParts(clampFactorBits(bits));
    SplitFactor split{0, 0, 0, parts.negative, true};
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
    return split;
}

// A form and the terms it needs, as one template argument.
enum Form : unsigned {
    ZERO = 1,
    FRACTION = 2,
    WHOLE_ONE = 3,
    PACK = 4,
    ONE_BY_ONE = 5,
    FORM_BITS = 7,
    // Terms.
    NEGATIVE = 8,    // a factor is negative
    HAS_FRACTION = 16,
    LOW_WORD = 32,  // the fraction's low 16 bits are not all 0
};

template <class L>
KELVRA_ALWAYS_INLINE unsigned formOf(const SplitFactor &first, const SplitFactor &second) {
    if (!first.lanes || !second.lanes)
        return ONE_BY_ONE;
    // A set whose fraction needs it even (L::EVEN_FRACTIONS; every factor a
    // percentage gives has one) does an odd one one sample at a time.
    if (L::EVEN_FRACTIONS && ((first.b | second.b) & 1))
        return ONE_BY_ONE;
    const bool fraction = first.a || first.b || second.a || second.b;
    const unsigned terms = (first.negative || second.negative ? NEGATIVE : 0u) | (fraction ? HAS_FRACTION : 0u) |
                           (first.b || second.b ? LOW_WORD : 0u);
    if (first.whole != second.whole || first.whole > 1)
        return PACK | (terms & ~NEGATIVE);  // the pairs carry the signs
    if (first.whole == 0)
        return fraction ? FRACTION | terms : ZERO;
    // Both factors 1: the negative form with no lane negated.
    return WHOLE_ONE | (terms ? terms : NEGATIVE);
}

// The lane constants of both channels, first channel in the even lanes.
template <class L>
struct Constants {
    typename L::Vector a, b;   // the fraction's words
    typename L::Vector flip;   // all ones where the factor is negative
    typename L::Vector sign;   // s, 1 or -1
    typename L::Vector pairs;  // (s I, s) per 32-bit lane, for the pack form
    typename L::Vector wholes; // s I, for a pack form of the set's own
};

template <class L>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE Constants<L> constantsOf(const SplitFactor &first,
                                                                  const SplitFactor &second) {
    const auto signed16 = [](const SplitFactor &f, int32_t value) {
        return static_cast<uint16_t>(f.negative ? -value : value);
    };
    return {L::pair(first.a, second.a), L::pair(first.b, second.b),
            L::pair(first.negative ? 0xFFFF : 0, second.negative ? 0xFFFF : 0),
            L::pair(signed16(first, 1), signed16(second, 1)),
            L::quad(signed16(first, first.whole), signed16(first, 1), signed16(second, second.whole),
                    signed16(second, 1)),
            L::pair(signed16(first, first.whole), signed16(second, second.whole))};
}

// floor(m F) for magnitudes m. A set whose lanes do it better another way
// (NEON: widening products, L::OWN_FRACTION) gives its own.
template <class L, unsigned TERMS>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE typename L::Vector fractionOf(typename L::Vector m, const Constants<L> &c) {
    if constexpr (L::OWN_FRACTION) {
        return L::template fraction<(TERMS & LOW_WORD) != 0>(m, c.a, c.b);
    } else {
        typename L::Vector total = L::mulhiUnsigned(m, c.a);
        if (TERMS & LOW_WORD) {
            const typename L::Vector low = L::mullo(m, c.a);
            const typename L::Vector sum = L::add(low, L::mulhiUnsigned(m, c.b));
            total = L::add(total, L::shiftRightLogical15(L::andNot(sum, low)));
        }
        return total;
    }
}

// Eight or sixteen samples times their factors, in the given form.
template <class L, unsigned FORM>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE typename L::Vector boostVector(typename L::Vector x, const Constants<L> &c) {
    constexpr unsigned form = FORM & FORM_BITS;
    if (form == ZERO)
        return L::zero();
    if (form == FRACTION) {
        const typename L::Vector magnitude = fractionOf<L, FORM>(L::magnitude(x), c);
        return FORM & NEGATIVE ? L::applySignAndFactorSign(magnitude, x, c) : L::applySign(magnitude, x);
    }
    if (form == WHOLE_ONE) {
        // sat(s x): the complement plus one, saturating, where s is -1.
        typename L::Vector total = FORM & NEGATIVE ? L::subtractSaturating(L::bitXor(x, c.flip), c.flip) : x;
        if (FORM & HAS_FRACTION) {
            const typename L::Vector sign = FORM & NEGATIVE ? L::bitXor(x, c.flip) : x;
            total = L::addSaturating(total, L::applySign(fractionOf<L, FORM>(L::magnitude(x), c), sign));
        }
        return total;
    }
    // PACK: x s I plus s sign(x) floor(m F), saturated; a set with widening
    // products of its own (L::OWN_PACK) forms the two terms its way.
    if constexpr (L::OWN_PACK) {
        // The fraction's magnitude; the set applies its signs.
        if (FORM & HAS_FRACTION)
            return L::template packWholeAndFraction<true>(x, fractionOf<L, FORM>(L::magnitude(x), c), c);
        return L::template packWholeAndFraction<false>(x, x, c);
    } else {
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
// stored. Two vectors a turn, so that the loop's own test is paid once for
// both; the factors after the second are read even when no vector follows
// (the samples after the vectors read theirs one by one).
template <class L, unsigned CHANNELS, unsigned FORM>
KELVRA_LANES_TARGET KELVRA_ALWAYS_INLINE size_t boostWhileUnchanged(unsigned char *bytes, size_t i,
                                                                          size_t samples,
                                                                          const Constants<L> &constants,
                                                                          FactorReader<CHANNELS> &callersReader) {
    constexpr size_t VECTOR = L::SAMPLES;
    // The factors are read before every block of 8 samples: after the first
    // and, in a vector of two blocks, between its blocks. A wider vector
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
        const typename L::Vector boosted = boostVector<L, FORM>(L::load(at), c);   \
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
            if (KELVRA_UNLIKELY(reader.changed()))
                return index(at) + VECTOR;
            KELVRA_LANES_VECTOR(at + VECTOR_BYTES)
            at += 2 * VECTOR_BYTES;
            if (KELVRA_UNLIKELY(reader.changed()))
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
        const SplitFactor first = splitFactor(reader.first), second = splitFactor(reader.second);
        const Constants<L> c = constantsOf<L>(first, second);
        // Tests of the form rather than a switch, whose jump table would be
        // an indirect jump.
        const unsigned form = formOf<L>(first, second);
#define KELVRA_LANES_FORM(f)                                                    \
    if (form == (f)) {                                                          \
        i = boostWhileUnchanged<L, CHANNELS, (f)>(bytes, i, samples, c, reader); \
        continue;                                                               \
    }
        KELVRA_LANES_FORM(FRACTION | HAS_FRACTION | LOW_WORD)
        KELVRA_LANES_FORM(FRACTION | HAS_FRACTION | LOW_WORD | NEGATIVE)
        KELVRA_LANES_FORM(FRACTION | HAS_FRACTION)
        KELVRA_LANES_FORM(FRACTION | HAS_FRACTION | NEGATIVE)
        KELVRA_LANES_FORM(WHOLE_ONE | NEGATIVE)
        KELVRA_LANES_FORM(WHOLE_ONE | HAS_FRACTION)
        KELVRA_LANES_FORM(WHOLE_ONE | HAS_FRACTION | NEGATIVE)
        KELVRA_LANES_FORM(WHOLE_ONE | HAS_FRACTION | LOW_WORD)
        KELVRA_LANES_FORM(WHOLE_ONE | HAS_FRACTION | LOW_WORD | NEGATIVE)
        KELVRA_LANES_FORM(PACK)
        KELVRA_LANES_FORM(PACK | HAS_FRACTION)
        KELVRA_LANES_FORM(PACK | HAS_FRACTION | LOW_WORD)
        KELVRA_LANES_FORM(ZERO)
#undef KELVRA_LANES_FORM
        // ONE_BY_ONE: a block in plain code, then the next block's factors.
        boostSamplesWith<CHANNELS>(bytes, i, i + BLOCK_SAMPLES, reader.word);
        i += BLOCK_SAMPLES;
        reader.changed();
    }
    boostFramesOneByOne<CHANNELS>(bytes, i, samples);
}

}  // namespace lanes
}  // namespace

#undef KELVRA_LANES_TARGET
