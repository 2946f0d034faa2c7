// Binding the vendor libraries, on the built library loaded as a host does.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "dynamic_library.h"
#include "helper_library.h"
#include "loader_spy.h"
#include "scratch_folder.h"
#include "standin_client.h"
#include "test_audio.h"

namespace {

class BindingTest : public testing::Test {
protected:
    ScratchFolder folder;

    // The next initialize binds: a stereo stream opens, with its channels.
    static void expectTheNextInitializeBinds(HelperLibrary &helper, const StandInClient &standIn) {
        helper.initialize();
        const std::uint32_t stream = helper.loadFile("stereo.wav");
        EXPECT_NE(stream, 0u);
        EXPECT_EQ(helper.getLoadedFileChannels(), 2);
        standIn.freeStream(stream);
    }
};

}  // namespace

TEST_F(BindingTest, BothChannelsStartAtFullScaleAfterEveryLoad) {
    folder.addCore();
    folder.addAddOn();
    const std::vector<std::int16_t> extremes{32767, -32768, -32768, 32767, 1, -1, 0, 12345};
    writeAudioFile("extremes.wav", 2, extremes);
    StandInClient standIn;
    {
        HelperLibrary previous;
        previous.setBoostPercentages(50, 50);
    }
    HelperLibrary helper;
    ASSERT_TRUE(helper.loaded());
    helper.initialize();
    const std::uint32_t stream = helper.loadFile("extremes.wav");
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(standIn.play(stream, 2, 4), extremes);
    standIn.freeStream(stream);
}

TEST_F(BindingTest, SecondInitializeChangesNothing) {
    folder.addCore();
    folder.addAddOn();
    const std::vector<std::int16_t> samples = evenRamp(64, 2);
    writeAudioFile("stereo.wav", 2, samples);
    {
        StandInClient standIn;
        HelperLibrary helper;
        helper.initialize();
        const std::uint32_t first = helper.loadFile("stereo.wav");
        ASSERT_NE(first, 0u);
        EXPECT_EQ(standIn.addOnLoads(), 1u);
        const std::size_t callsBefore = standIn.calls().size();
        // Released and loaded again, the add-on (which only the helper
        // holds) would be unloaded under the live stream and loaded anew.
        helper.initialize();
        EXPECT_EQ(standIn.calls().size(), callsBefore);
        EXPECT_EQ(standIn.addOnLoads(), 1u) << "the second initialize loaded the add-on again";

        helper.setBoostPercentages(50, 0);
        const std::uint32_t second = helper.loadFile("stereo.wav");
        ASSERT_NE(second, 0u);
        EXPECT_EQ(standIn.play(first, 2, 64), scaled(samples, 2, 0.5, 0));
        EXPECT_EQ(standIn.play(second, 2, 64), scaled(samples, 2, 0.5, 0));
        standIn.freeStream(first);
        standIn.freeStream(second);
    }
    // One reference each, given back at unload.
    EXPECT_FALSE(isLibraryLoaded(CORE_LIBRARY));
    EXPECT_FALSE(isLibraryLoaded(ADD_ON_LIBRARY));
}

TEST_F(BindingTest, MissingAddOnLeavesTheModuleUnboundUntilItIsThere) {
    folder.addCore();
    writeAudioFile("stereo.wav", 2, evenRamp(16, 2));
    StandInClient standIn;
    HelperLibrary helper;
    helper.initialize();
    EXPECT_EQ(helper.loadFile("stereo.wav"), 0u);
    EXPECT_TRUE(standIn.calls().empty()) << "an unbound module called the audio library";

    folder.addAddOn();
    expectTheNextInitializeBinds(helper, standIn);
}

