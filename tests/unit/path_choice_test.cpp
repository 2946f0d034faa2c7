// Which boost path the library uses: chosen once at attach from what the
// processor and the operating system report, and attached by every load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "audio/boost_paths.h"
#include "audio/cpu_dispatch.h"
#include "helper_state.h"
#include "helper_state_guard.h"
#include "kelvraHelper.h"
#include "test_processor.h"

namespace {

// A vendor library of the test's own that makes any stream with the given
// channel count and records the DSP function attached to it.
vendor::DWORD fakeChannels = 0;
std::vector<vendor::DspProc> attached;

vendor::HSTREAM VENDOR_CALL fakeStreamCreateFile(vendor::BOOL, const void *, vendor::QWORD, vendor::QWORD,
                                                 vendor::DWORD) {
    return 1;
}
vendor::HSTREAM VENDOR_CALL fakeTempoCreate(vendor::DWORD, vendor::DWORD) { return 2; }
vendor::BOOL VENDOR_CALL fakeChannelGetInfo(vendor::DWORD, vendor::ChannelInfo *info) {
    info->chans = fakeChannels;
    return 1;
}
vendor::HDSP VENDOR_CALL fakeChannelSetDsp(vendor::DWORD, vendor::DspProc proc, void *, int) {
    attached.push_back(proc);
    return 3;
}
vendor::BOOL VENDOR_CALL fakeChannelFree(vendor::DWORD) { return 1; }

// The first path of the list that runs on the features, and none before it.
void expectFirstThatRuns(const BoostPath &chosen, unsigned features) {
    EXPECT_TRUE(runsOn(chosen, features)) << chosen.name << " chosen on a machine that lacks what it needs";
    for (const BoostPath *earlier = BOOST_PATHS; earlier != &chosen; ++earlier)
        EXPECT_FALSE(runsOn(*earlier, features)) << earlier->name << " runs and comes before " << chosen.name;
}

#if KELVRA_X86
// Real processors as CPUID and XGETBV describe them: the registers that
// matter, as numbers, each from the vendor's documented feature flags (named
// in the comment), never from this library's own constants.
struct Processor {
    const char *name;
    std::uint32_t highestLeaf, leaf1Ecx, leaf1Edx, leaf7Ebx;
    std::uint64_t xcr0;  // what XGETBV(0) gives where the OS allows it
    const char *path;    // the id of the path it must get
    unsigned features;   // SSE2, SSSE3, AVX2
};

// Leaf 1 EDX of Intel processors since the Pentium 4: fpu vme de pse tsc msr
// pae mce cx8 apic sep mtrr pge mca cmov pat pse36 clflush dts acpi mmx fxsr
// sse sse2 ss ht tm pbe.
constexpr std::uint32_t INTEL_EDX = 0xbfebfbff;
// Leaf 1 EDX of AMD's: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge
// mca cmov pat pse36 clflush mmx fxsr sse sse2 ht.
constexpr std::uint32_t AMD_EDX = 0x178bfbff;

const Processor PROCESSORS[] = {
    // Pentium 4 (Northwood): no SSE3 at all.
    {"Pentium 4 Northwood", 2, 0x00000000, INTEL_EDX, 0, 0, "Sse2", CPU_SSE2},
    // Phenom II (K10): ECX sse3 monitor cx16 popcnt; no SSSE3, no XSAVE.
    {"Phenom II (K10)", 5, 0x00802009, AMD_EDX, 0, 0, "Sse2", CPU_SSE2},
    // Core 2 (Conroe): ECX sse3 monitor ds_cpl vmx est tm2 ssse3 cx16 xtpr pdcm.
    {"Core 2 Duo (Conroe)", 10, 0x0000e3b9, INTEL_EDX, 0, 0, "Ssse3", CPU_SSE2 | CPU_SSSE3},
    // Core i7-2600 (Sandy Bridge): ECX sse3 pclmulqdq dtes64 monitor ds_cpl vmx
    // smx est tm2 ssse3 cx16 xtpr pdcm pcid sse4_1 sse4_2 x2apic popcnt
    // tsc_deadline aes xsave osxsave avx; AVX with the YMM state saved, but no
    // AVX2 (leaf 7 EBX empty).
    {"Core i7-2600 (Sandy Bridge)", 13, 0x1fbae3ff, INTEL_EDX, 0, 0x7, "Ssse3", CPU_SSE2 | CPU_SSSE3},
    // FX-8350 (Piledriver): ECX sse3 pclmulqdq monitor ssse3 fma cx16 sse4_1
    // sse4_2 popcnt aes xsave osxsave avx f16c; leaf 7 EBX bmi1 (bit 3) alone,
    // no AVX2.
    {"FX-8350 (Piledriver)", 13, 0x3e98320b, AMD_EDX, 0x00000008, 0x7, "Ssse3", CPU_SSE2 | CPU_SSSE3},
    // Core i7-4770 (Haswell): ECX sse3 pclmulqdq dtes64 monitor ds_cpl vmx smx
    // est tm2 ssse3 fma cx16 xtpr pdcm pcid sse4_1 sse4_2 x2apic movbe popcnt
    // tsc_deadline aes xsave osxsave avx f16c rdrand; leaf 7 EBX fsgsbase
    // tsc_adjust bmi1 hle avx2 smep bmi2 erms invpcid rtm fpcsds.
    {"Core i7-4770 (Haswell)", 13, 0x7ffaf3ff, INTEL_EDX, 0x00002fbb, 0x7, "Avx2",
     CPU_SSE2 | CPU_SSSE3 | CPU_AVX2},
    // The same Haswell under an OS that saves the XMM but not the YMM state
    // (XCR0 x87 sse).
    {"Haswell, OS without the YMM state", 13, 0x7ffaf3ff, INTEL_EDX, 0x00002fbb, 0x3, "Ssse3",
     CPU_SSE2 | CPU_SSSE3},
    // The same Haswell under an OS that has not enabled XSAVE: OSXSAVE (ECX
    // bit 27) clear, so XGETBV is an invalid instruction there.
    {"Haswell, OSXSAVE clear", 13, 0x77faf3ff, INTEL_EDX, 0x00002fbb, 0x7, "Ssse3", CPU_SSE2 | CPU_SSSE3},
    // EPYC 7003 (Zen 3): ECX sse3 pclmulqdq monitor ssse3 fma cx16 sse4_1
    // sse4_2 movbe popcnt aes xsave osxsave avx f16c rdrand; leaf 7 EBX
    // fsgsbase bmi1 avx2 smep bmi2 erms invpcid pqm pqe rdseed adx smap
    // clflushopt clwb sha; XCR0 x87 sse avx pkru.
    {"EPYC 7003 (Zen 3)", 16, 0x7ed8320b, AMD_EDX, 0x219c97a9, 0x207, "Avx2", CPU_SSE2 | CPU_SSSE3 | CPU_AVX2},
};

// A processor of the table in place of this one: CPUID answers from it, and
// XGETBV counts where it was executed.
const Processor *simulated = nullptr;
unsigned xgetbvCalls = 0;

void simulatedCpuid(std::uint32_t leaf, std::uint32_t, std::uint32_t registers[4]) {
    registers[0] = registers[1] = registers[2] = registers[3] = 0;
    if (leaf == 0) {
        registers[0] = simulated->highestLeaf;
    } else if (leaf == 1) {
        registers[2] = simulated->leaf1Ecx;
        registers[3] = simulated->leaf1Edx;
    } else if (leaf == 7) {
        registers[1] = simulated->leaf7Ebx;
    }
    EXPECT_LE(leaf, simulated->highestLeaf) << "CPUID leaf beyond the highest";
}

std::uint64_t simulatedXgetbv(std::uint32_t index) {
    ++xgetbvCalls;
    EXPECT_EQ(index, 0u);
    return simulated->xcr0;
}

constexpr CpuInstructions SIMULATED{simulatedCpuid, simulatedXgetbv};

bool isX86Path(const BoostPath &path) { return &path != &PORTABLE_BOOST_PATH; }

#endif

}  // namespace

