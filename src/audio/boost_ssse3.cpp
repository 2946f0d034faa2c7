// The boost in 16-bit lanes on SSSE3, eight samples a vector: SSE2's lane
// operations with SSSE3's absolute value (pabsw, which gives 32768 as an
// unsigned lane for -32768) and sign (psignw) in place of their two- and
// three-instruction forms, psignw also for a term that differs between the
// channels.
#include <tmmintrin.h>

#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"
#include "audio/lanes_sse2.h"

#define KELVRA_SSSE3 KELVRA_TARGET("ssse3")

namespace {

struct Ssse3Lanes : Sse2Lanes {
    KELVRA_SSSE3 KELVRA_ALWAYS_INLINE static Vector magnitude(Vector x) { return _mm_abs_epi16(x); }
    // v negated where sign is negative, 0 where sign is 0 (where v is 0
    // already).
    KELVRA_SSSE3 KELVRA_ALWAYS_INLINE static Vector applySign(Vector v, Vector sign) {
        return _mm_sign_epi16(v, sign);
    }
    // x times a term of 1, 0 or -1 per lane.
    KELVRA_SSSE3 KELVRA_ALWAYS_INLINE static Vector timesTerm(Vector x, Vector terms) {
        return _mm_sign_epi16(x, terms);
    }
    // Two signs, the sample's and the factor's (never 0): no complement to
    // make first.
    template <class Constants>
    KELVRA_SSSE3 KELVRA_ALWAYS_INLINE static Vector applySignAndFactorSign(Vector v, Vector x, const Constants &c) {
        return _mm_sign_epi16(v, _mm_xor_si128(x, c.flip));
    }
};

}  // namespace

#define KELVRA_LANES_TARGET KELVRA_SSSE3
#define KELVRA_LANES Ssse3Lanes
#define KELVRA_LANES_PATH Ssse3
#include "audio/boost_lanes.h"
