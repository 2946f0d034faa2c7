// Which boost path the library uses: chosen once at attach from what the
// processor and the operating system report, and attached by every load.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <vector>

#include "audio/boost_paths.h"
#include "audio/cpu_dispatch.h"
#include "helper_state.h"
#include "helper_state_guard.h"
#include "kelvraHelper.h"

#if KELVRA_ARM32
#include <sys/auxv.h>
#endif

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
using namespace cpuid;

// A machine with AVX2 whose operating system saves the AVX state.
constexpr CpuReport AVX2_MACHINE{0xD, LEAF1_ECX_OSXSAVE | LEAF1_ECX_AVX | (1u << 0) | (1u << 19), LEAF7_EBX_AVX2 | 1u,
                                 XCR0_SSE_STATE | XCR0_AVX_STATE | 1u};

struct Machine {
    const char *name;
    CpuReport report;
    bool avx2;
};

CpuReport with(CpuReport report, std::uint32_t highestLeaf) {
    report.highestLeaf = highestLeaf;
    return report;
}
CpuReport withoutLeaf1(CpuReport report, std::uint32_t bits) {
    report.leaf1Ecx &= ~bits;
    return report;
}
CpuReport withoutLeaf7(CpuReport report, std::uint32_t bits) {
    report.leaf7Ebx &= ~bits;
    return report;
}
CpuReport withXcr0(CpuReport report, std::uint64_t xcr0) {
    report.xcr0 = xcr0;
    return report;
}

const Machine MACHINES[] = {
    {"AVX2, OSXSAVE, XMM and YMM state saved", AVX2_MACHINE, true},
    {"nothing reported", CpuReport{}, false},
    {"no AVX", withoutLeaf1(AVX2_MACHINE, LEAF1_ECX_AVX), false},
    {"AVX without OSXSAVE", withoutLeaf1(AVX2_MACHINE, LEAF1_ECX_OSXSAVE), false},
    {"XCR0 without the YMM state", withXcr0(AVX2_MACHINE, XCR0_SSE_STATE | 1u), false},
    {"XCR0 without the XMM state", withXcr0(AVX2_MACHINE, XCR0_AVX_STATE | 1u), false},
    {"XCR0 empty", withXcr0(AVX2_MACHINE, 0), false},
    {"highest leaf 6", with(AVX2_MACHINE, 6), false},
    {"highest leaf 1", with(AVX2_MACHINE, 1), false},
    {"highest leaf exactly 7", with(AVX2_MACHINE, 7), true},
    {"no AVX2 bit in leaf 7", withoutLeaf7(AVX2_MACHINE, LEAF7_EBX_AVX2), false},
    {"AVX2 bit alone, nothing else", CpuReport{7, 0, LEAF7_EBX_AVX2, 0}, false},
    {"XCR0 state bits in its high half only", withXcr0(AVX2_MACHINE, std::uint64_t{0x6} << 32), false},
};

#endif

}  // namespace

#if KELVRA_X86
TEST(CpuDispatch, Avx2OnlyWhereTheProcessorHasItAndTheSystemSavesItsState) {
    for (const Machine &machine : MACHINES) {
        SCOPED_TRACE(machine.name);
        const unsigned features = cpuFeaturesFrom(machine.report);
        EXPECT_EQ((features & CPU_AVX2) != 0, machine.avx2);
        EXPECT_NE(features & CPU_SSE2, 0u) << "SSE2 is the build's baseline";
        // The choice at attach follows the features: a path that needs what
        // the machine lacks is never taken.
        expectFirstThatRuns(chooseBoostPath(features), features);
        for (const BoostPath &path : BOOST_PATHS) {
            if (!machine.avx2 && (path.needs & CPU_AVX2)) {
                EXPECT_FALSE(runsOn(path, features)) << path.name;
            }
        }
    }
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

TEST(PathChoice, AttachChoosesFromWhatThisMachineReports) {
    HelperStateGuard guard;
    helperState.boostPath = nullptr;
    helperProcessAttach();
#if KELVRA_X86
    EXPECT_EQ(helperState.boostPath, &chooseBoostPath(cpuFeaturesFrom(readCpuReport())));
#elif KELVRA_ARM32
    EXPECT_EQ(helperState.boostPath, &chooseBoostPath(cpuFeaturesFromHwcap(getauxval(AT_HWCAP))));
#else
    EXPECT_EQ(helperState.boostPath, &chooseBoostPath(BASELINE_CPU_FEATURES));
#endif
    std::cout << "this machine runs the " << helperState.boostPath->name << " path\n";
}

#if KELVRA_X86
// The compiler's runtime has its own check of the processor and of the
// operating system's register saving; the two must agree.
TEST(PathChoice, Avx2DetectionAgreesWithTheCompilersRuntime) {
    __builtin_cpu_init();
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