// A wrong vendor library put right while the host runs, as the packaged
// README tells: the failed bind keeps the wrong library loaded until the
// next kelvraHelper_initialize, so that on Windows it cannot be replaced in
// place (and on Linux must not be: rewriting a loaded library rewrites it
// under the process); renamed away, with the right one copied in its place,
// the next call binds.
TEST_F(BindingTest, AWrongLibraryIsPutRightByRenamingItAwayThenCopying) {
    folder.addCore();
    folder.addAddOn("BASS_FX_TempoCreate");
    writeAudioFile("stereo.wav", 2, evenRamp(16, 2));
    StandInClient standIn;
    HelperLibrary helper;
    helper.initialize();
    EXPECT_EQ(helper.loadFile("stereo.wav"), 0u);
    EXPECT_TRUE(isLibraryLoaded(ADD_ON_LIBRARY)) << "the failed bind gave the wrong library back";

    const std::string right = ScratchFolder::builtStandIn(ADD_ON_LIBRARY), fresh = std::string(ADD_ON_LIBRARY) + ".new";
    std::filesystem::copy_file(right, fresh);
#if defined(_WIN32)
    // With the errors the packaged README names.
    EXPECT_FALSE(CopyFileA(fresh.c_str(), ADD_ON_LIBRARY, FALSE)) << "a loaded DLL was copied over";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileExA(fresh.c_str(), ADD_ON_LIBRARY, MOVEFILE_REPLACE_EXISTING))
        << "a loaded DLL was replaced in place";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
#endif
    std::filesystem::rename(ADD_ON_LIBRARY, std::string(ADD_ON_LIBRARY) + ".wrong");
    std::filesystem::rename(fresh, ADD_ON_LIBRARY);
    expectTheNextInitializeBinds(helper, standIn);
}

// Each of the five entry points missing in turn from the library that
// should have it: the module stays unbound, however often it tries, and
// binds once the full library is there.
TEST(BindingEntryPoints, EachMissingEntryPointLeavesTheModuleUnbound) {
    struct Missing {
        const char *entryPoint;
        bool inAddOn;
    };
    const Missing table[] = {{"BASS_StreamCreateFile", false}, {"BASS_ChannelSetDSP", false},
                             {"BASS_ChannelGetInfo", false},   {"BASS_ChannelFree", false},
                             {"BASS_FX_TempoCreate", true}};
    for (const Missing &missing : table) {
        SCOPED_TRACE(missing.entryPoint);
        // A module that binds anyway calls a null entry point and crashes;
        // this line says which one was missing.
        std::cout << "without " << missing.entryPoint << std::endl;
        ScratchFolder folder;
        folder.addCore(missing.inAddOn ? nullptr : missing.entryPoint);
        folder.addAddOn(missing.inAddOn ? missing.entryPoint : nullptr);
        writeAudioFile("stereo.wav", 2, evenRamp(16, 2));
        {
            StandInClient standIn;
            HelperLibrary helper;
            helper.initialize();
            helper.initialize();
            EXPECT_EQ(helper.loadFile("stereo.wav"), 0u);
            EXPECT_EQ(helper.getLoadedFileChannels(), 0);
            EXPECT_TRUE(standIn.calls().empty()) << "an unbound module called the audio library";
        }
        // The full libraries in place, a new initialize binds.
        folder.addCore();
        folder.addAddOn();
        StandInClient standIn;
        HelperLibrary helper;
        helper.initialize();
        const std::uint32_t stream = helper.loadFile("stereo.wav");
        EXPECT_NE(stream, 0u);
        standIn.freeStream(stream);
    }
}

