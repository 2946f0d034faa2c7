// What the processor and the operating system let this library run, read
// once and decided apart, so that the decision can be tried on values of
// machines other than this one. On x86, readCpuReport() executes CPUID and
// XGETBV and cpuFeaturesFrom() decides on their values. On 32-bit ARM,
// where NEON is optional, the kernel's hardware capabilities (AT_HWCAP)
// decide. 64-bit ARM always has NEON.
#pragma once

#include <stdint.h>

#include "compiler.h"

// Features a boost path may need, as bits.
enum CpuFeature : unsigned {
    CPU_SSE2 = 1u << 0,   // x86: the build's baseline, every x86 machine the library runs on has it
    CPU_SSSE3 = 1u << 1,  // x86: SSSE3 (pabsw, psignw, pshufb)
    CPU_AVX2 = 1u << 2,   // x86: 256-bit integer lanes, with the operating system saving them
    CPU_NEON = 1u << 3,   // ARM: Advanced SIMD, part of the 64-bit architecture, optional on 32-bit ARM
};

// The features every machine of this build's instruction set has.
#if KELVRA_X86
constexpr unsigned BASELINE_CPU_FEATURES = CPU_SSE2;
#elif KELVRA_AARCH64
constexpr unsigned BASELINE_CPU_FEATURES = CPU_NEON;
#else
constexpr unsigned BASELINE_CPU_FEATURES = 0;
#endif

#if KELVRA_X86
// The raw values the decision needs. Registers the processor does not
// report, or that may not be read, are 0.
struct CpuReport {
    uint32_t highestLeaf;  // CPUID leaf 0, EAX
    uint32_t leaf1Ecx;     // CPUID leaf 1, ECX
    uint32_t leaf1Edx;     // CPUID leaf 1, EDX
    uint32_t leaf7Ebx;     // CPUID leaf 7 sub-leaf 0, EBX; 0 when highestLeaf < 7
    uint64_t xcr0;         // XGETBV(0); 0 unless leaf 1 reports OSXSAVE
};

namespace cpuid {
constexpr uint32_t LEAF1_EDX_SSE2 = 1u << 26;
constexpr uint32_t LEAF1_ECX_SSSE3 = 1u << 9;
constexpr uint32_t LEAF1_ECX_OSXSAVE = 1u << 27;  // XGETBV usable, the OS manages extended state
constexpr uint32_t LEAF1_ECX_AVX = 1u << 28;
constexpr uint32_t LEAF7_EBX_AVX2 = 1u << 5;
constexpr uint64_t XCR0_SSE_STATE = 1u << 1;  // XMM registers saved at thread switches
constexpr uint64_t XCR0_AVX_STATE = 1u << 2;  // upper halves of the YMM registers saved too
constexpr uint32_t AVX2_LEAF = 7;
}  // namespace cpuid

// The two instructions the report is read with, as functions, so that a
// test can stand in for the processor and see what was executed.
struct CpuInstructions {
    // EAX, EBX, ECX, EDX of CPUID with this leaf and sub-leaf.
    void (*cpuid)(uint32_t leaf, uint32_t subleaf, uint32_t registers[4]);
    // XGETBV of this extended control register; invalid unless the OS has
    // enabled it (OSXSAVE).
    uint64_t (*xgetbv)(uint32_t index);
};
// The processor's own.
extern const CpuInstructions PROCESSOR;

// [any thread] Executes CPUID and XGETBV (the latter only where allowed).
CpuReport readCpuReport(const CpuInstructions &instructions = PROCESSOR);
// [any thread] The features of a machine that reports these values.
unsigned cpuFeaturesFrom(const CpuReport &report);
#endif

#if KELVRA_ARM32
namespace hwcap {
constexpr unsigned long NEON = 1ul << 12;  // HWCAP_NEON of the Linux kernel's 32-bit ARM ABI
}
// [any thread] The features of a machine whose kernel reports these
// hardware capabilities.
unsigned cpuFeaturesFromHwcap(unsigned long hwcap);
#endif

// [any thread] The features of this machine.
unsigned cpuFeatures();
