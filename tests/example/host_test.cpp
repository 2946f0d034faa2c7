// The example host run as a user runs it: its report, the file it writes,
// and one clear error line with a non-zero exit for each kind of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "dynamic_library.h"
#include "helper_library.h"
#include "scratch_folder.h"
#include "test_audio.h"

namespace {

#if defined(_WIN32)
// The suffix is part of the name because the path is used as it stands, both to start the host and
// to copy its file into an app folder.
const char *const HOST_PROGRAM = "kelvraHelper_host_example.exe";
#else
const char *const HOST_PROGRAM = "kelvraHelper_host_example";
#endif

// The stereo test expects the literal text "3000 frames" in the report, so a change here must be
// made there too.
constexpr std::size_t FRAMES = 3000;

// The program is found beside the test executable, while the file names in the arguments are
// relative to the working folder.
ProcessResult runHost(const std::vector<std::string> &args) {
    return runProgram(executableFolder() + "/" + HOST_PROGRAM, args);
}

// Samples are interleaved, so channel 1 of a stereo file is samples 1, 3, 5 and so on. The step is
// the channel count, which must not be 0 or the loop would never advance.
std::vector<std::int16_t> channelOf(const WavData &wav, std::size_t channel) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = channel; i < wav.samples.size(); i += wav.channels)
        samples.push_back(wav.samples[i]);
    return samples;
}

