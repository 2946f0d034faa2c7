// The floating-point state of the calling thread and the hostile states
// that hosts and plug-ins leave behind. On x86: the SSE control and status
// register (MXCSR) and the x87 control and status words. On 64-bit ARM: the
// floating-point control register (FPCR) and status register (FPSR); on
// 32-bit ARM the one register that holds both (FPSCR).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "compiler.h"
#include "fixed_text.h"

namespace fp {

// A hostile state's name (built without the C++ library, which the
// freestanding tests do not have): its rounding mode, then each setting it
// has.
constexpr size_t NAME_BYTES = 80;
inline void nameState(char (&name)[NAME_BYTES], const char *rounding, const char *flush, const char *exceptions,
                      bool presetFlags) {
    FixedText<NAME_BYTES> text;
    text << "rounding " << rounding << flush << exceptions << (presetFlags ? ", flags set" : "");
    memcpy(name, text.text, NAME_BYTES);
}

// The hostile states (below) are numbered: 4 rounding modes, with and without
// flushing, with every exception masked or trapping.
constexpr size_t HOSTILE_COUNT = 16;

}  // namespace fp

#if KELVRA_X86

#include <xmmintrin.h>

namespace fp {

// MXCSR fields.
constexpr uint32_t FLAGS = 0x003F;  // sticky exception flags
constexpr uint32_t DENORMALS_ARE_ZERO = 0x0040;
constexpr uint32_t MASKS = 0x1F80;  // every exception masked
constexpr uint32_t FLUSH_TO_ZERO = 0x8000;
constexpr uint32_t DEFAULT_MXCSR = MASKS;

// x87 control word fields.
constexpr uint16_t X87_MASKS = 0x003F;
constexpr uint16_t X87_PRECISION_24 = 0x0000;  // bits 8-9; 0x0300 is 64-bit precision
constexpr uint16_t X87_PRECISION_BITS = 0x0300;
constexpr uint16_t X87_ROUNDING_BITS = 0x0C00;

// Rounding modes, as (MXCSR bits, x87 bits).
struct Rounding {
    const char *name;
    uint32_t sse;
    uint16_t x87;
};
constexpr Rounding ROUNDINGS[] = {
    {"nearest", 0x0000, 0x0000}, {"down", 0x2000, 0x0400}, {"up", 0x4000, 0x0800}, {"toward zero", 0x6000, 0x0C00}};

struct State {
    uint32_t mxcsr;
    uint16_t x87Control;
    uint16_t x87Status;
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

inline void setControl(uint32_t mxcsr, uint16_t x87Control) {
    _mm_setcsr(mxcsr);
    __asm__ volatile("fldcw %0" : : "m"(x87Control));
}

// A state that a thread may be in when it calls the library.
struct Hostile {
    char name[NAME_BYTES];
    uint32_t mxcsr;
    uint16_t x87Control;
};

// Hostile state number index: a rounding mode, with or without
// flush-to-zero and denormals-are-zero, with every exception masked or
// every one unmasked, the x87 unit at 24-bit precision in the same rounding
// mode. With presetFlags, every sticky exception flag is already set, as a
// caller may have left it. Masked states come first: a failure there is
// reported before an unmasked one can end the program with a trap.
inline Hostile hostileState(const State &original, bool presetFlags, size_t index) {
    const bool unmasked = index / 8 % 2, flush = index % 2;
    const Rounding &rounding = ROUNDINGS[index / 2 % 4];
    Hostile state{};
    nameState(state.name, rounding.name, flush ? ", FTZ+DAZ" : "", unmasked ? ", exceptions unmasked" : "", presetFlags);
    state.mxcsr = rounding.sse | (flush ? FLUSH_TO_ZERO | DENORMALS_ARE_ZERO : 0) | (unmasked ? 0 : MASKS) |
                  (presetFlags ? FLAGS : 0);
    state.x87Control = static_cast<uint16_t>(
        (original.x87Control & ~(X87_PRECISION_BITS | X87_ROUNDING_BITS | (unmasked ? X87_MASKS : 0))) |
        X87_PRECISION_24 | rounding.x87);
    return state;
}

inline void apply(const Hostile &state) { setControl(state.mxcsr, state.x87Control); }
inline void restore(const State &state) { setControl(state.mxcsr, state.x87Control); }
// Whether the thread's state is the hostile one that was applied.
inline bool applied(const State &now, const Hostile &state) { return now.mxcsr == state.mxcsr; }

// The exception flags a state shows: MXCSR's in the low bits, the x87
// status word's above them.
inline uint32_t raisedFlags(const State &state) {
    return (state.mxcsr & FLAGS) | (uint32_t{static_cast<uint16_t>(state.x87Status & X87_MASKS)} << 8);
}

inline FixedText<64> describe(const State &state) {
    FixedText<64> text;
    (text << "MXCSR ").hex(state.mxcsr, 4) << ", x87 control ";
    text.hex(state.x87Control, 4) << ", status ";
    text.hex(state.x87Status, 4);
    return text;
}

}  // namespace fp

#elif KELVRA_ARM

namespace fp {

// The control bits, the same in aarch64's FPCR and 32-bit ARM's FPSCR.
constexpr uint64_t ROUNDING_BITS = 3ull << 22;  // RMode: nearest, up, down, toward zero
constexpr uint64_t FLUSH_TO_ZERO = 1ull << 24;
constexpr uint64_t DEFAULT_NAN = 1ull << 25;
constexpr uint64_t TRAP_ENABLES = 0x9F00;  // IOE DZE OFE UFE IXE, IDE (optional: may read as 0)
// The cumulative flags, in aarch64's FPSR and in FPSCR: IOC DZC OFC UFC IXC,
// IDC.
constexpr uint64_t FLAGS = 0x9F;

struct Rounding {
    const char *name;
    uint64_t bits;
};
constexpr Rounding ROUNDINGS[] = {{"nearest", 0ull << 22}, {"up", 1ull << 22}, {"down", 2ull << 22},
                                  {"toward zero", 3ull << 22}};

// Control and status: FPCR and FPSR on aarch64; on 32-bit ARM both halves of
// FPSCR, its status being the flags, the saturation flag QC and the
// comparison flags NZCV.
struct State {
    uint64_t control;
    uint64_t status;
    bool operator==(const State &other) const { return control == other.control && status == other.status; }
};

#if KELVRA_AARCH64
inline State current() {
    State state;
    __asm__ volatile("mrs %0, fpcr" : "=r"(state.control));
    __asm__ volatile("mrs %0, fpsr" : "=r"(state.status));
    return state;
}
inline void setState(uint64_t control, uint64_t status) {
    __asm__ volatile("msr fpsr, %0" : : "r"(status));
    __asm__ volatile("msr fpcr, %0" : : "r"(control));
}
constexpr const char *CONTROL_NAME = "FPCR ", *STATUS_NAME = ", FPSR ";
#else
constexpr uint32_t FPSCR_STATUS = 0xF800009Fu;
inline State current() {
    uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    return {fpscr & ~FPSCR_STATUS, fpscr & FPSCR_STATUS};
}
inline void setState(uint64_t control, uint64_t status) {
    const auto fpscr = static_cast<uint32_t>(control | status);
    __asm__ volatile("vmsr fpscr, %0" : : "r"(fpscr));
}
constexpr const char *CONTROL_NAME = "FPSCR control ", *STATUS_NAME = ", status ";
#endif

struct Hostile {
    char name[NAME_BYTES];
    uint64_t control;
    uint64_t status;
};

inline void apply(const Hostile &state) { setState(state.control, state.status); }
inline void restore(const State &state) { setState(state.control, state.status); }
// Whether the rounding mode, flush-to-zero and default NaN are the hostile
// state's (trap enables are optional in the architecture).
inline bool applied(const State &now, const Hostile &state) {
    constexpr uint64_t required = ROUNDING_BITS | FLUSH_TO_ZERO | DEFAULT_NAN;
    return (now.control & required) == (state.control & required);
}

inline uint32_t raisedFlags(const State &state) { return static_cast<uint32_t>(state.status & FLAGS); }

inline FixedText<64> describe(const State &state) {
    FixedText<64> text;
    (text << CONTROL_NAME).hex(state.control, 8) << STATUS_NAME;
    text.hex(state.status, 8);
    return text;
}

// Hostile state number index: a rounding mode, with or without
// flush-to-zero and default NaN, with every trap disabled or every one
// enabled. With presetFlags, every cumulative flag is already set, as a
// caller may have left it.
inline Hostile hostileState(const State &original, bool presetFlags, size_t index) {
    const bool traps = index / 8 % 2, flush = index % 2;
    const Rounding &rounding = ROUNDINGS[index / 2 % 4];
    const uint64_t keep = original.control & ~(ROUNDING_BITS | FLUSH_TO_ZERO | DEFAULT_NAN | TRAP_ENABLES);
    Hostile state{};
    nameState(state.name, rounding.name, flush ? ", FZ+DN" : "", traps ? ", traps enabled" : "", presetFlags);
    state.control = keep | rounding.bits | (flush ? FLUSH_TO_ZERO | DEFAULT_NAN : 0) | (traps ? TRAP_ENABLES : 0);
    state.status = (original.status & ~FLAGS) | (presetFlags ? FLAGS : 0);
    return state;
}

}  // namespace fp

#endif

// The same in containers, for programs with the C++ library (the
// freestanding tests use the functions above alone).
#if __has_include(<vector>)
#include <vector>

namespace fp {

inline std::vector<Hostile> hostileStates(const State &original, bool presetFlags) {
    std::vector<Hostile> states;
    for (size_t i = 0; i < HOSTILE_COUNT; ++i)
        states.push_back(hostileState(original, presetFlags, i));
    return states;
}

}  // namespace fp

#endif
