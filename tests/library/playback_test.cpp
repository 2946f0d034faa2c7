// Percentages changed from the host's thread while the audio library's thread
// plays a stream.
#include <gtest/gtest.h>

#include <iostream>

#include <atomic>
#include <condition_variable>
#include <functional>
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

// Holds every playing stream at three points that the host decides, so that
// the settings a test expects are certain to be in force, whatever the load:
// attached after the boost, it runs at the end of each buffer. After buffer
// PIN - 1 each stream waits until the host has pinned setting A; buffer PIN
// is then boosted wholly with A, after which each waits until the host has
// pinned B; buffer PIN + 1 is wholly B; after it each waits until the host
// lets the settings flip freely again.
struct Pins {
    static constexpr std::uint32_t PIN = 10;
    std::mutex lock;
    std::condition_variable moved;
    unsigned arrived[3] = {0, 0, 0};
    unsigned phase = 0;  // 0 free, 1 A pinned, 2 B pinned, 3 free again

    struct Stream {
        Pins *pins;
        std::uint32_t buffers = 0;
    };

    static void STANDIN_STDCALL dsp(standin::DWORD, standin::DWORD, void *, standin::DWORD, void *user) {
        auto &stream = *static_cast<Stream *>(user);
        const std::uint32_t buffer = stream.buffers++;
        if (buffer + 1 < PIN || buffer > PIN + 1)
            return;
        Pins &pins = *stream.pins;
        const unsigned step = buffer + 1 - PIN;  // 0, 1, 2
        std::unique_lock<std::mutex> guard(pins.lock);
        ++pins.arrived[step];
        pins.moved.notify_all();
        pins.moved.wait(guard, [&] { return pins.phase > step; });
    }

    // Host: waits until every stream has arrived at a step, then moves on.
    void advance(unsigned step, unsigned streams, const std::function<void()> &setting) {
        std::unique_lock<std::mutex> guard(lock);
        moved.wait(guard, [&] { return arrived[step] == streams; });
        setting();
        phase = step + 1;
        moved.notify_all();
    }
};

// Many streams play at once, each on a thread of the audio library, while the
// host flips between two settings as fast as it can: every sample that comes
// out is the one or the other setting's value for its channel, never a torn
// or stale mixture. Both settings show up for certain: the host pins each
// of them for one whole buffer of every stream.
TEST(PlaybackTest, ManyStreamsFollowSettingsFlippedWhileTheyPlay) {
    constexpr std::uint32_t FRAMES = 20480, BUFFER = 128;
    constexpr unsigned STEREO_STREAMS = 6, MONO_STREAMS = 2, STREAMS = STEREO_STREAMS + MONO_STREAMS;
    ScratchFolder folder;
    folder.addCore();
    folder.addAddOn();
    const std::vector<std::int16_t> stereo = evenRamp(FRAMES, 2), mono = evenRamp(FRAMES, 1);
    writeAudioFile("stereo.wav", 2, stereo);
    writeAudioFile("mono.wav", 1, mono);
    StandInClient standIn;
    HelperLibrary helper;
    helper.initialize();

    Pins pins;
    struct Playing {
        std::uint32_t stream;
        std::uint16_t channels;
        std::vector<std::int16_t> out;
        Pins::Stream gate;
        std::uint32_t play = 0;
    };
    std::vector<Playing> playing;
    playing.reserve(STREAMS);
    for (unsigned i = 0; i < STREAMS; ++i) {
        const std::uint16_t channels = i < STEREO_STREAMS ? 2 : 1;
        const std::uint32_t stream = helper.loadFile(channels == 2 ? "stereo.wav" : "mono.wav");
        ASSERT_NE(stream, 0u);
        playing.push_back({stream, channels, std::vector<std::int16_t>(FRAMES * channels), {&pins}});
        ASSERT_NE(standIn.setDsp(stream, &Pins::dsp, &playing.back().gate, -1), 0u);
    }

    // Exact factors on even samples: A = (50 %, -100 %), B = (-50 %, 0 %).
    const double a[2] = {0.5, -1.0}, b[2] = {-0.5, 0.0};
    const auto setA = [&] { helper.setBoostPercentages(50, -100); };
    const auto setB = [&] { helper.setBoostPercentages(-50, 0); };
    setA();
    std::atomic<bool> stop{false};
    std::thread host([&] {
        const auto flipUntil = [&](const std::function<bool()> &done) {
            for (unsigned flip = 0; !done(); ++flip)
                flip % 2 ? setA() : setB();
        };
        const auto arrived = [&](unsigned step) {
            std::lock_guard<std::mutex> guard(pins.lock);
            return pins.arrived[step] == STREAMS;
        };
        flipUntil([&] { return arrived(0); });
        pins.advance(0, STREAMS, setA);
        pins.advance(1, STREAMS, setB);
        pins.advance(2, STREAMS, [] {});
        flipUntil([&] { return stop.load(); });
    });
    for (Playing &p : playing)
        p.play = standIn.startPlay(p.stream, p.out.data(), FRAMES, BUFFER);
    for (Playing &p : playing) {
        ASSERT_NE(p.play, 0u);
        EXPECT_EQ(standIn.finishPlay(p.play), FRAMES);
    }
    stop = true;
    host.join();

    std::size_t fromA = 0, fromB = 0, neither = 0, notPinned = 0;
    for (const Playing &p : playing) {
        const std::vector<std::int16_t> &input = p.channels == 2 ? stereo : mono;
        const std::size_t pinnedA = std::size_t{Pins::PIN} * BUFFER * p.channels, pinnedB = pinnedA + BUFFER * p.channels;
        for (std::size_t i = 0; i < input.size(); ++i) {
            const unsigned channel = i % p.channels;
            const auto withA = static_cast<std::int16_t>(input[i] * a[channel]);
            const auto withB = static_cast<std::int16_t>(input[i] * b[channel]);
            if (i >= pinnedA && i < pinnedB + BUFFER * p.channels) {
                const std::int16_t pinned = i < pinnedB ? withA : withB;
                if (p.out[i] != pinned && ++notPinned <= 5)
                    ADD_FAILURE() << "sample " << i << " of stream " << p.stream << ", in a buffer pinned to setting "
                                  << (i < pinnedB ? "A" : "B") << ": " << input[i] << " became " << p.out[i]
                                  << ", not " << pinned;
            }
            if (p.out[i] == withA)
                ++fromA;
            else if (p.out[i] == withB)
                ++fromB;
            else if (++neither <= 5)
                ADD_FAILURE() << "sample " << i << " of stream " << p.stream << ": " << input[i] << " became "
                              << p.out[i] << ", neither " << withA << " nor " << withB;
        }
        standIn.freeStream(p.stream);
    }
    EXPECT_EQ(neither, 0u);
    EXPECT_EQ(notPinned, 0u);
    EXPECT_GT(fromA, 0u);
    EXPECT_GT(fromB, 0u);
    std::cout << "samples from the one setting: " << fromA << ", from the other: " << fromB << "\n";
    EXPECT_EQ(standIn.conventionFaults(), 0u);
    EXPECT_EQ(standIn.liveStreams(), 0u);
}
