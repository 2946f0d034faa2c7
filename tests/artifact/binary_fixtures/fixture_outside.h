// The function outside a fixture's DSP functions. Hidden on ELF, so that a
// call of it is direct (no PLT entry) and a call in tail position can
// become a branch even in 32-bit x86 position-independent code.
#pragma once

#include "vendor_api.h"

#if defined(_WIN32)
#define KELVRA_FIXTURE_LOCAL
#else
#define KELVRA_FIXTURE_LOCAL __attribute__((visibility("hidden")))
#endif

extern "C" KELVRA_FIXTURE_LOCAL void VENDOR_CALL fixtureOutside(vendor::HDSP, vendor::DWORD, void *buffer,
                                                               vendor::DWORD length, void *);
