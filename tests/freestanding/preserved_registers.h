// Calls a function of the DSP callback's type and tells which registers
// that the 64-bit ARM Windows convention has the callee preserve came back
// changed: bits 0-9 for x19-x28, 10-17 for d8-d15, 18 for x18, 19 for x29.
// 0 when the callee kept the convention.
#pragma once

#include <stdint.h>

#include "standin_vendor.h"

extern "C" uint64_t callPreservingRegisters(standin::DspFunction function, standin::DWORD dsp,
                                            standin::DWORD channel, void *buffer, standin::DWORD length, void *user);

// The name of the register that bit names.
inline const char *preservedRegisterName(unsigned bit) {
    static const char *const names[] = {"x19", "x20", "x21", "x22", "x23", "x24", "x25", "x26", "x27", "x28",
                                        "d8",  "d9",  "d10", "d11", "d12", "d13", "d14", "d15", "x18", "x29"};
    return bit < sizeof names / sizeof names[0] ? names[bit] : "?";
}