#if KELVRA_X86
TEST(CpuDispatch, EachProcessorGetsThePathItsFeaturesAllow) {
    std::vector<std::string> chosen;
    for (const Processor &processor : PROCESSORS) {
        SCOPED_TRACE(processor.name);
        simulated = &processor;
        xgetbvCalls = 0;
        const CpuReport report = readCpuReport(SIMULATED);
        const bool osxsave = (processor.leaf1Ecx >> 27) & 1;
        EXPECT_EQ(xgetbvCalls, osxsave ? 1u : 0u) << "XGETBV is executed where CPUID allows it, and only there";
        const unsigned features = cpuFeaturesFrom(report);
        EXPECT_EQ(features & (CPU_SSE2 | CPU_SSSE3 | CPU_AVX2), processor.features);
        const BoostPath &path = chooseBoostPath(features);
        expectFirstThatRuns(path, features);
        EXPECT_STREQ(path.id, processor.path);
        chosen.push_back(path.id);
    }
    simulated = nullptr;
    // Every x86 path of the list is the choice of some processor.
    for (const BoostPath &path : BOOST_PATHS) {
        if (isX86Path(path)) {
            EXPECT_NE(std::find(chosen.begin(), chosen.end(), path.id), chosen.end())
                << path.id << " is the choice of no processor in the table";
        }
    }
}

