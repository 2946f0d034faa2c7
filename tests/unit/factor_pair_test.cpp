// The two factors of one setting travel together, set on one thread while
// another boosts: each path boosts long stereo buffers at every byte offset
// within two vectors while another thread sets (70 %, 70 %) and
// (-29 %, -29 %) in turn, and no frame may come out with one channel at
// 70 % and the other at -29 %. The same run shows that a path reads the
// factors again inside a call: each call sees every change made inside it,
// within 8 samples.
//
// Where the changes land is the test's own doing, not the scheduler's:
// pages through the buffer fault at the boost's first touch, and the fault
// handler, on the boosting thread, has the setter thread make the next
// setting and waits until it has; then it sets the next page's trap. So the
// test takes as long on one busy core as on many.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "boost_reference.h"
#include "guarded_pages.h"
#include "kelvraHelper.h"
#include "per_boost_path.h"

namespace {

constexpr std::int32_t P = 70, Q = -29;
constexpr std::size_t FRAMES = 16384;  // 64 KiB of stereo samples
constexpr std::size_t OFFSETS = 64;     // bytes: every place within two AVX2 vectors
// The pages whose first touch lands a change, and the buffer's pages.
constexpr std::size_t FIRST_TRAP = 2, TRAP_STEP = 3, TRAPS = 5, PAGES = 18;
constexpr std::size_t FRESH_WITHIN = 8;  // samples

// The setter thread, which makes each setting the fault handler asks for.
class Setter {
public:
    Setter() : thread_([this] { run(); }) {}
    ~Setter() {
        stop_.store(true);
        thread_.join();
    }

    // [the boosting thread, in the fault handler] Has the other thread make
    // the next setting, and waits until it has.
    void makeTheNextSetting() {
        const unsigned wanted = asked_.fetch_add(1) + 1;
        while (made_.load() != wanted)
            std::this_thread::yield();
    }
    unsigned made() const { return made_.load(); }
    // The setting made n-th (from 1): Q, then P, then Q...
    static std::int32_t setting(unsigned n) { return n % 2 ? Q : P; }

private:
    void run() {
        unsigned done = 0;
        while (!stop_.load()) {
            if (asked_.load() == done) {
                std::this_thread::yield();
                continue;
            }
            ++done;
            kelvraHelper_audio_setBoostPercentages(setting(done), setting(done));
            made_.store(done);
        }
    }

    std::atomic<unsigned> asked_{0}, made_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What the fault handler needs: the setter, the pages, and the traps left.
struct Landings {
    Setter *setter;
    GuardedPages *pages;
    std::size_t nextTrap, trapsLeft;
};

void landAChange(void *context) {
    Landings &landings = *static_cast<Landings *>(context);
    landings.setter->makeTheNextSetting();
    if (--landings.trapsLeft > 0) {
        landings.nextTrap += TRAP_STEP;
        landings.pages->trapFirstTouch(landings.nextTrap * GuardedPages::pageSize(), landAChange, context);
    }
}

class FactorPair : public BoostPathTest {};

}  // namespace

TEST_P(FactorPair, EveryFrameHasBothFactorsOfOneSettingAndCallsSeeEveryNewSetting) {
    // Samples for which the two settings give different results.
    std::vector<std::int16_t> input(2 * FRAMES), atP(input.size()), atQ(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<std::int16_t>((i % 3 ? 1 : -1) * static_cast<int>(1000 + (i * 7919) % 31000));
        atP[i] = referenceBoost(input[i], referenceFactor(P));
        atQ[i] = referenceBoost(input[i], referenceFactor(Q));
    }
    const std::size_t page = GuardedPages::pageSize();
    ASSERT_GE(PAGES * page, input.size() * 2 + OFFSETS) << "pages of " << page << " bytes";
    std::vector<std::int16_t> output(input.size());
    kelvraHelper_audio_setBoostPercentages(P, P);  // the setter's setting 0
    Setter setter;
    std::size_t mixedFrames = 0, wrongSamples = 0, lateSamples = 0, changesSeen = 0;
    for (std::size_t offset = 0; offset < OFFSETS; ++offset) {
        GuardedPages pages(PAGES * page);
        unsigned char *buffer = pages.begin() + offset;
        std::memcpy(buffer, input.data(), input.size() * 2);
        // The setting in force: the last one the setter made.
        const unsigned madeBefore = setter.made();
        Landings landings{&setter, &pages, FIRST_TRAP, TRAPS};
        pages.trapFirstTouch(FIRST_TRAP * page, landAChange, &landings);
        path().stereo(1, 2, buffer, static_cast<vendor::DWORD>(input.size() * 2), nullptr);
        std::memcpy(output.data(), buffer, output.size() * 2);
        ASSERT_EQ(setter.made() - madeBefore, TRAPS) << path().name << ", offset " << offset
                                                   << ": the boost touched fewer pages than it was given";

        // Per sample: 0 at P, 1 at Q. The settings made in the call land at
        // the first sample of each trapped page.
        int previous = -1;
        for (std::size_t frame = 0; frame < FRAMES; ++frame) {
            int setting[2];
            for (std::size_t channel = 0; channel < 2; ++channel) {
                const std::size_t i = 2 * frame + channel;
                setting[channel] = output[i] == atP[i] ? 0 : output[i] == atQ[i] ? 1 : -1;
                if (setting[channel] < 0 && ++wrongSamples == 1)
                    ADD_FAILURE() << path().name << ", offset " << offset << ": sample " << i << " ("
                                  << input[i] << ") became " << output[i] << ", which neither setting gives";
                // Which setting the sample must have: the one in force, up to
                // two blocks before a landing and from one block after it.
                unsigned landed = 0;
                bool either = false;
                for (std::size_t trap = 0; trap < TRAPS; ++trap) {
                    const std::size_t landing = ((FIRST_TRAP + trap * TRAP_STEP) * page - offset) / 2;
                    if (i >= landing + FRESH_WITHIN)
                        ++landed;
                    else if (i + 2 * FRESH_WITHIN >= landing)
                        either = true;
                }
                const int wanted = Setter::setting(madeBefore + landed) == Q ? 1 : 0;
                if (!either && setting[channel] >= 0 && setting[channel] != wanted && ++lateSamples == 1)
                    ADD_FAILURE() << path().name << ", offset " << offset << ": sample " << i << " has "
                                  << (setting[channel] ? Q : P) << " %, " << landed << " changes after the call began";
            }
            if (setting[0] < 0 || setting[1] < 0)
                continue;
            if (setting[0] != setting[1] && ++mixedFrames == 1)
                ADD_FAILURE() << path().name << ", offset " << offset << ": frame " << frame
                              << " has its first channel at " << (setting[0] ? Q : P) << " % and its second at "
                              << (setting[1] ? Q : P) << " %";
            if (previous >= 0 && setting[0] != previous)
                ++changesSeen;
            previous = setting[0];
        }
    }
    kelvraHelper_audio_setBoostPercentages(100, 100);

    EXPECT_EQ(wrongSamples, 0u);
    EXPECT_EQ(mixedFrames, 0u) << "frames with the factors of two settings";
    EXPECT_EQ(lateSamples, 0u) << "samples that kept a setting more than a block after the next one was made";
    EXPECT_EQ(changesSeen, OFFSETS * TRAPS) << "changes between frames, of the settings made inside the calls";
    std::cout << path().name << ": " << OFFSETS << " calls saw " << changesSeen << " of " << OFFSETS * TRAPS
              << " changes made inside them\n";
}

INSTANTIATE_FOR_EVERY_BOOST_PATH(FactorPair);
