// The boost one sample at a time, in integers, with both factors read
// afresh for each frame: the path of every machine, and the only one where
// no other instruction set has a path of its own.
#include "audio/boost_forms.h"
#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"

extern "C" void VENDOR_CALL monoBoostDspPortable(vendor::HDSP, vendor::DWORD, void *buffer, vendor::DWORD length,
                                                 void *) {
    kernel::boostFramesOneByOne<1>(static_cast<unsigned char *>(buffer), 0, kernel::wholeFrameSamples<1>(length));
}

extern "C" void VENDOR_CALL stereoBoostDspPortable(vendor::HDSP, vendor::DWORD, void *buffer, vendor::DWORD length,
                                                   void *) {
    kernel::boostFramesOneByOne<2>(static_cast<unsigned char *>(buffer), 0, kernel::wholeFrameSamples<2>(length));
}

// Every factor one sample at a time: one form.
unsigned boostFormOfPortable(unsigned, uint64_t) { return forms::ONE_BY_ONE; }
extern const unsigned boostFormsPortable[] = {forms::ONE_BY_ONE, 0};
