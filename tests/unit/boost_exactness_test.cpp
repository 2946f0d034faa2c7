// Every path against the integer reference on all 65536 sample values, mono
// and stereo with the two channels at different factors: at the percentages
// where the arithmetic is likeliest to go wrong, and at thousands of random
// ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "audio/boost.h"
#include "audio/boost_forms.h"
#include "helper_state.h"
#include "per_boost_path.h"
#include "boost_reference.h"
#include "kelvraHelper.h"
#include "shared_cases.h"
#include "test_seed.h"

namespace {

constexpr std::size_t RANDOM_PERCENTAGES = 2000;

// The smallest non-negative percentage whose factor reaches limit.
std::int64_t firstPercentageReaching(double limit) {
    if (referenceFactor(INT32_MAX) < limit)
        return INT32_MAX;
    std::int64_t below = 0, reaching = INT32_MAX;
    while (reaching - below > 1) {
        const std::int64_t middle = (below + reaching) / 2;
        (referenceFactor(static_cast<std::int32_t>(middle)) >= limit ? reaching : below) = middle;
    }
    return reaching;
}

// The ends of the 32-bit range, the percentages of the examples, and each
// percentage where the factor reaches a power of two (its exponent changes),
// from below 0.01 to beyond the largest factor, or the values where the
// kernels clamp it (32768, 65535), with their neighbours; all of them with
// both signs.
std::vector<std::int32_t> edgePercentages() {
    std::vector<std::int64_t> edges{INT32_MIN, INT32_MIN + 1, INT32_MIN + 2, INT32_MAX, INT32_MAX - 1, INT32_MAX - 2,
                                    0, 1, 7, 29, 50, 70, 99, 100, 101, 150, 200, 300};
    std::vector<double> limits{32768.0, 65535.0};
    for (int power = -7; power <= 25; ++power)
        limits.push_back(std::ldexp(1.0, power));
    for (double limit : limits)
        for (std::int64_t step : {-1, 0, 1})
            edges.push_back(firstPercentageReaching(limit) + step);
    std::vector<std::int32_t> percentages;
    for (std::int64_t edge : edges)
        for (std::int64_t value : {edge, -edge})
            if (value >= INT32_MIN && value <= INT32_MAX)
                percentages.push_back(static_cast<std::int32_t>(value));
    std::sort(percentages.begin(), percentages.end());
    percentages.erase(std::unique(percentages.begin(), percentages.end()), percentages.end());
    return percentages;
}

// Half anywhere in 32 bits, half in the range hosts use.
std::vector<std::int32_t> randomPercentages() {
    std::mt19937 random(testSeed());
    std::vector<std::int32_t> percentages;
    for (std::size_t i = 0; i < RANDOM_PERCENTAGES; ++i)
        percentages.push_back(i % 2 ? static_cast<std::int32_t>(random())
                                    : static_cast<std::int32_t>(random() % 200001) - 100000);
    return percentages;
}

// Both factors as the DSP functions read them, and how the tests name them.
struct Factors {
    float first, second;
    std::string name;
};

float floatOf(std::uint32_t bits) {
    float factor;
    std::memcpy(&factor, &bits, sizeof factor);
    return factor;
}

// The form pairs' factors, as the setter makes them, and factors beside them
// that no percentage gives: the x86 fraction of two words with both factors
// positive, which no pair of percentages takes (every positive one below 1
// has a form of its own), and with one factor for both channels (mono).
std::vector<Factors> formExamples() {
    std::vector<Factors> examples;
    for (const cases::Pair &pair : cases::FORM_PAIRS)
        examples.push_back({referenceFactor(pair.first), referenceFactor(pair.second),
                            std::to_string(pair.first) + " % / " + std::to_string(pair.second) + " %"});
    examples.push_back({floatOf(0x3E99999Bu), floatOf(0x3F333334u), "0.3 and 0.7, each a unit of the last place off"});
    examples.push_back({floatOf(0xBE99999Bu), floatOf(0xBE99999Bu), "-0.3 and a unit of the last place"});
    return examples;
}

// Sets both factors as they are, percentages or not.
void setFactors(const Factors &factors) {
    helperState.channelBoosts.store(boostFactorsWord(factors.first, factors.second));
}

// The forms of a path, for one or two channels: every one of its list but a
// stereo-only one for mono (a term that differs between two channels).
std::set<unsigned> formsOf(const BoostPath &path, unsigned channels) {
    std::set<unsigned> forms;
    for (const unsigned *form = path.forms; *form; ++form)
        forms.insert(*form);
    if (channels == 1) {
        std::set<unsigned> mono;
        for (unsigned form : forms) {
            const bool mixed = (form & forms::FORM_BITS) == forms::SIGNED &&
                               (forms::termKind(form, forms::WHOLE_TERM) == forms::TERM_MIXED ||
                                forms::termKind(form, forms::LOW_TERM) == forms::TERM_MIXED);
            if (!mixed)
                mono.insert(form);
        }
        return mono;
    }
    return forms;
}

class BoostExactness : public BoostPathTest {
protected:
    // Every sample value, mono and stereo, at both factors set as they are;
    // returns the mismatches.
    std::size_t checkFactors(const Factors &factors) {
        const std::vector<std::int16_t> mono = everySampleMono(), stereo = everySampleStereo();
        const std::vector<std::int16_t> firstTable = referenceTable(factors.first);
        const std::vector<std::int16_t> secondTable = referenceTable(factors.second);
        std::size_t mismatches = 0;
        setFactors(factors);
        std::vector<std::int16_t> out = mono;
        boost(1, out);
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i] != firstTable[i] && ++mismatches <= 5)
                ADD_FAILURE() << path().name << " mono at " << factors.name << " (form "
                              << path().form(1, helperState.channelBoosts.load()) << "): " << mono[i] << " became "
                              << out[i] << ", expected " << firstTable[i];
        out = stereo;
        boost(2, out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::int16_t want = (i % 2 ? secondTable : firstTable)[stereo[i] + 32768];
            if (out[i] != want && ++mismatches <= 5)
                ADD_FAILURE() << path().name << " stereo at " << factors.name << " (form "
                              << path().form(2, helperState.channelBoosts.load()) << "): " << stereo[i]
                              << " became " << out[i] << ", expected " << want;
        }
        return mismatches;
    }

    // Runs each percentage in turn, the stereo second channel at the next
    // one; every sample must be the reference's. Returns the mismatches.
    std::size_t checkAll(const std::vector<std::int32_t> &percentages) {
        const std::vector<std::int16_t> mono = everySampleMono(), stereo = everySampleStereo();
        std::size_t mismatches = 0;
        auto expect = [&](std::int16_t got, std::int16_t want, const char *layout, std::int32_t first,
                          std::int32_t second, std::int16_t sample) {
            if (got != want && ++mismatches <= 10)
                ADD_FAILURE() << path().name << " " << layout << " at " << first << " % / " << second << " %: "
                              << sample << " became " << got << ", expected " << want;
        };

        std::vector<std::int16_t> firstTable = referenceTable(referenceFactor(percentages[0]));
        for (std::size_t k = 0; k < percentages.size(); ++k) {
            const std::int32_t first = percentages[k], second = percentages[(k + 1) % percentages.size()];
            const std::vector<std::int16_t> secondTable = referenceTable(referenceFactor(second));
            kelvraHelper_audio_setBoostPercentages(first, second);

            std::vector<std::int16_t> out = mono;
            boost(1, out);
            for (std::size_t i = 0; i < out.size(); ++i)
                expect(out[i], firstTable[i], "mono", first, second, mono[i]);
            out = stereo;
            boost(2, out);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const std::vector<std::int16_t> &table = i % 2 ? secondTable : firstTable;
                expect(out[i], table[stereo[i] + 32768], "stereo", first, second, stereo[i]);
            }
            firstTable = secondTable;
        }
        return mismatches;
    }
};

