// Percentages changed from the host's thread while the audio library's thread
// plays a stream.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "helper_library.h"
#include "scratch_folder.h"
#include "standin_client.h"
#include "test_audio.h"

namespace {

constexpr std::uint32_t BUFFER_FRAMES = 64;
constexpr std::uint32_t BUFFERS = 8;
constexpr std::uint32_t PAUSE_AFTER = 3;  // buffers played before the change

// A DSP function of the test's own, attached after the boost: after a given
// number of buffers it holds the audio thread until the host has changed the
// percentages, so that the change lands exactly between two buffers.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    std::uint32_t buffers = 0;
    bool paused = false;
    bool released = false;
    std::thread::id audioThread;

    static void STANDIN_STDCALL dsp(standin::DWORD, standin::DWORD, void *, standin::DWORD, void *user) {
        auto &gate = *static_cast<Gate *>(user);
        std::unique_lock<std::mutex> guard(gate.lock);
        gate.audioThread = std::this_thread::get_id();
        if (++gate.buffers == PAUSE_AFTER) {
            gate.paused = true;
            gate.changed.notify_all();
            gate.changed.wait(guard, [&] { return gate.released; });
        }
    }
};

}  // namespace

TEST(PlaybackTest, ChangeWhilePlayingActsFromTheNextFrameAndOnLaterStreams) {
    ScratchFolder folder;
    folder.addCore();
    folder.addAddOn();
    const std::vector<std::int16_t> samples = evenRamp(BUFFER_FRAMES * BUFFERS, 2);
    writeAudioFile("stereo.wav", 2, samples);
    StandInClient standIn;
    HelperLibrary helper;
    helper.initialize();
    helper.setBoostPercentages(100, 100);
    const std::uint32_t stream = helper.loadFile("stereo.wav");
    ASSERT_NE(stream, 0u);

    Gate gate;
    ASSERT_NE(standIn.setDsp(stream, &Gate::dsp, &gate, -1), 0u);
    std::vector<std::int16_t> played(samples.size());
    const std::uint32_t play = standIn.startPlay(stream, played.data(), BUFFER_FRAMES * BUFFERS, BUFFER_FRAMES);
    ASSERT_NE(play, 0u);
    {
        std::unique_lock<std::mutex> guard(gate.lock);
        gate.changed.wait(guard, [&] { return gate.paused; });
        EXPECT_NE(gate.audioThread, std::this_thread::get_id());
        helper.setBoostPercentages(100, 0);
        gate.released = true;
        gate.changed.notify_all();
    }
    EXPECT_EQ(standIn.finishPlay(play), BUFFER_FRAMES * BUFFERS);

    const std::size_t switchAt = 2u * BUFFER_FRAMES * PAUSE_AFTER;
    std::vector<std::int16_t> expected = scaled(samples, 2, 1, 0);
    std::copy(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(switchAt), expected.begin());
    EXPECT_EQ(played, expected);

    const std::uint32_t later = helper.loadFile("stereo.wav");
    ASSERT_NE(later, 0u);
    EXPECT_EQ(standIn.play(later, 2, BUFFER_FRAMES * BUFFERS), scaled(samples, 2, 1, 0));
    EXPECT_EQ(standIn.conventionFaults(), 0u);
    standIn.freeStream(stream);
    standIn.freeStream(later);
}
