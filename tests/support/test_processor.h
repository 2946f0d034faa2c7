// The processor that runs the tests, as the test run knows it from outside
// the library: KELVRA_TEST_CPU names its features ("SSE2 SSSE3 AVX2",
// "NEON"), which the build reads off the kernel's /proc/cpuinfo, or takes
// from the processor model that qemu emulates. The library's own detection
// is held against it, so that a fault there cannot choose the tests'
// expectations too.
#pragma once

#include <string>

#include "audio/boost_paths.h"

struct TestProcessor {
    bool known;         // KELVRA_TEST_CPU is set
    unsigned features;  // CpuFeature bits
    std::string names;  // as KELVRA_TEST_CPU gives them
};

// [any thread]
TestProcessor testProcessor();

// [any thread] The path that a library on this processor must choose: the
// first of the list whose needs the processor has.
const BoostPath &expectedBoostPath(const TestProcessor &processor);
