// The floating-point state of the calling thread on x86: the SSE control and
// status register (MXCSR) and the x87 control and status words, read and set
// directly, and the hostile states that hosts and plug-ins leave behind.
#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fp {

// MXCSR fields.
constexpr std::uint32_t FLAGS = 0x003F;           // sticky exception flags, precision is 0x20
constexpr std::uint32_t PRECISION_FLAG = 0x0020;
constexpr std::uint32_t DENORMALS_ARE_ZERO = 0x0040;
constexpr std::uint32_t MASKS = 0x1F80;           // precision mask is 0x1000
constexpr std::uint32_t PRECISION_MASK = 0x1000;
constexpr std::uint32_t FLUSH_TO_ZERO = 0x8000;
constexpr std::uint32_t DEFAULT_MXCSR = MASKS;

// x87 control word fields.
constexpr std::uint16_t X87_MASKS = 0x003F;
constexpr std::uint16_t X87_PRECISION_24 = 0x0000;  // bits 8-9; 0x0300 is 64-bit precision
constexpr std::uint16_t X87_PRECISION_BITS = 0x0300;
constexpr std::uint16_t X87_ROUNDING_BITS = 0x0C00;

// Rounding modes, as (MXCSR bits, x87 bits).
struct Rounding {
    const char *name;
    std::uint32_t sse;
    std::uint16_t x87;
};
constexpr Rounding ROUNDINGS[] = {
    {"nearest", 0x0000, 0x0000}, {"down", 0x2000, 0x0400}, {"up", 0x4000, 0x0800}, {"toward zero", 0x6000, 0x0C00}};

struct State {
    std::uint32_t mxcsr;
    std::uint16_t x87Control;
    std::uint16_t x87Status;
    bool operator==(const State &other) const {
        return mxcsr == other.mxcsr && x87Control == other.x87Control && x87Status == other.x87Status;
    }
};

inline State current() {
    State state;
    state.mxcsr = _mm_getcsr();
    __asm__ volatile("fnstcw %0" : "=m"(state.x87Control));
    __asm__ volatile("fnstsw %0" : "=m"(state.x87Status));
    return state;
}

inline void setControl(std::uint32_t mxcsr, std::uint16_t x87Control) {
    _mm_setcsr(mxcsr);
    __asm__ volatile("fldcw %0" : : "m"(x87Control));
}

// A state that a thread may be in when it calls the library.
struct Hostile {
    std::string name;
    std::uint32_t mxcsr;
    std::uint16_t x87Control;
};

// Every rounding mode, with and without flush-to-zero and
// denormals-are-zero, with every exception masked and with them unmasked
// (the precision exception only when unmaskPrecision is set), the x87 unit
// at 24-bit precision in the same rounding mode. With presetFlags, every
// sticky exception flag is already set, as a caller may have left it.
inline std::vector<Hostile> hostileStates(std::uint16_t x87Default, bool unmaskPrecision, bool presetFlags) {
    std::vector<Hostile> states;
    // Masked states first: a failure there is reported before an unmasked
    // one can end the program with a trap.
    for (bool unmasked : {false, true})
        for (const Rounding &rounding : ROUNDINGS)
            for (bool flush : {false, true}) {
                Hostile state;
                state.name = std::string("rounding ") + rounding.name + (flush ? ", FTZ+DAZ" : "") +
                             (unmasked ? ", exceptions unmasked" : "") + (presetFlags ? ", flags set" : "");
                state.mxcsr = rounding.sse | (flush ? FLUSH_TO_ZERO | DENORMALS_ARE_ZERO : 0) |
                              (unmasked ? (unmaskPrecision ? 0 : PRECISION_MASK) : MASKS) | (presetFlags ? FLAGS : 0);
                state.x87Control = static_cast<std::uint16_t>(
                    (x87Default & ~(X87_PRECISION_BITS | X87_ROUNDING_BITS | (unmasked ? X87_MASKS : 0))) |
                    X87_PRECISION_24 | rounding.x87);
                states.push_back(state);
            }
    return states;
}

}  // namespace fp