// Buffers of every length from 1 to 31 frames: the short ones are all
// one-sample-at-a-time tail, the longer ones a vector or two and then a tail
// of each possible length, for paths of 8 and of 16 samples a step.
constexpr std::size_t LONGEST_CHUNK_FRAMES = 31;

// Where the tail's own saturation, rounding and sign handling matter: unity,
// the clipping settings, inversion, the clamp and the ends of the range.
const std::int32_t TAIL_PERCENTAGES[] = {100, 150, 300, 101, -100, -101, -150, 70, 29, 1, 0,
                                         3276800, -3276801, INT32_MAX, INT32_MIN};

// Every sample value run through buffers of chunkFrames frames, one after
// the other, each a call of its own; returns the mismatches.
std::size_t checkInChunks(const BoostPathTest &test, unsigned channels, std::size_t chunkFrames, float first,
                          float second, const std::string &name) {
    const std::vector<std::int16_t> input = channels == 1 ? everySampleMono() : everySampleStereo();
    const std::vector<std::int16_t> firstTable = referenceTable(first);
    const std::vector<std::int16_t> secondTable = referenceTable(second);
    std::vector<std::int16_t> out = input;
    const std::size_t chunk = chunkFrames * channels;
    for (std::size_t at = 0; at < out.size(); at += chunk) {
        const std::size_t samples = std::min(chunk, out.size() - at);
        test.dspFor(channels)(1, 2, out.data() + at, static_cast<vendor::DWORD>(samples * 2), nullptr);
    }
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::vector<std::int16_t> &table = channels == 2 && i % 2 ? secondTable : firstTable;
        const std::int16_t want = table[input[i] + 32768];
        if (out[i] != want && ++mismatches <= 5)
            ADD_FAILURE() << test.path().name << ", " << channels << " channel(s) in buffers of " << chunkFrames
                          << " frames at " << name << ": sample " << input[i]
                          << " (index " << i << ") became " << out[i] << ", expected " << want;
    }
    return mismatches;
}

}  // namespace