// Works in int because the magnitude of -32768 is 32768, one more than a 16-bit sample can hold.
// No samples give a peak of 0.
int peakOf(const std::vector<std::int16_t> &samples) {
    int peak = 0;
    for (std::int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

// Channels count from 1 here but from 0 in channelOf, so reportLine(2, 0, 900, 0) gives "channel 2
// at 0 %: peak 900 before, 0 after" and a newline.
std::string reportLine(int channel, int percentage, int before, int after) {
    return "channel " + std::to_string(channel) + " at " + std::to_string(percentage) + " %: peak " +
           std::to_string(before) + " before, " + std::to_string(after) + " after\n";
}

// The host run in a scratch folder whose system/ holds both libraries.
class ExampleHost : public testing::Test {
protected:
    ScratchFolder folder;
    void SetUp() override {
        folder.addCore();
        folder.addAddOn();
    }
};

}  // namespace

TEST_F(ExampleHost, BoostsAndSilencesTheChannelsOfAStereoFile) {
    const std::vector<std::int16_t> input = evenRamp(FRAMES, 2);
    writeAudioFile("in.wav", 2, input);

    const ProcessResult result = runHost({"in.wav", "50", "0", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("in.wav: 2 channels, 44100 Hz, 3000 frames"), std::string::npos) << result.out;

    WavData output;
    ASSERT_TRUE(readWav("out.wav", output));
    // Fatal, because channelOf below steps by this count.
    ASSERT_EQ(output.channels, 2);
    EXPECT_EQ(output.samples, scaled(input, 2, 0.5, 0.0));
    // Comparing with a vector of FRAMES zeros checks the length as well as the silence.
    EXPECT_EQ(channelOf(output, 1), std::vector<std::int16_t>(FRAMES, 0));

    // Wraps the input so that channelOf can split it; the two members set here are all that it
    // reads.
    WavData original;
    original.channels = 2;
    original.samples = input;
    const int firstBefore = peakOf(channelOf(original, 0)), secondBefore = peakOf(channelOf(original, 1));
    EXPECT_NE(result.out.find(reportLine(1, 50, firstBefore, peakOf(channelOf(output, 0)))), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(reportLine(2, 0, secondBefore, 0)), std::string::npos) << result.out;
    // Guards against an empty success: a silent first channel would let the peak comparison above
    // hold with 0 on both sides.
    EXPECT_GT(peakOf(channelOf(output, 0)), 0);
}

// A negative percentage inverts the wave, so 100 becomes -50. The second percentage, 7, must still
// be given but has no channel to act on in a mono file.
TEST_F(ExampleHost, BoostsAMonoFile) {
    const std::vector<std::int16_t> input = evenRamp(FRAMES, 1);
    writeAudioFile("in.wav", 1, input);

    const ProcessResult result = runHost({"in.wav", "-50", "7", "out.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The comma after "channel" makes the match fail on the plural.
    EXPECT_NE(result.out.find("in.wav: 1 channel, 44100 Hz"), std::string::npos) << result.out;
    WavData output;
    ASSERT_TRUE(readWav("out.wav", output));
    EXPECT_EQ(output.samples, scaled(input, 1, -0.5, 0.0));
}

// Where a host finds "system/": beside its own executable first, then from
// the working folder (the tests above run the host from build/bin, which
// has no "system/", in a working folder that has one). The host and its
// library copied into an app folder, run from a working folder elsewhere.
class ExampleHostInItsOwnFolder : public testing::Test {
protected:
    // Declared first because the initialisers of app and stereo call it, and members are built in
    // order of declaration.
    ScratchFolder folder;
    const std::filesystem::path app = folder.path("app");
    const std::string stereo = folder.path("stereo.wav");
    const std::vector<std::int16_t> input = evenRamp(FRAMES, 2);

    void SetUp() override {
        writeAudioFile(stereo, 2, input);
        // Also creates app itself, which the copies below need. The system folder stays empty
        // until a test calls standInTo.
        std::filesystem::create_directories(app / "system");
        for (const std::filesystem::path file : {executableFolder() + "/" + HOST_PROGRAM, HelperLibrary::file()})
            std::filesystem::copy_file(file, app / file.filename());
    }
    // The system folder must already exist, since copy_file creates none. The core library comes
    // from "full" whatever addOnFolder is; only the add-on varies.
    void standInTo(const std::filesystem::path &system, const char *addOnFolder) const {
        const std::filesystem::path standIns = std::filesystem::path(executableFolder()) / "standin";
        std::filesystem::copy_file(standIns / "full" / std::filesystem::path(CORE_LIBRARY).filename(),
                                   system / std::filesystem::path(CORE_LIBRARY).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(standIns / addOnFolder / std::filesystem::path(ADD_ON_LIBRARY).filename(),
                                   system / std::filesystem::path(ADD_ON_LIBRARY).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ProcessResult run() const { return runProgram((app / HOST_PROGRAM).string(), {stereo, "50", "0", "out.wav"}); }
    // The host ran, bound, and wrote the input boosted.
    void expectTheInputBoosted() const {
        // A failed ASSERT leaves only this function, not the test that called it, so the tests
        // call it as their last step.
        const ProcessResult result = run();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        WavData output;
        ASSERT_TRUE(readWav("out.wav", output));
        EXPECT_EQ(output.samples, scaled(input, 2, 0.5, 0.0));
    }
};

TEST_F(ExampleHostInItsOwnFolder, BindsTheLibrariesBesideItsExecutableFromAnotherWorkingFolder) {
    standInTo(app / "system", "full");
    expectTheInputBoosted();
}

TEST_F(ExampleHostInItsOwnFolder, PrefersTheLibrariesBesideItsExecutableToTheWorkingFolders) {
    // Beside the program whole libraries, in the working folder an add-on
    // without its entry point, which would leave the helper unbound: the
    // program's folder is looked in first.
    standInTo(app / "system", "full");
    // Needed before standInTo can copy into it.
    std::filesystem::create_directories("system");
    standInTo("system", "lacking-BASS_FX_TempoCreate");
    expectTheInputBoosted();
}

// Relies on SetUp leaving app/system empty.
TEST_F(ExampleHostInItsOwnFolder, FindsNoAudioLibraryWhereNeitherFolderHasOne) {
    const ProcessResult result = run();
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("error: cannot load the audio library"), std::string::npos) << result.err;
}

// The error is held without its "error: " prefix and final newline, which the test adds. With
// withAddOn false, only the core library is put in place.
struct BadInput {
    const char *name;
    std::vector<std::string> args;
    bool withAddOn;
    const char *error;
};

class ExampleHostBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(ExampleHostBadInput, GetsOneErrorLineAndAFailingExit) {
    const BadInput &bad = GetParam();
    ScratchFolder folder;
    folder.addCore();
    if (bad.withAddOn)
        folder.addAddOn();
    // Every case gets all three files, so none.wav is the one input that does not exist.
    writeAudioFile("stereo.wav", 2, evenRamp(FRAMES, 2));
    writeAudioFile("six.wav", 6, evenRamp(FRAMES, 6));
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the host starts.
    std::ofstream("text.wav") << "not a wave file\n";

    const ProcessResult result = runHost(bad.args);
    EXPECT_NE(result.exitCode, 0);
    // Compares the whole error output, so a second line or a different wording fails.
    EXPECT_EQ(result.err, std::string("error: ") + bad.error + "\n");
    EXPECT_EQ(result.out, "");
    // Opening for reading fails if the file does not exist, which shows that a refused run left no
    // output behind.
    EXPECT_FALSE(std::ifstream("out.wav").good());
}

// 2147483648 is one more than the largest 32-bit signed value, 2147483647. The names become part
// of the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExampleHostBadInput,
    testing::Values(
        BadInput{"MissingFile", {"none.wav", "100", "100", "out.wav"}, true,
                 "cannot read 'none.wav' as a 16-bit PCM WAV file"},
        BadInput{"UnreadableFile", {"text.wav", "100", "100", "out.wav"}, true,
                 "cannot read 'text.wav' as a 16-bit PCM WAV file"},
        BadInput{"SixChannels", {"six.wav", "100", "100", "out.wav"}, true,
                 "'six.wav' has 6 channels; only mono and stereo files are supported"},
        BadInput{"FractionalPercentage", {"stereo.wav", "12.5", "100", "out.wav"}, true,
                 "percentage '12.5' is not a whole number in the 32-bit range"},
        BadInput{"WordForPercentage", {"stereo.wav", "100", "loud", "out.wav"}, true,
                 "percentage 'loud' is not a whole number in the 32-bit range"},
        BadInput{"PercentageBeyond32Bits", {"stereo.wav", "2147483648", "100", "out.wav"}, true,
                 "percentage '2147483648' is not a whole number in the 32-bit range"},
        BadInput{"AddOnMissing", {"stereo.wav", "100", "100", "out.wav"}, false,
                 "kelvraHelper did not bind the audio library (are system/ and both libraries there?)"}),
    [](const testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });
