// Loading files as boosted tempo streams, end to end against the stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "helper_library.h"
#include "scratch_folder.h"
#include "standin_client.h"
#include "test_audio.h"

namespace {

constexpr std::uint32_t FRAMES = 1000;

// The stand-in and the audio files in the scratch folder, made before the
// fixture loads any library.
struct LoadingFiles {
    LoadingFiles(ScratchFolder &folder, const std::vector<std::int16_t> &mono, const std::vector<std::int16_t> &stereo) {
        folder.addCore();
        folder.addAddOn();
        writeAudioFile("mono.wav", 1, mono);
        writeAudioFile("stereo.wav", 2, stereo);
        writeAudioFile("six.wav", 6, evenRamp(FRAMES, 6));
    }
};

class LoadingTest : public testing::Test {
protected:
    void SetUp() override {
        // The host loads the audio library first, then the helper: the
        // members are made in that order.
        ASSERT_TRUE(standIn.loaded());
        ASSERT_TRUE(helper.loaded());
    }

    void TearDown() override { EXPECT_EQ(standIn.conventionFaults(), 0u); }

    const std::vector<std::int16_t> mono = evenRamp(FRAMES, 1);
    const std::vector<std::int16_t> stereo = evenRamp(FRAMES, 2);
    ScratchFolder folder;
    LoadingFiles files{folder, mono, stereo};
    StandInClient standIn;
    HelperLibrary helper;
};

}  // namespace

TEST_F(LoadingTest, BeforeInitializeNothingIsLoaded) {
    EXPECT_EQ(helper.loadFile("stereo.wav"), 0u);
    EXPECT_EQ(helper.getLoadedFileChannels(), 0);
    EXPECT_TRUE(standIn.calls().empty());
}

// A file opens as a decoding stream wrapped in a tempo stream that owns it,
// with the boost for its channel count attached at priority 0: at (50, 0) a
// one-channel stream is halved throughout, a two-channel one has its second
// channel silenced.
TEST_F(LoadingTest, OneAndTwoChannelFilesCarryTheMatchingBoost) {
    struct Case {
        const char *file;
        std::uint16_t channels;
        std::vector<std::int16_t> expected;
    };
    const Case cases[] = {
        {"mono.wav", 1, scaled(mono, 1, 0.5, 0.5)},
        {"stereo.wav", 2, scaled(stereo, 2, 0.5, 0)},
    };
    helper.initialize();
    helper.setBoostPercentages(50, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t callsBefore = standIn.calls().size();
        const std::uint32_t stream = helper.loadFile(c.file);
        ASSERT_NE(stream, 0u);
        EXPECT_EQ(helper.getLoadedFileChannels(), c.channels);

        std::vector<StandInCall> calls = standIn.calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(callsBefore));
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_STREQ(calls[0].entryPoint, "BASS_StreamCreateFile");
        EXPECT_EQ(calls[0].mem, 0);
        EXPECT_STREQ(calls[0].file, c.file);
        EXPECT_EQ(calls[0].offset, 0u);
        EXPECT_EQ(calls[0].length, 0u);
        EXPECT_EQ(calls[0].flags, 0x200000u);
        EXPECT_STREQ(calls[1].entryPoint, "BASS_FX_TempoCreate");
        EXPECT_EQ(calls[1].handle, calls[0].result);
        EXPECT_EQ(calls[1].flags, 0x10000u);
        EXPECT_EQ(calls[1].result, stream);
        EXPECT_STREQ(calls[2].entryPoint, "BASS_ChannelGetInfo");
        EXPECT_EQ(calls[2].handle, stream);
        EXPECT_STREQ(calls[3].entryPoint, "BASS_ChannelSetDSP");
        EXPECT_EQ(calls[3].handle, stream);
        EXPECT_NE(calls[3].proc, nullptr);
        EXPECT_EQ(calls[3].user, nullptr);
        EXPECT_EQ(calls[3].priority, 0);

        EXPECT_EQ(standIn.play(stream, c.channels, FRAMES), c.expected);
        EXPECT_TRUE(standIn.freeStream(stream));
    }
    // The two boosts are different functions.
    const auto attached = standIn.callsTo("BASS_ChannelSetDSP");
    EXPECT_NE(attached[0].proc, attached[1].proc);
    EXPECT_EQ(standIn.liveStreams(), 0u) << "freeing the tempo stream must free its source";
}

TEST_F(LoadingTest, SixChannelFileIsFreedAndCountsZero) {
    helper.initialize();
    ASSERT_NE(helper.loadFile("stereo.wav"), 0u);
    const std::uint32_t liveBefore = standIn.liveStreams();
    EXPECT_EQ(helper.loadFile("six.wav"), 0u);
    EXPECT_EQ(helper.getLoadedFileChannels(), 0);
    EXPECT_EQ(standIn.liveStreams(), liveBefore);
    EXPECT_EQ(standIn.callsTo("BASS_ChannelFree").size(), 1u);
    EXPECT_EQ(standIn.callsTo("BASS_ChannelFree")[0].handle, standIn.callsTo("BASS_FX_TempoCreate")[1].result);
}

