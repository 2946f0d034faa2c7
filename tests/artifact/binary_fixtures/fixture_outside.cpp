// What a faulty fixture DSP function reaches: a function outside it, in a
// file of its own so that the compiler cannot inline or fold it.
#include "fixture_outside.h"

extern "C" void VENDOR_CALL fixtureOutside(vendor::HDSP, vendor::DWORD, void *buffer, vendor::DWORD length, void *) {
    if (length)
        *static_cast<volatile unsigned char *>(buffer) = 0;
}
