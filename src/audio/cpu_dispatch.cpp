#include "audio/cpu_dispatch.h"

#if KELVRA_X86

#include <cpuid.h>

CpuReport readCpuReport() {
    CpuReport report{};
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    report.highestLeaf = __get_cpuid_max(0, nullptr);
    if (report.highestLeaf >= 1) {
        __cpuid(1, eax, ebx, ecx, edx);
        report.leaf1Ecx = ecx;
    }
    if (report.highestLeaf >= cpuid::AVX2_LEAF) {
        __cpuid_count(cpuid::AVX2_LEAF, 0, eax, ebx, ecx, edx);
        report.leaf7Ebx = ebx;
    }
    // XGETBV is an invalid instruction unless the OS has enabled it.
    if (report.leaf1Ecx & cpuid::LEAF1_ECX_OSXSAVE) {
        unsigned low = 0, high = 0;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        report.xcr0 = (std::uint64_t{high} << 32) | low;
    }
    return report;
}

unsigned cpuFeaturesFrom(const CpuReport &report) {
    unsigned features = CPU_SSE2;
    constexpr std::uint32_t avxBits = cpuid::LEAF1_ECX_OSXSAVE | cpuid::LEAF1_ECX_AVX;
    constexpr std::uint64_t avxState = cpuid::XCR0_SSE_STATE | cpuid::XCR0_AVX_STATE;
    // Without the OS saving the YMM state, their upper halves would be lost
    // at thread switches.
    const bool avx = (report.leaf1Ecx & avxBits) == avxBits && (report.xcr0 & avxState) == avxState;
    if (avx && report.highestLeaf >= cpuid::AVX2_LEAF && (report.leaf7Ebx & cpuid::LEAF7_EBX_AVX2))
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
