#include "audio/cpu_dispatch.h"

#if KELVRA_X86

#include <cpuid.h>

namespace {

void processorCpuid(uint32_t leaf, uint32_t subleaf, uint32_t registers[4]) {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid_count(leaf, subleaf, eax, ebx, ecx, edx);
    registers[0] = eax;
    registers[1] = ebx;
    registers[2] = ecx;
    registers[3] = edx;
}

uint64_t processorXgetbv(uint32_t index) {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(index));
    return (uint64_t{high} << 32) | low;
}

}  // namespace

const CpuInstructions PROCESSOR{processorCpuid, processorXgetbv};

CpuReport readCpuReport(const CpuInstructions &instructions) {
    CpuReport report{};
    uint32_t registers[4] = {};
    instructions.cpuid(0, 0, registers);
    report.highestLeaf = registers[0];
    if (report.highestLeaf >= 1) {
        instructions.cpuid(1, 0, registers);
        report.leaf1Ecx = registers[2];
        report.leaf1Edx = registers[3];
    }
    if (report.highestLeaf >= cpuid::AVX2_LEAF) {
        instructions.cpuid(cpuid::AVX2_LEAF, 0, registers);
        report.leaf7Ebx = registers[1];
    }
    // XGETBV is an invalid instruction unless the OS has enabled it.
    if (report.leaf1Ecx & cpuid::LEAF1_ECX_OSXSAVE)
        report.xcr0 = instructions.xgetbv(0);
    return report;
}

unsigned cpuFeaturesFrom(const CpuReport &report) {
    // SSE2 is the build's baseline: a processor without it never gets this
    // far, but says so here all the same.
    unsigned features = report.leaf1Edx & cpuid::LEAF1_EDX_SSE2 ? CPU_SSE2 : 0u;
    if (features && (report.leaf1Ecx & cpuid::LEAF1_ECX_SSSE3))
        features |= CPU_SSSE3;
    constexpr uint32_t avxBits = cpuid::LEAF1_ECX_OSXSAVE | cpuid::LEAF1_ECX_AVX;
    constexpr uint64_t avxState = cpuid::XCR0_SSE_STATE | cpuid::XCR0_AVX_STATE;
    // Without the OS saving the YMM state, their upper halves would be lost
    // at thread switches.
    const bool avx = (report.leaf1Ecx & avxBits) == avxBits && (report.xcr0 & avxState) == avxState;
    if ((features & CPU_SSSE3) && avx && report.highestLeaf >= cpuid::AVX2_LEAF &&
        (report.leaf7Ebx & cpuid::LEAF7_EBX_AVX2))
        features |= CPU_AVX2;
    return features;
}

unsigned cpuFeatures() { return cpuFeaturesFrom(readCpuReport()); }

#elif KELVRA_ARM32

#include <sys/auxv.h>

unsigned cpuFeaturesFromHwcap(unsigned long hwcap) { return hwcap & hwcap::NEON ? CPU_NEON : 0u; }

unsigned cpuFeatures() { return cpuFeaturesFromHwcap(getauxval(AT_HWCAP)); }

#else

unsigned cpuFeatures() { return BASELINE_CPU_FEATURES; }

#endif