TEST_P(BoostExactness, EverySampleThroughEveryTailLength) {
    std::size_t mismatches = 0;
    for (std::size_t frames = 1; frames <= LONGEST_CHUNK_FRAMES; ++frames)
        for (std::size_t k = 0; k < std::size(TAIL_PERCENTAGES); ++k) {
            const std::int32_t first = TAIL_PERCENTAGES[k];
            const std::int32_t second = TAIL_PERCENTAGES[(k + 1) % std::size(TAIL_PERCENTAGES)];
            kelvraHelper_audio_setBoostPercentages(first, second);
            const std::string name = std::to_string(first) + " % / " + std::to_string(second) + " %";
            mismatches += checkInChunks(*this, 1, frames, referenceFactor(first), referenceFactor(second), name);
            mismatches += checkInChunks(*this, 2, frames, referenceFactor(first), referenceFactor(second), name);
        }
    EXPECT_EQ(mismatches, 0u);
}

// The examples take every form of the path, mono and stereo, so that the
// tests below run each: a form added to the list without an example that
// takes it fails here.
TEST_P(BoostExactness, TheFormExamplesTakeEveryForm) {
    for (unsigned channels : {1u, 2u}) {
        std::set<unsigned> taken;
        for (const Factors &factors : formExamples())
            taken.insert(path().form(channels, boostFactorsWord(factors.first, factors.second)));
        EXPECT_EQ(taken, formsOf(path(), channels)) << path().name << ", " << channels << " channel(s)";
    }
}

TEST_P(BoostExactness, EverySampleInEveryForm) {
    std::size_t mismatches = 0;
    for (const Factors &factors : formExamples())
        mismatches += checkFactors(factors);
    EXPECT_EQ(mismatches, 0u);
}

TEST_P(BoostExactness, EveryFormThroughEveryTailLength) {
    std::size_t mismatches = 0;
    for (const Factors &factors : formExamples())
        for (std::size_t frames = 1; frames <= LONGEST_CHUNK_FRAMES; ++frames) {
            setFactors(factors);
            mismatches += checkInChunks(*this, 1, frames, factors.first, factors.second, factors.name);
            mismatches += checkInChunks(*this, 2, frames, factors.first, factors.second, factors.name);
        }
    EXPECT_EQ(mismatches, 0u);
}

// Every percentage from -100 to 100, mono, and in stereo beside itself and
// beside partners whose terms differ from its own in every way the forms
// tell apart (the signed form's x terms, one word or two, a sign), so that
// each factor's lanes run in every kind of form they can take.
TEST_P(BoostExactness, EverySampleAtEveryPercentageBelowOne) {
    const std::int32_t partners[] = {0, 29, -29, 70, -70, 10, -10, 100};
    std::size_t mismatches = 0;
    for (std::int32_t p = -100; p <= 100; ++p) {
        const auto factors = [](std::int32_t first, std::int32_t second) {
            return Factors{referenceFactor(first), referenceFactor(second),
                           std::to_string(first) + " % / " + std::to_string(second) + " %"};
        };
        mismatches += checkFactors(factors(p, p));
        for (std::int32_t q : partners)
            mismatches += checkFactors(factors(p, q));
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST_P(BoostExactness, EverySampleAtTheEdgePercentages) {
    const std::vector<std::int32_t> percentages = edgePercentages();
    EXPECT_EQ(checkAll(percentages), 0u);
    std::cout << path().name << ": " << percentages.size() << " edge percentages, every sample value\n";
}

TEST_P(BoostExactness, EverySampleAtRandomPercentages) {
    EXPECT_EQ(checkAll(randomPercentages()), 0u);
    std::cout << path().name << ": " << RANDOM_PERCENTAGES << " random percentages, every sample value\n";
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(BoostExactness);
