// The helper loaded and unloaded hundreds of times in one process, as a host
// that opens and closes it per session would: bound and unbound in turn, with
// streams made, played and freed while it is loaded. Nothing may stay loaded
// behind it, and nothing may leak (the sanitizer and valgrind runs check
// that part).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>

#include "dynamic_library.h"
#include "helper_library.h"
#include "scratch_folder.h"
#include "standin_client.h"
#include "test_audio.h"

namespace {

constexpr int CYCLES = 300;
constexpr std::uint32_t FRAMES = 512;

enum class Arrangement { Bound, AddOnMissing, CoreLacking };

}  // namespace

TEST(CycleTest, LoadAndUnloadLeaveNothingBehind) {
    ScratchFolder folder;
    const std::vector<std::int16_t> samples = evenRamp(FRAMES, 2);
    writeAudioFile("stereo.wav", 2, samples);

    int bound = 0;
    for (int cycle = 0; cycle < CYCLES; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        const auto arrangement = static_cast<Arrangement>(cycle % 3);
        std::filesystem::remove(ADD_ON_LIBRARY);
        if (arrangement == Arrangement::CoreLacking)
            folder.addCore("BASS_ChannelFree");
        else
            folder.addCore();
        if (arrangement != Arrangement::AddOnMissing)
            folder.addAddOn();

        {
            StandInClient standIn;
            ASSERT_TRUE(standIn.loaded());
            HelperLibrary helper;
            ASSERT_TRUE(helper.loaded());
            EXPECT_EQ(helper.getLoadedFileChannels(), 0) << "state carried over from the last cycle";
            helper.initialize();
            helper.setBoostPercentages(50, 0);
            const std::uint32_t stream = helper.loadFile("stereo.wav");
            if (arrangement == Arrangement::Bound) {
                ++bound;
                ASSERT_NE(stream, 0u);
                EXPECT_EQ(standIn.play(stream, 2, FRAMES), scaled(samples, 2, 0.5, 0));
                standIn.freeStream(stream);
            } else {
                EXPECT_EQ(stream, 0u);
            }
            EXPECT_EQ(standIn.liveStreams(), 0u);
            helper.unload();
            EXPECT_FALSE(isLibraryLoaded(ADD_ON_LIBRARY)) << "the helper left the add-on loaded";
        }
        EXPECT_FALSE(isLibraryLoaded(CORE_LIBRARY)) << "the helper left a reference to the core library";
        EXPECT_FALSE(isLibraryLoaded(HelperLibrary::file())) << "the helper itself stayed loaded";
        if (HasFailure())
            break;
    }
    std::cout << CYCLES << " load/unload cycles, " << bound << " of them bound\n";
}
