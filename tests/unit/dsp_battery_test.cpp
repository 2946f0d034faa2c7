// Each path's DSP functions driven the way a demanding host drives them: every
// buffer length around typical sizes (partial frames among them), many
// buffers in a row, and percentage pairs over the whole 32-bit range. Every
// output is compared with a reference model written here in integers, and
// the bytes past each buffer must stay as they were.
//
// The seed is printed; KELVRA_TEST_SEED=<seed> replays a run.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "audio/boost.h"
#include "audio/boost_paths.h"
#include "per_boost_path.h"
#include "boost_reference.h"
#include "kelvraHelper.h"
#include "test_seed.h"

namespace {

struct Pair {
    std::int32_t first, second;
};

constexpr std::size_t GUARD_BYTES = 16;

class DspBattery : public BoostPathTest {
protected:
    void TearDown() override {
        BoostPathTest::TearDown();
        if (IsSkipped())
            return;
        std::cout << "checked " << buffersTried << " buffers of " << lengthsTried.size() << " lengths with "
                  << pairsTried << " random percentage pairs\n";
    }

    std::int16_t randomSample() {
        // A tenth at the extremes, where saturation and sign flips live.
        switch (random() % 10) {
        case 0:
            return random() % 2 ? 32767 : -32768;
        default:
            return static_cast<std::int16_t>(random());
        }
    }

    Pair randomPair() {
        const std::int32_t special[] = {INT_MIN, INT_MAX, 0, 100, -100, 1, -1, 200, INT_MIN + 1, INT_MAX - 1};
        auto pick = [&]() -> std::int32_t {
            switch (random() % 4) {
            case 0:
                return special[random() % (sizeof special / sizeof special[0])];
            case 1:
                return static_cast<std::int32_t>(random() % 801) - 400;  // the range hosts actually use
            default:
                return static_cast<std::int32_t>(random());  // anywhere in 32 bits
            }
        };
        ++pairsTried;
        return {pick(), pick()};
    }

    // Runs one buffer of length bytes through the DSP with the given pair and
    // checks every sample and the guard bytes behind it.
    void checkBuffer(unsigned channels, std::size_t length, Pair pair) {
        ++buffersTried;
        lengthsTried.insert({channels, length});
        kelvraHelper_audio_setBoostPercentages(pair.first, pair.second);
        std::vector<std::int16_t> buffer((length + GUARD_BYTES) / 2 + 1);
        for (std::int16_t &sample : buffer)
            sample = randomSample();
        const std::vector<std::int16_t> before = buffer;

        dspFor(channels)(7, 9, buffer.data(), static_cast<vendor::DWORD>(length), nullptr);

        const float factors[2] = {referenceFactor(pair.first), referenceFactor(pair.second)};
        const std::size_t frameBytes = 2 * channels;
        const std::size_t boosted = length / frameBytes * channels;  // whole frames only
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            const std::int16_t expected = i < boosted ? referenceBoost(before[i], factors[i % channels]) : before[i];
            if (buffer[i] != expected) {
                ADD_FAILURE() << path().name << ", " << channels << " channel(s), " << length << " bytes, percentages " << pair.first << "/"
                              << pair.second << ": sample " << i << " of " << before[i] << " became " << buffer[i]
                              << ", expected " << expected << " (seed " << testSeed() << ")";
                return;
            }
        }
    }

    std::mt19937 random{testSeed()};
    std::set<std::pair<unsigned, std::size_t>> lengthsTried;  // by channel count
    unsigned pairsTried = 0;
    unsigned buffersTried = 0;
};

constexpr unsigned LAYOUTS[] = {1, 2};  // channels

}  // namespace

TEST_P(DspBattery, EveryLengthAroundTypicalSizes) {
    const std::size_t typicalFrames[] = {0, 64, 256, 441, 512, 1024, 4096};
    for (unsigned channels : LAYOUTS) {
        const std::size_t frameBytes = 2 * channels;
        for (std::size_t frames : typicalFrames)
            for (std::size_t length = frames * frameBytes; length < (frames + 5) * frameBytes; ++length) {
                for (int i = 0; i < 3; ++i)
                    checkBuffer(channels, length, randomPair());
                checkBuffer(channels, length, {100, 100});
            }
    }
}

TEST_P(DspBattery, RandomPercentagePairsOverTheWholeRange) {
    for (unsigned channels : LAYOUTS)
        for (int i = 0; i < 3000; ++i)
            checkBuffer(channels, 64 * 2 * channels, randomPair());
}

TEST_P(DspBattery, ManyBuffersInARowWithChangingSettings) {
    for (unsigned channels : LAYOUTS) {
        Pair pair = randomPair();
        for (int buffer = 0; buffer < 1000; ++buffer) {
            if (random() % 8 == 0)
                pair = randomPair();
            const std::size_t length = random() % (2048 * 2 * channels + 3);
            checkBuffer(channels, length, pair);
        }
    }
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(DspBattery);