// Whatever the attempts before, unloading the helper leaves neither vendor
// library loaded when nothing else holds them.
TEST_F(BindingTest, UnloadReleasesEverythingAfterAnyAttempts) {
    struct Scenario {
        const char *name;
        std::function<void(ScratchFolder &, HelperLibrary &)> arrange;
    };
    const Scenario scenarios[] = {
        {"nothing present", [](ScratchFolder &, HelperLibrary &h) { h.initialize(); }},
        {"bound, initialized twice",
         [](ScratchFolder &f, HelperLibrary &h) {
             f.addCore();
             f.addAddOn();
             h.initialize();
             h.initialize();
         }},
        {"add-on missing, retried",
         [](ScratchFolder &f, HelperLibrary &h) {
             f.addCore();
             h.initialize();
             h.initialize();
         }},
        {"add-on missing, then there",
         [](ScratchFolder &f, HelperLibrary &h) {
             f.addCore();
             h.initialize();
             h.initialize();
             f.addAddOn();
             h.initialize();
         }},
        {"entry point missing, retried",
         [](ScratchFolder &f, HelperLibrary &h) {
             f.addCore("BASS_ChannelFree");
             f.addAddOn();
             h.initialize();
             h.initialize();
         }},
        // The retry gives both back, then fails at the core: nothing of the
        // add-on may be given back again at unload (under valgrind,
        // binding_test_valgrind, a second release reads a library's freed
        // record).
        {"entry point missing, retried with the core gone",
         [](ScratchFolder &f, HelperLibrary &h) {
             f.addCore("BASS_ChannelFree");
             f.addAddOn();
             h.initialize();
             std::filesystem::rename(CORE_LIBRARY, std::string(CORE_LIBRARY) + ".away");
             h.initialize();
         }},
    };
    for (const Scenario &scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        ScratchFolder own;
#if defined(KELVRA_LOADER_SPY)
        const int strayBefore = strayLibraryReleases();
#endif
        HelperLibrary helper;
        ASSERT_TRUE(helper.loaded());
        scenario.arrange(own, helper);
        helper.unload();
        EXPECT_FALSE(isLibraryLoaded(CORE_LIBRARY));
        EXPECT_FALSE(isLibraryLoaded(ADD_ON_LIBRARY));
#if defined(KELVRA_LOADER_SPY)
        EXPECT_EQ(strayLibraryReleases(), strayBefore) << "a library given back more often than it was loaded";
#endif
    }
}

// The same retry, with the host holding the add-on itself by the time the
// helper is unloaded: a second release of the add-on by the helper would
// give back the host's reference (on Windows the host's load has the freed
// one's handle, the module's base address), and the add-on would go while
// the host still uses it. On Linux the loader spy counts the release.
TEST_F(BindingTest, ARetryWithTheCoreGoneLeavesTheHostsReferences) {
    folder.addCore("BASS_ChannelFree");
    folder.addAddOn();
    HelperLibrary helper;
    ASSERT_TRUE(helper.loaded());
    helper.initialize();
    const std::string away = std::string(CORE_LIBRARY) + ".away";
    std::filesystem::rename(CORE_LIBRARY, away);
    helper.initialize();
    // The host loads both itself after the retry, the core first (a
    // Windows DLL's imports are not looked for where it is).
    std::filesystem::rename(away, CORE_LIBRARY);
    void *const hostsCore = openLibrary(folder.path(CORE_LIBRARY));
    void *const hostsAddOn = openLibrary(folder.path(ADD_ON_LIBRARY));
    ASSERT_NE(hostsCore, nullptr);
    ASSERT_NE(hostsAddOn, nullptr);
#if defined(KELVRA_LOADER_SPY)
    const int strayBefore = strayLibraryReleases();
#endif
    helper.unload();
#if defined(KELVRA_LOADER_SPY)
    EXPECT_EQ(strayLibraryReleases(), strayBefore) << "unloading the helper gave the add-on back a second time";
#endif
    const bool kept = isLibraryLoaded(ADD_ON_LIBRARY);
    EXPECT_TRUE(kept) << "unloading the helper gave back the host's reference to the add-on";
    if (kept)
        closeLibrary(hostsAddOn);
    closeLibrary(hostsCore);
    EXPECT_FALSE(isLibraryLoaded(ADD_ON_LIBRARY));
    EXPECT_FALSE(isLibraryLoaded(CORE_LIBRARY));
}