// The edges of the decision, on the Haswell's values, each read through
// readCpuReport as a processor reporting them answers CPUID and XGETBV:
// leaf 7 is read where the highest leaf is 7 or more and only there, and
// XGETBV only where OSXSAVE says the OS has enabled it.
TEST(CpuDispatch, Avx2OnlyWithEveryBitItNeeds) {
    const Processor &haswell = PROCESSORS[5];
    ASSERT_STREQ(haswell.path, "Avx2");
    struct Edge {
        Processor processor;
        bool avx2;
    };
    const auto edge = [&](const char *name, std::uint32_t highestLeaf, std::uint32_t leaf1Ecx,
                          std::uint32_t leaf1Edx, std::uint32_t leaf7Ebx, std::uint64_t xcr0, bool avx2) {
        return Edge{{name, highestLeaf, leaf1Ecx, leaf1Edx, leaf7Ebx, xcr0, nullptr, 0}, avx2};
    };
    const Edge edges[] = {
        edge("as it is", 13, haswell.leaf1Ecx, haswell.leaf1Edx, haswell.leaf7Ebx, 0x7, true),
        edge("highest leaf exactly 7", 7, haswell.leaf1Ecx, haswell.leaf1Edx, haswell.leaf7Ebx, 0x7, true),
        edge("highest leaf 6", 6, haswell.leaf1Ecx, haswell.leaf1Edx, haswell.leaf7Ebx, 0x7, false),
        edge("AVX (ECX bit 28) clear", 13, haswell.leaf1Ecx & ~0x10000000u, haswell.leaf1Edx, haswell.leaf7Ebx, 0x7,
             false),
        edge("OSXSAVE (ECX bit 27) clear: no XGETBV", 13, haswell.leaf1Ecx & ~0x08000000u, haswell.leaf1Edx,
             haswell.leaf7Ebx, 0x7, false),
        edge("AVX2 (leaf 7 EBX bit 5) clear", 13, haswell.leaf1Ecx, haswell.leaf1Edx, haswell.leaf7Ebx & ~0x20u, 0x7,
             false),
        edge("XCR0 without the XMM state", 13, haswell.leaf1Ecx, haswell.leaf1Edx, haswell.leaf7Ebx, 0x5, false),
        edge("XCR0 state bits in its high half only", 13, haswell.leaf1Ecx, haswell.leaf1Edx, haswell.leaf7Ebx,
             0x600000000ull, false),
        edge("no SSE2 (EDX bit 26) reported", 13, haswell.leaf1Ecx, haswell.leaf1Edx & ~0x04000000u,
             haswell.leaf7Ebx, 0x7, false),
    };
    for (const Edge &e : edges) {
        SCOPED_TRACE(e.processor.name);
        simulated = &e.processor;
        xgetbvCalls = 0;
        const CpuReport report = readCpuReport(SIMULATED);
        const bool osxsave = (e.processor.leaf1Ecx >> 27) & 1;
        EXPECT_EQ(xgetbvCalls, osxsave ? 1u : 0u) << "XGETBV is executed where CPUID allows it, and only there";
        EXPECT_EQ(report.leaf7Ebx, e.processor.highestLeaf >= 7 ? e.processor.leaf7Ebx : 0u)
            << "leaf 7 is read where the highest leaf reaches it";
        const unsigned features = cpuFeaturesFrom(report);
        EXPECT_EQ((features & CPU_AVX2) != 0, e.avx2);
        expectFirstThatRuns(chooseBoostPath(features), features);
    }
    simulated = nullptr;
}

#endif