TEST_F(LoadingTest, FailuresBeforeTheChannelCountKeepThePreviousCount) {
    helper.initialize();
    const std::uint32_t stereoStream = helper.loadFile("stereo.wav");
    ASSERT_NE(stereoStream, 0u);
    const std::size_t callsBefore = standIn.calls().size();

    // Files the audio library cannot open: it returns 0 for each, as a C
    // library does (the stand-in reads the directories as Linux lets it).
    std::filesystem::create_directory("folder.wav");
    const char *const unopenable[] = {"missing.wav", "folder.wav", ".", "system"};
    for (const char *path : unopenable) {
        SCOPED_TRACE(path);
        EXPECT_EQ(helper.loadFile(path), 0u);
        EXPECT_EQ(helper.getLoadedFileChannels(), 2);
    }
    EXPECT_EQ(helper.loadFile(nullptr), 0u);
    EXPECT_EQ(helper.getLoadedFileChannels(), 2);
    EXPECT_EQ(standIn.calls().size(), callsBefore + std::size(unopenable)) << "a null path reached the audio library";

    // The earlier stream is untouched and still boosted.
    helper.setBoostPercentages(0, 50);
    EXPECT_EQ(standIn.play(stereoStream, 2, FRAMES), scaled(stereo, 2, 0, 0.5));
    EXPECT_EQ(standIn.liveStreams(), 2u);  // the stereo tempo stream and its source
}

// Each failing vendor call leaves no stream behind and never hands out a
// stream without its boost.
TEST_F(LoadingTest, FailingVendorCallsLeaveNothingBehind) {
    struct Case {
        const char *entryPoint;
        std::int32_t countAfter;
    };
    const Case cases[] = {
        {"BASS_StreamCreateFile", 1},  // nothing read: previous count
        {"BASS_FX_TempoCreate", 1},
        {"BASS_ChannelGetInfo", 0},    // unknown count: unsupported
        {"BASS_ChannelSetDSP", 2},     // count read, boost missing
    };
    helper.initialize();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entryPoint);
        const std::uint32_t monoStream = helper.loadFile("mono.wav");
        ASSERT_NE(monoStream, 0u);
        standIn.failEntryPoint(c.entryPoint);
        EXPECT_EQ(helper.loadFile("stereo.wav"), 0u);
        standIn.failEntryPoint(c.entryPoint, false);
        EXPECT_EQ(helper.getLoadedFileChannels(), c.countAfter);
        EXPECT_EQ(standIn.liveStreams(), 2u);  // the mono tempo stream and its source

        helper.setBoostPercentages(50, 0);
        EXPECT_EQ(standIn.play(monoStream, 1, FRAMES), scaled(mono, 1, 0.5, 0.5));
        helper.setBoostPercentages(100, 100);
        standIn.freeStream(monoStream);
    }
}

namespace {

// Fills the stack below the caller with 32-bit words of the value 2, so that
// a record the next call leaves unset there holds a plausible channel count
// (a 2) rather than whatever was left.
__attribute__((noinline)) void fillTheStackWithTwos() {
    volatile std::uint32_t words[4096];
    for (volatile std::uint32_t &word : words)
        word = 2;
}

}  // namespace

// The audio library reports success but writes nothing of the channel
// record: the count read is the library's own start value, never what the
// stack held, so that the file counts as unsupported. (Under valgrind,
// loading_test_valgrind, a read of the unset record is an error anyway.)
TEST_F(LoadingTest, AChannelRecordLeftUnwrittenCountsAsNoChannels) {
    helper.initialize();
    ASSERT_NE(helper.loadFile("mono.wav"), 0u);
    standIn.leaveChannelInfoUnwritten();
    fillTheStackWithTwos();
    EXPECT_EQ(helper.loadFile("stereo.wav"), 0u);
    standIn.leaveChannelInfoUnwritten(0);
    EXPECT_EQ(helper.getLoadedFileChannels(), 0);
    EXPECT_EQ(standIn.liveStreams(), 2u);  // the mono tempo stream and its source
    // Right after a load whose record was written, where the same place of
    // the stack still holds its count of 2 (the sanitizers' stack frames
    // keep no 2 of the fill above), with nothing called in between.
    standIn.leaveChannelInfoUnwritten(2);
    const std::uint32_t written = helper.loadFile("stereo.wav");
    const std::uint32_t unwritten = helper.loadFile("stereo.wav");
    standIn.leaveChannelInfoUnwritten(0);
    EXPECT_NE(written, 0u);
    EXPECT_EQ(unwritten, 0u);
    EXPECT_EQ(helper.getLoadedFileChannels(), 0);
    standIn.freeStream(written);
}

TEST_F(LoadingTest, StreamsLoadedInARowAllFollowEveryChange) {
    helper.initialize();
    const std::uint32_t first = helper.loadFile("stereo.wav");
    const std::uint32_t second = helper.loadFile("stereo.wav");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(first, second);
    EXPECT_EQ(standIn.dspCount(first), 1u);
    EXPECT_EQ(standIn.dspCount(second), 1u);

    // Played in halves, with the percentages changed between them.
    for (std::uint32_t stream : {first, second}) {
        helper.setBoostPercentages(50, 0);
        std::vector<std::int16_t> played = standIn.play(stream, 2, FRAMES / 2);
        helper.setBoostPercentages(0, 50);
        const std::vector<std::int16_t> rest = standIn.play(stream, 2, FRAMES / 2);
        played.insert(played.end(), rest.begin(), rest.end());

        std::vector<std::int16_t> expected = scaled(stereo, 2, 0.5, 0);
        const std::vector<std::int16_t> later = scaled(stereo, 2, 0, 0.5);
        std::copy(later.begin() + FRAMES, later.end(), expected.begin() + FRAMES);
        EXPECT_EQ(played, expected);
    }
    standIn.freeStream(first);
    standIn.freeStream(second);
    EXPECT_EQ(standIn.liveStreams(), 0u);
}
