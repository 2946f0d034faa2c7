// The hosts in other languages (bindings/: C# on Mono, Python on ctypes)
// run as a user runs them, on the build's library or a release archive's:
// each boosts a stereo file that holds every sample value in each channel,
// and a mono one, through the stand-in, and every sample it writes is the
// reference arithmetic's. The host is KELVRA_HOST_COMMAND, its program and
// first arguments joined by |; unset, the test is skipped, and says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boost_reference.h"
#include "child_process.h"
#include "scratch_folder.h"
#include "test_audio.h"
#include "wav.h"

namespace {

// Every 16-bit value in each channel, the second channel running the other way.
std::vector<std::int16_t> everyValue(unsigned channels) {
    std::vector<std::int16_t> samples;
    for (int value = -32768; value <= 32767; ++value) {
        samples.push_back(static_cast<std::int16_t>(value));
        if (channels == 2)
            samples.push_back(static_cast<std::int16_t>(-1 - value));
    }
    return samples;
}

struct Case {
    const char *name;
    unsigned channels;
    std::int32_t first, second;
};

class BindingHost : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(BindingHost, WritesTheExactBoostOfEverySample) {
    const std::vector<std::string> command = commandFromEnvironment("KELVRA_HOST_COMMAND");
    if (command.empty())
        GTEST_SKIP() << "KELVRA_HOST_COMMAND names no host to run";
    const Case &c = GetParam();
    ScratchFolder folder;
    folder.addCore();
    folder.addAddOn();
    const std::vector<std::int16_t> input = everyValue(c.channels);
    writeAudioFile("in.wav", static_cast<std::uint16_t>(c.channels), input);

    std::vector<std::string> args(command.begin() + 1, command.end());
    args.insert(args.end(), {"in.wav", std::to_string(c.first), std::to_string(c.second), "out.wav"});
    const ProcessResult result = runProgram(command.front(), args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("in.wav: " + std::to_string(c.channels) + " channel"), std::string::npos) << result.out;

    WavData output;
    ASSERT_TRUE(readWav("out.wav", output));
    ASSERT_EQ(output.channels, c.channels);
    ASSERT_EQ(output.samples.size(), input.size());
    const float factors[2] = {referenceFactor(c.first), referenceFactor(c.second)};
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const std::int16_t expected = referenceBoost(input[i], factors[c.channels == 2 ? i % 2 : 0]);
        if (output.samples[i] != expected && ++wrong == 1)
            ADD_FAILURE() << "sample " << i << " (" << input[i] << ") became " << output.samples[i] << ", not "
                          << expected;
    }
    EXPECT_EQ(wrong, 0u) << "of " << input.size() << " samples";
}

INSTANTIATE_TEST_SUITE_P(Cases, BindingHost,
                         testing::Values(Case{"StereoInRange", 2, 70, -29}, Case{"StereoClipping", 2, 150, 70000},
                                         Case{"Mono", 1, -29, 100}),
                         [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
