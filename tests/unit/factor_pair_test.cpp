// The two factors of one setting travel together: while another thread sets
// (70 %, 70 %) and (-29 %, -29 %) in turn as fast as it can, each path boosts
// long stereo buffers at every byte offset within two vectors, and no frame
// may come out with one channel at 70 % and the other at -29 %. The same run
// shows that a path reads the factors again inside a call: with settings
// changing all the time, the calls must see changes in the middle of their
// buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "boost_reference.h"
#include "kelvraHelper.h"
#include "per_boost_path.h"

namespace {

constexpr std::int32_t P = 70, Q = -29;
constexpr std::size_t FRAMES = 16384;  // 64 KiB of stereo samples
constexpr std::size_t OFFSETS = 64;     // bytes: every place within two AVX2 vectors
// Every offset at least twice; then more rounds until a call at every
// offset has seen a change, for a few seconds, or at one offset of each
// alignment modulo 4, for longer: a busy machine seldom runs the setter
// during a call (below).
constexpr int MIN_ROUNDS = 2;
constexpr std::chrono::seconds TIME_FOR_EVERY_OFFSET{5}, TIME_LIMIT{20};
// How long the setter holds each setting, in turns of an empty loop.
constexpr int HOLD_SPINS = 100;

class FactorPair : public BoostPathTest {};

}  // namespace

TEST_P(FactorPair, EveryFrameHasBothFactorsOfOneSettingAndCallsSeeNewSettings) {
    // Samples for which the two settings give different results.
    std::vector<std::int16_t> input(2 * FRAMES), atP(input.size()), atQ(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<std::int16_t>((i % 3 ? 1 : -1) * static_cast<int>(1000 + (i * 7919) % 31000));
        atP[i] = referenceBoost(input[i], referenceFactor(P));
        atQ[i] = referenceBoost(input[i], referenceFactor(Q));
    }
    std::vector<unsigned char> storage(input.size() * 2 + OFFSETS + 64);
    std::vector<std::int16_t> output(input.size());

    kelvraHelper_audio_setBoostPercentages(P, P);
    std::atomic<bool> stop{false};
    std::atomic<unsigned long> settings{0};
    std::thread setter([&] {
        // Each setting held for a moment: back to back, the writes keep the
        // word's cache line from the boosting thread, which then sees few of
        // them.
        const auto hold = [] {
            for (volatile int spin = 0; spin < HOLD_SPINS; spin = spin + 1) {
            }
        };
        while (!stop.load(std::memory_order_relaxed)) {
            kelvraHelper_audio_setBoostPercentages(Q, Q);
            hold();
            kelvraHelper_audio_setBoostPercentages(P, P);
            hold();
            settings.fetch_add(2, std::memory_order_relaxed);
        }
    });
    while (settings.load(std::memory_order_relaxed) == 0)
        std::this_thread::yield();

    std::size_t calls = 0, changesSeen = 0, mixedFrames = 0, wrongSamples = 0;
    std::vector<bool> changeAt(OFFSETS, false);
    std::size_t offsetsWithAChange = 0;
    // Whether a call at some offset of each alignment modulo 4 saw a change.
    const auto everyAlignmentSawOne = [&] {
        for (std::size_t alignment = 0; alignment < 4; ++alignment) {
            bool seen = false;
            for (std::size_t offset = alignment; offset < OFFSETS; offset += 4)
                seen = seen || changeAt[offset];
            if (!seen)
                return false;
        }
        return true;
    };
    const auto start = std::chrono::steady_clock::now();
    const auto goOn = [&] {
        const auto spent = std::chrono::steady_clock::now() - start;
        return offsetsWithAChange < OFFSETS && spent < TIME_LIMIT &&
               (spent < TIME_FOR_EVERY_OFFSET || !everyAlignmentSawOne());
    };
    for (int round = 0; round < MIN_ROUNDS || goOn(); ++round)
        for (std::size_t offset = 0; offset < OFFSETS; ++offset) {
            // A 64-byte aligned base, then the offset.
            const auto base = reinterpret_cast<std::uintptr_t>(storage.data());
            unsigned char *buffer = storage.data() + (64 - base % 64) % 64 + offset;
            std::memcpy(buffer, input.data(), input.size() * 2);
            path().stereo(1, 2, buffer, static_cast<vendor::DWORD>(input.size() * 2), nullptr);
            std::memcpy(output.data(), buffer, output.size() * 2);
            ++calls;

            // Per sample: 0 at P, 1 at Q.
            int previous = -1;
            for (std::size_t frame = 0; frame < FRAMES; ++frame) {
                int setting[2];
                for (std::size_t channel = 0; channel < 2; ++channel) {
                    const std::size_t i = 2 * frame + channel;
                    setting[channel] = output[i] == atP[i] ? 0 : output[i] == atQ[i] ? 1 : -1;
                    if (setting[channel] < 0 && ++wrongSamples == 1)
                        ADD_FAILURE() << path().name << ", offset " << offset << ": sample " << i << " ("
                                      << input[i] << ") became " << output[i] << ", which neither setting gives";
                }
                if (setting[0] < 0 || setting[1] < 0)
                    continue;
                if (setting[0] != setting[1] && ++mixedFrames == 1)
                    ADD_FAILURE() << path().name << ", offset " << offset << ": frame " << frame
                                  << " has its first channel at " << (setting[0] ? Q : P) << " % and its second at "
                                  << (setting[1] ? Q : P) << " %";
                if (previous >= 0 && setting[0] != previous) {
                    ++changesSeen;
                    if (!changeAt[offset]) {
                        changeAt[offset] = true;
                        ++offsetsWithAChange;
                    }
                }
                previous = setting[0];
            }
        }
    stop.store(true, std::memory_order_relaxed);
    setter.join();
    kelvraHelper_audio_setBoostPercentages(100, 100);

    EXPECT_EQ(wrongSamples, 0u);
    EXPECT_EQ(mixedFrames, 0u) << "frames with the factors of two settings";
    // The setter changes the factors many times during a call; a path that
    // read them once per call would show none of those changes. Whether a
    // change lands inside a call is up to the scheduler (and, in a virtual
    // machine, to the hypervisor's), so every offset is not certain to get
    // one even in many calls; each alignment of the buffer to a frame and
    // to a sample is, in its 16 offsets. That a change inside a buffer at
    // any offset applies within 8 samples, factor_freshness_test shows
    // deterministically.
    EXPECT_TRUE(everyAlignmentSawOne()) << path().name << ": a change inside a call at " << offsetsWithAChange
                                        << " of " << OFFSETS << " offsets, not at every alignment modulo 4, in "
                                        << calls << " calls";
    std::cout << path().name << ": " << calls << " calls saw " << changesSeen << " changes between frames, at "
              << offsetsWithAChange << " of " << OFFSETS << " offsets; " << settings.load() << " settings made\n";
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(FactorPair);
