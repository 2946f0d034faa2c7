// Which boost path the library uses: chosen once at attach from what the
// processor and the operating system support, and attached by every load.
#include <gtest/gtest.h>

#include <vector>

#include "audio/boost.h"
#include "helper_state.h"
#include "kelvraHelper.h"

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

}  // namespace

TEST(PathChoice, AttachTakesAvx2ExactlyWhereTheMachineRunsIt) {
    helperProcessAttach();
    EXPECT_EQ(helperState.boostPath, cpuRunsAvx2() ? &AVX2_BOOST_PATH : &SSE2_BOOST_PATH);
    EXPECT_EQ(&bestBoostPath(), helperState.boostPath);
    std::cout << "this machine runs the " << helperState.boostPath->name << " path\n";
}

#if defined(__GNUC__)
// The compiler's runtime has its own check of the processor and of the
// operating system's register saving; the two must agree.
TEST(PathChoice, Avx2DetectionAgreesWithTheCompilersRuntime) {
    __builtin_cpu_init();
    EXPECT_EQ(cpuRunsAvx2(), __builtin_cpu_supports("avx2") != 0);
}
#endif

TEST(PathChoice, LoadsAttachTheChosenPath) {
    const HelperState saved{helperState.initialized, helperState.bassModule, helperState.bassFxModule,
                            helperState.api, {}, {}, helperState.loadedFileChannels, helperState.boostPath};
    helperState.initialized = 1;
    helperState.api = AudioApi{fakeStreamCreateFile, fakeChannelSetDsp, fakeChannelGetInfo, fakeChannelFree,
                               fakeTempoCreate};
    for (const BoostPath *path : {&SSE2_BOOST_PATH, &AVX2_BOOST_PATH}) {
        SCOPED_TRACE(path->name);
        helperState.boostPath = path;  // only attached here, never run
        attached.clear();
        fakeChannels = 1;
        EXPECT_EQ(kelvraHelper_audio_loadFile("mono.wav"), 2u);
        fakeChannels = 2;
        EXPECT_EQ(kelvraHelper_audio_loadFile("stereo.wav"), 2u);
        EXPECT_EQ(attached, (std::vector<vendor::DspProc>{path->mono, path->stereo}));
    }
    helperState.initialized = saved.initialized;
    helperState.api = saved.api;
    helperState.loadedFileChannels = saved.loadedFileChannels;
    helperState.boostPath = saved.boostPath;
}
