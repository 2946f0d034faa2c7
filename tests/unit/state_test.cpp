// Attach and detach on the module's state record.
#include <gtest/gtest.h>

#include "audio/boost.h"
#include "dynamic_library.h"
#include "helper_state.h"
#include "scratch_folder.h"

TEST(StateTest, AttachPutsTheStartingState) {
    helperState.initialized = 1;
    helperState.bassModule = &helperState;
    helperState.bassFxModule = &helperState;
    helperState.channelBoosts.store(boostFactorsWord(-3.0f, 7.0f));
    helperProcessAttach();
    EXPECT_EQ(helperState.initialized, 0);
    EXPECT_EQ(helperState.bassModule, nullptr);
    EXPECT_EQ(helperState.bassFxModule, nullptr);
    EXPECT_EQ(helperState.channelBoosts.load(), boostFactorsWord(1.0f, 1.0f));
}

// When the process is terminating the references are left alone; when the
// library is unloaded they are given back.
TEST(StateTest, DetachReleasesOnlyWhenTheLibraryIsUnloaded) {
    ScratchFolder folder;
    folder.addCore();
    void *ours = openLibrary(CORE_LIBRARY);
    ASSERT_NE(ours, nullptr);
    helperProcessAttach();
    helperState.bassModule = openLibrary(CORE_LIBRARY);

    helperProcessDetach(true);
    closeLibrary(ours);
    EXPECT_TRUE(isLibraryLoaded(CORE_LIBRARY)) << "released while the process was terminating";

    helperProcessDetach(false);
    EXPECT_FALSE(isLibraryLoaded(CORE_LIBRARY));
    EXPECT_EQ(helperState.bassModule, nullptr);
    helperProcessDetach(false);  // nothing left to release
}

#if defined(_WIN32)
#include <windows.h>

// The module's own notification handler, linked into this program as an
// ordinary function.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved);

// What the loader passes: a non-null reserved pointer at detach means the
// process is terminating, and then nothing is released; a null one means
// the library is being unloaded. Thread notifications change nothing.
TEST(StateTest, DllMainKeepsTheReferencesWhileTheProcessTerminates) {
    ScratchFolder folder;
    folder.addCore();
    void *ours = openLibrary(CORE_LIBRARY);
    ASSERT_NE(ours, nullptr);
    ASSERT_TRUE(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
    helperState.bassModule = openLibrary(CORE_LIBRARY);

    int terminating = 1;
    EXPECT_TRUE(DllMain(nullptr, DLL_THREAD_ATTACH, nullptr));
    EXPECT_TRUE(DllMain(nullptr, DLL_THREAD_DETACH, nullptr));
    EXPECT_TRUE(DllMain(nullptr, DLL_PROCESS_DETACH, &terminating));
    closeLibrary(ours);
    EXPECT_TRUE(isLibraryLoaded(CORE_LIBRARY)) << "released while the process was terminating";

    EXPECT_TRUE(DllMain(nullptr, DLL_PROCESS_DETACH, nullptr));
    EXPECT_FALSE(isLibraryLoaded(CORE_LIBRARY));
    EXPECT_EQ(helperState.bassModule, nullptr);
}
#endif
