// Tests that run once for every boost path of the library, each path called
// directly. A path the machine cannot run is skipped, and says so; where the
// test run knows the processor (test_processor.h), the library's detection
// must agree with it, or the test fails rather than skip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/boost_paths.h"
#include "kelvraHelper.h"
#include "test_processor.h"

inline bool machineRuns(const BoostPath &path) { return runsOn(path, cpuFeatures()); }

inline std::vector<const BoostPath *> everyBoostPath() {
    std::vector<const BoostPath *> paths;
    for (const BoostPath &path : BOOST_PATHS)
        paths.push_back(&path);
    return paths;
}

inline std::string boostPathName(const testing::TestParamInfo<const BoostPath *> &info) { return info.param->id; }

class BoostPathTest : public testing::TestWithParam<const BoostPath *> {
protected:
    void SetUp() override {
        const bool runs = machineRuns(path());
        const TestProcessor processor = testProcessor();
        if (processor.known && runs != runsOn(path(), processor.features))
            FAIL() << "the library finds that this machine " << (runs ? "runs" : "cannot run") << " the "
                   << path().name << " path, but the processor that runs the tests (" << processor.names
                   << ") " << (runs ? "lacks what it needs" : "has what it needs");
        if (!runs)
            GTEST_SKIP() << "this processor or its operating system lacks what the " << path().name
                         << " path needs: it cannot run here";
    }
    void TearDown() override { kelvraHelper_audio_setBoostPercentages(100, 100); }

public:
    const BoostPath &path() const { return *GetParam(); }
    vendor::DspProc dspFor(unsigned channels) const { return channels == 1 ? path().mono : path().stereo; }

    // Runs the path's DSP for the channel count over the samples in place.
    void boost(unsigned channels, std::vector<std::int16_t> &samples) const {
        dspFor(channels)(1, 2, samples.data(), static_cast<vendor::DWORD>(samples.size() * 2), nullptr);
    }
};

#define INSTANTIATE_FOR_EVERY_BOOST_PATH(suite) \
    INSTANTIATE_TEST_SUITE_P(Paths, suite, testing::ValuesIn(everyBoostPath()), boostPathName)