TEST(CpuDispatch, TheFirstPathThatRunsIsChosenAndTheLastRunsEverywhere) {
    EXPECT_EQ(PORTABLE_BOOST_PATH.needs, 0u);
    EXPECT_EQ(&chooseBoostPath(0), &PORTABLE_BOOST_PATH);
    for (unsigned features : {0u, BASELINE_CPU_FEATURES, ~0u}) {
        SCOPED_TRACE(testing::Message() << "features " << features);
        expectFirstThatRuns(chooseBoostPath(features), features);
    }
}

// Attach, with the library's own reading of the processor (CPUID and XGETBV,
// or AT_HWCAP), takes the path that the processor running the tests has,
// as the test run knows it from outside the library: on the machine itself
// and on each processor model that qemu emulates.
TEST(PathChoice, ThisProcessorGetsItsPath) {
    const TestProcessor processor = testProcessor();
    if (!processor.known)
        GTEST_SKIP() << "KELVRA_TEST_CPU does not say what this processor has";
    HelperStateGuard guard;
    helperState.boostPath = nullptr;
    helperProcessAttach();
    ASSERT_NE(helperState.boostPath, nullptr);
    EXPECT_STREQ(helperState.boostPath->id, expectedBoostPath(processor).id)
        << "on a processor with " << processor.names;
    std::cout << "a processor with " << processor.names << " gets the " << helperState.boostPath->name << " path\n";
}

#if KELVRA_X86
// The compiler's runtime has its own check of the processor and of the
// operating system's register saving; the two must agree.
TEST(PathChoice, DetectionAgreesWithTheCompilersRuntime) {
    __builtin_cpu_init();
    EXPECT_EQ((cpuFeatures() & CPU_SSSE3) != 0, __builtin_cpu_supports("ssse3") != 0);
    EXPECT_EQ((cpuFeatures() & CPU_AVX2) != 0, __builtin_cpu_supports("avx2") != 0);
}
#endif

#if KELVRA_ARM32
// NEON is optional on ARMv7: the kernel's hardware capabilities of real
// boards (as their /proc/cpuinfo "Features" line names the bits) decide.
TEST(CpuDispatch, NeonOnlyWhereTheKernelReportsIt) {
    struct Board {
        const char *name;
        unsigned long hwcap;
        bool neon;
    };
    const Board boards[] = {
        // half thumb fastmult vfp edsp neon vfpv3 tls vfpv4 idiva idivt vfpd32 lpae evtstrm
        {"Raspberry Pi 2 (Cortex-A7)", 0x3fb0d6, true},
        // half thumb fastmult vfp edsp thumbee neon vfpv3 tls vfpd32
        {"BeagleBone Black (Cortex-A8)", 0x8b8d6, true},
        // swp half thumb fastmult vfp edsp vfpv3 vfpv3d16 tls
        {"Tegra 2 (Cortex-A9 without NEON)", 0xe0d7, false},
        {"nothing reported", 0, false},
        {"NEON alone (bit 12)", 0x1000, true},
    };
    for (const Board &board : boards) {
        SCOPED_TRACE(board.name);
        const unsigned features = cpuFeaturesFromHwcap(board.hwcap);
        EXPECT_EQ((features & CPU_NEON) != 0, board.neon);
        expectFirstThatRuns(chooseBoostPath(features), features);
        EXPECT_EQ(&chooseBoostPath(features) == &PORTABLE_BOOST_PATH, !board.neon);
    }
}
#endif

TEST(PathChoice, LoadsAttachTheChosenPath) {
    HelperStateGuard guard;
    helperState.initialized = 1;
    helperState.api = AudioApi{fakeStreamCreateFile, fakeChannelSetDsp, fakeChannelGetInfo, fakeChannelFree,
                               fakeTempoCreate};
    for (const BoostPath &path : BOOST_PATHS) {
        SCOPED_TRACE(path.name);
        helperState.boostPath = &path;  // only attached here, never run
        attached.clear();
        fakeChannels = 1;
        EXPECT_EQ(kelvraHelper_audio_loadFile("mono.wav"), 2u);
        fakeChannels = 2;
        EXPECT_EQ(kelvraHelper_audio_loadFile("stereo.wav"), 2u);
        EXPECT_EQ(attached, (std::vector<vendor::DspProc>{path.mono, path.stereo}));
    }
}
