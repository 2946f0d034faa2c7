// The table of boost_percentages.h, worked out by the compiler. Each
// constant is chosen from the exact range of constants that give every
// sample's result, found from the conditions that each sample puts on it:
// A from floor(m A / 2^16) = floor(m |f|), K from
// floor((x K + 2^16) / 2^32) = trunc(x f) - [x f < 0] - wholeTerm x.
// At a factor this close to p / 100 (within half a unit of its last place),
// the conditions that bind come from the magnitudes within 100 of either
// end, 1 to 101 (the multiples of 100 / gcd(p, 100) begin there) and 32667
// to 32768 (the last of each residue class): only those are taken, so that
// the compiler's work stays small. The unit test works every range out
// again from all 65536 samples.
#include "audio/boost_percentages.h"

namespace {

using percentages::Percentage;

constexpr int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t quotient = a / b;
    return a % b != 0 && a < 0 ? quotient - 1 : quotient;
}
constexpr int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }
constexpr int64_t largest(int64_t a, int64_t b) { return a > b ? a : b; }
constexpr int64_t smallest(int64_t a, int64_t b) { return a < b ? a : b; }

// The setter's factor for a percentage: the float nearest the double
// nearest p * 0.01, as the compiler rounds (to nearest, as the setter does).
constexpr uint32_t setterBits(int32_t percentage) {
    return __builtin_bit_cast(uint32_t, static_cast<float>(percentage * 0.01));
}

// |f| = mantissa / 2^shift, exactly.
struct Exact {
    int64_t mantissa;
    int shift;
    bool negative;
};

constexpr Exact exactOf(uint32_t bits) {
    const uint32_t exponent = (bits >> 23) & 0xFF;
    if (exponent == 0)
        return {0, 1, false};
    return {int64_t{(bits & 0x7FFFFF) | 0x800000}, static_cast<int>(150 - exponent), (bits >> 31) != 0};
}

constexpr int64_t floorOfMagnitude(const Exact &f, int64_t magnitude) { return (magnitude * f.mantissa) >> f.shift; }

constexpr int64_t truncated(const Exact &f, int64_t x) {
    const int64_t magnitude = floorOfMagnitude(f, x < 0 ? -x : x);
    return (x < 0) != f.negative ? -magnitude : magnitude;
}

// The binding magnitudes, in order: 1 to 101, then 32667 to 32768.
constexpr int64_t nextMagnitude(int64_t m) { return m == 101 ? 32667 : m + 1; }
constexpr int64_t LAST_MAGNITUDE = 32768;

struct Range {
    int64_t low, high;  // inclusive; empty when low > high
};

// Every A with floor(m A / 2^16) = floor(m |f|).
constexpr Range highWordRange(const Exact &f) {
    Range range{0, 0xFFFF};
    for (int64_t m = 1; m <= LAST_MAGNITUDE; m = nextMagnitude(m)) {
        const int64_t whole = floorOfMagnitude(f, m);
        range.low = largest(range.low, ceilDiv(whole << 16, m));
        range.high = smallest(range.high, ceilDiv((whole + 1) << 16, m) - 1);
    }
    return range;
}

// Every K with floor((x K + 2^16) / 2^32) = trunc(x f) - [x f < 0] - whole x.
constexpr Range signedRange(const Exact &f, int whole) {
    constexpr int64_t HALF_WORD = int64_t{1} << 16;
    Range range{-(int64_t{1} << 40), int64_t{1} << 40};
    for (int64_t m = 1; m <= LAST_MAGNITUDE; m = nextMagnitude(m))
        for (int sign = -1; sign <= 1; sign += 2) {
            const int64_t x = sign * m;
            if (x > 32767)
                continue;
            const int64_t wanted = truncated(f, x) - ((x < 0) != f.negative ? 1 : 0) - whole * x;
            // below <= x K < above
            const int64_t below = wanted * (int64_t{1} << 32) - HALF_WORD;
            const int64_t above = (wanted + 1) * (int64_t{1} << 32) - HALF_WORD;
            if (x > 0) {
                range.low = largest(range.low, ceilDiv(below, x));
                range.high = smallest(range.high, ceilDiv(above, x) - 1);
            } else {
                range.low = largest(range.low, floorDiv(-above, -x) + 1);
                range.high = smallest(range.high, floorDiv(-below, -x));
            }
        }
    return range;
}

constexpr int64_t signedLow(int64_t k) {  // the low 16 bits of K, as a signed value
    const int64_t low = k & 0xFFFF;
    return low >= 0x8000 ? low - 0x10000 : low;
}

constexpr Percentage percentageAt(int32_t percentage) {
    Percentage entry{setterBits(percentage), false, 0, false, 0, 0, 0, 0};
    const Exact f = exactOf(entry.bits);
    if (percentage == 0) {
        entry.highWordOnly = entry.signedForm = true;
        return entry;
    }

    const Range high = highWordRange(f);
    if (high.low <= high.high) {
        const int64_t natural = (f.mantissa << 16) >> f.shift;  // floor(|f| 2^16)
        entry.highWordOnly = true;
        entry.highWord = static_cast<uint16_t>(natural >= high.low && natural <= high.high ? natural : high.low);
    }

    // From 50 % on, K stands for f - 1 (or f + 1), with x added once more.
    const int whole = percentage >= 50 ? 1 : percentage <= -50 ? -1 : 0;
    const Range window = signedRange(f, whole);
    if (window.low > window.high)
        return entry;
    // Best: the low half, as a signed value, has the factor's sign, so that
    // its product's sign is the correction's; the middle of the widest such
    // stretch of the window. Else the middle of the window, the low half
    // taken as 2^16 more (or less), which moves one from A into it and adds
    // x to its product.
    int64_t best = 0, widest = -1;
    for (int64_t block = floorDiv(window.low, 0x10000); block <= floorDiv(window.high, 0x10000) + 1; ++block) {
        const int64_t base = block * 0x10000;
        const Range same = f.negative ? Range{base - 0x8000, base - 1} : Range{base + 1, base + 0x7FFF};
        const int64_t low = largest(same.low, window.low), high = smallest(same.high, window.high);
        if (high - low > widest) {
            widest = high - low;
            best = low + (high - low) / 2;
        }
    }
    const bool moved = widest < 0;
    const int64_t k = moved ? window.low + (window.high - window.low) / 2 : best;
    const int64_t b = signedLow(k);
    const int lowTerm = !moved ? 0 : f.negative ? -1 : 1;
    const int64_t a = (k - b) / 0x10000 - lowTerm;
    if (a < -0x8000 || a > 0x7FFF)
        return entry;
    entry.signedForm = true;
    entry.a = static_cast<int16_t>(a);
    entry.b = static_cast<int16_t>(b);
    entry.wholeTerm = static_cast<int8_t>(whole);
    entry.lowTerm = static_cast<int8_t>(lowTerm);
    return entry;
}

constexpr percentages::Table tableOfPercentages() {
    percentages::Table table{};
    for (int32_t i = 0; i < percentages::COUNT; ++i)
        table.entries[i] = percentageAt(i - percentages::LARGEST);
    return table;
}

}  // namespace

constexpr percentages::Table percentages::TABLE = tableOfPercentages();
