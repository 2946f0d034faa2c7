// The boost's cost per sample on this machine, the same program on every
// target. Each row is a layout (mono, stereo), a buffer size and a setting
// (in range, clipping, inverting). Every measurement times one kernel on a
// row's buffers, restored just before it, batched so that it covers at
// least 64 KiB of samples (the timer's step stays far below 1 % of it).
// After a warm-up, the measurements go round-robin over every row and every
// kernel in a new random order each round, so that a burst of machine noise
// falls on all of them alike.
//
// Prints the fastest, the median and the 99th percentile of each kernel in
// ns per 16-bit sample, then each row against the bars, judged on each
// kernel's fastest batch (noise only ever adds to a time), and each peer at
// the fastest of its places in the code (kernels.h), each path against the
// 8.8 fixed-point gain of its own lanes (SSE2 and SSSE3: on SSE2 lanes,
// "fixed"; AVX2: on AVX2 lanes, "fix256"):
//  - in range, mono: every path at most 1.0 times its peer;
//  - in range, stereo: SSE2 and SSSE3 at most 1.3 times, AVX2 1.25 times;
//  - clipping and inverting: every path without AVX at most 1.3 times, the
//    fastest of them on its worst such row at most 1.0 times, AVX2 at most
//    1.2 times (1.0 times in a 64-bit build). Before timing,
// every exact kernel must give the scalar loop's output for all 65536 sample
// values at every setting; the program exits non-zero when one does not.
//   kelvraHelper_benchmark [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "boost_reference.h"
#include "kernels.h"
#include "timer.h"

namespace {

using namespace bench;

// The bars, over the fixed-point gain on SSE2 lanes ("fixed") and on AVX2
// lanes ("fix256"), by the kind of row.
constexpr double MONO_IN_RANGE_OVER_PEER = 1.0;
constexpr double SSE_STEREO_IN_RANGE_OVER_FIXED = 1.3;
constexpr double AVX_STEREO_IN_RANGE_OVER_FIXED_AVX2 = 1.25;
constexpr double SSE_PATH_OVER_FIXED = 1.3;
constexpr double FASTEST_SSE_PATH_OVER_FIXED = 1.0;
constexpr double AVX_PATH_OVER_FIXED_AVX2 = sizeof(void *) == 8 ? 1.0 : 1.2;

struct Setting {
    const char *name;
    std::int32_t first, second;
    bool inRange;  // no product clips
};
const Setting SETTINGS[] = {{"in range", 70, -29, true},
                            {"clips 150%", 150, 150, false},
                            {"clips 300%", 300, 300, false},
                            {"inverts", -100, -100, false}};
const std::size_t SIZES_KIB[] = {4, 16, 64, 256};

struct Stats {
    double fastest, median, p99;  // ns per sample
};

Stats statsOf(std::vector<double> nsPerSample) {
    std::sort(nsPerSample.begin(), nsPerSample.end());
    const auto at = [&](double quantile) {
        return nsPerSample[static_cast<std::size_t>(quantile * static_cast<double>(nsPerSample.size() - 1))];
    };
    return {at(0), at(0.5), at(0.99)};
}

// Full-scale noise, so that 150 % and 300 % clip and 70 % does not.
std::vector<std::int16_t> noise(std::size_t samples) {
    std::vector<std::int16_t> out(samples);
    std::uint32_t state = 12345;
    for (std::int16_t &sample : out) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<std::int16_t>(static_cast<std::int32_t>(state >> 16) - 32768);
    }
    return out;
}

// Samples at a fixed offset into whole pages, so that where the buffers lie
// relative to each other modulo 4096 bytes is the same in every run rather
// than the heap's choice: the working buffer at offset 0, its source at 1024
// and memcpy's destination at 2048, never within 64 bytes of each other.
class PlacedSamples {
public:
    PlacedSamples(std::size_t samples, std::size_t offsetBytes)
        : storage_(samples + (PAGE + offsetBytes) / 2), samples_(samples) {
        const auto base = (reinterpret_cast<std::uintptr_t>(storage_.data()) + PAGE - 1) / PAGE * PAGE;
        data_ = reinterpret_cast<std::int16_t *>(base + offsetBytes);
    }
    std::int16_t *data() const { return data_; }
    void assign(const std::vector<std::int16_t> &from) { std::memcpy(data_, from.data(), samples_ * 2); }

private:
    static constexpr std::size_t PAGE = 4096;
    std::vector<std::int16_t> storage_;
    std::size_t samples_;
    std::int16_t *data_;
};


// One row's buffers: copies enough that a batch covers BATCH_BYTES.
constexpr std::size_t BATCH_BYTES = 64 * 1024;

struct RowData {
    unsigned channels;
    std::size_t kib;
    const Setting *setting;
    std::size_t samples;
    PlacedSamples source;
    std::vector<PlacedSamples> work, copy;
    std::vector<std::vector<double>> times;  // per kernel, ns per sample

    RowData(unsigned channels_, std::size_t kib_, const Setting &setting_, std::size_t kernels)
        : channels(channels_), kib(kib_), setting(&setting_), samples(kib_ * 512), source(samples, 1024),
          times(kernels) {
        source.assign(noise(samples));
        const std::size_t batch = std::max<std::size_t>(1, BATCH_BYTES / (samples * 2));
        for (std::size_t c = 0; c < batch; ++c) {
            work.emplace_back(samples, 0);
            copy.emplace_back(samples, 2048);
        }
    }
    std::string name() const {
        return std::string(channels == 1 ? "mono" : "stereo") + " " + std::to_string(kib) + " KiB " + setting->name;
    }
    void setFactors() const { setPercentages(setting->first, channels == 2 ? setting->second : setting->first); }
    // One batch of calls, timed as a whole; ns per sample.
    double measure(const Timer &timer, const Kernel &kernel) {
        for (PlacedSamples &buffer : work)
            std::memcpy(buffer.data(), source.data(), samples * 2);
        const double ns = timer.time([&] {
            for (std::size_t c = 0; c < work.size(); ++c)
                kernel.run(Buffer{work[c].data(), samples * 2, channels, copy[c].data()});
        });
        return ns / static_cast<double>(work.size() * samples);
    }
};

}  // namespace

int main(int argc, char **argv) {
    const std::size_t rounds = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    if (rounds < 100) {
        std::fprintf(stderr, "usage: %s [ROUNDS >= 100]\n", argv[0]);
        return 2;
    }
    // An executable that links the module has no attach notification of its
    // own on every platform; make the choice a loaded library makes.
    helperProcessAttach();
    // The library's paths that this machine runs, from the list, and the
    // one that loads attach.
    const unsigned features = cpuFeatures();
    const bool avx2 = (features & CPU_AVX2) != 0;
    std::vector<Kernel> kernels{MEMCPY, LOAD_STORE, SCALAR};
    const std::size_t firstPeer = kernels.size();
    for (const Kernel &peer : fixedPointKernels(avx2))
        kernels.push_back(peer);
    const std::size_t firstPathColumn = kernels.size();
    std::string notRun;
    for (const BoostPath &path : BOOST_PATHS)
        if (runsOn(path, features))
            kernels.push_back(pathKernel(path));
        else
            notRun += std::string(" ") + path.name;
    kernels.push_back(dispatchedKernel());
    const auto indexOf = [&](const std::string &name) {
        for (std::size_t k = 0; k < kernels.size(); ++k)
            if (kernels[k].name == name)
                return k;
        return kernels.size();
    };
    const std::size_t scalarIndex = indexOf(SCALAR.name), dispatchedIndex = kernels.size() - 1;
    // A peer's time in a row: the fastest of its places.
    const auto peerTime = [&](const std::vector<double> &times, const std::string &peer) {
        double best = 0;
        for (std::size_t k = firstPeer; k < firstPathColumn; ++k)
            if (kernels[k].name.compare(0, peer.size() + 2, peer + " @") == 0 && (best == 0 || times[k] < best))
                best = times[k];
        return best;
    };

    const Timer timer;
    std::printf("boost benchmark, %s, %zu-bit build: dispatched path %s, time-stamp counter at %.2f GHz, %zu rounds\n",
#if defined(_WIN32)
                "Windows",
#else
                "Linux",
#endif
                sizeof(void *) * 8, helperState.boostPath->name, timer.ghz(), rounds);
    if (!notRun.empty())
        std::printf("this machine cannot run these paths, left out:%s\n", notRun.c_str());

    // Exactness first: every exact kernel, every sample value, every setting.
    bool allExact = true;
    for (const Setting &setting : SETTINGS)
        for (unsigned channels : {1u, 2u}) {
            setPercentages(setting.first, channels == 2 ? setting.second : setting.first);
            const std::vector<std::int16_t> input = channels == 1 ? everySampleMono() : everySampleStereo();
            std::vector<std::int16_t> expected = input;
            SCALAR.run(Buffer{expected.data(), expected.size() * 2, channels, nullptr});
            for (const Kernel &kernel : kernels)
                if (kernel.exact) {
                    std::vector<std::int16_t> out = input;
                    kernel.run(Buffer{out.data(), out.size() * 2, channels, nullptr});
                    if (out != expected) {
                        allExact = false;
                        std::printf("NOT EXACT: %s, %s, %s\n", kernel.name.c_str(), channels == 1 ? "mono" : "stereo",
                                    setting.name);
                    }
                }
        }
    std::printf("every exact kernel %s on all 65536 sample values at every setting\n",
                allExact ? "gives the scalar loop's output" : "DOES NOT give the scalar loop's output");

    std::vector<RowData> rows;
    rows.reserve(2 * std::size(SIZES_KIB) * std::size(SETTINGS));
    for (unsigned channels : {1u, 2u})
        for (std::size_t kib : SIZES_KIB)
            for (const Setting &setting : SETTINGS)
                rows.emplace_back(channels, kib, setting, kernels.size());

    std::mt19937 shuffle(1);
    std::vector<std::size_t> rowOrder(rows.size()), kernelOrder(kernels.size());
    for (std::size_t r = 0; r < rowOrder.size(); ++r)
        rowOrder[r] = r;
    for (std::size_t k = 0; k < kernelOrder.size(); ++k)
        kernelOrder[k] = k;
    constexpr std::size_t WARM_UP_ROUNDS = 20;
    for (std::size_t round = 0; round < WARM_UP_ROUNDS + rounds; ++round) {
        std::shuffle(rowOrder.begin(), rowOrder.end(), shuffle);
        for (std::size_t r : rowOrder) {
            RowData &row = rows[r];
            row.setFactors();
            std::shuffle(kernelOrder.begin(), kernelOrder.end(), shuffle);
            for (std::size_t k : kernelOrder) {
                const double ns = row.measure(timer, kernels[k]);
                if (round >= WARM_UP_ROUNDS)
                    row.times[k].push_back(ns);
            }
        }
    }

    std::printf("\nns per 16-bit sample: fastest / median / 99th percentile\n");
    std::printf("%-6s %7s %-11s %-20s %8s %8s %8s\n", "layout", "buffer", "setting", "kernel", "fastest", "median",
                "p99");
    std::vector<std::vector<double>> fastest(rows.size(), std::vector<double>(kernels.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t k = 0; k < kernels.size(); ++k) {
            const Stats stats = statsOf(rows[r].times[k]);
            fastest[r][k] = stats.fastest;
            std::printf("%-6s %3zu KiB %-11s %-20s %8.3f %8.3f %8.3f\n", rows[r].channels == 1 ? "mono" : "stereo",
                        rows[r].kib, rows[r].setting->name, kernels[k].name.c_str(), stats.fastest, stats.median,
                        stats.p99);
        }

    // Each row's fastest batches, and each path over the two peers.
    std::printf("\nfastest, ns per sample, and each path over the SSE2 peer (/fixed) and the AVX2 peer (/fix256)\n");
    std::printf("%-24s %7s %7s %7s", "row", "scalar", "fixed", "fix256");
    for (std::size_t k = firstPathColumn; k < kernels.size(); ++k)
        std::printf(" %7.7s", k != dispatchedIndex ? kernels[k].path->id : "disp.");
    std::printf("  over fixed:");
    for (std::size_t k = firstPathColumn; k < dispatchedIndex; ++k)
        std::printf(" %7.7s", kernels[k].path->id);
    std::printf("\n");
    // The worst ratio of each path to its peer, by the bars' kinds of row.
    enum RowKind { MONO_IN_RANGE, STEREO_IN_RANGE, CLIPS_OR_INVERTS, ROW_KINDS };
    const char *const ROW_KIND_NAMES[ROW_KINDS] = {"mono in range", "stereo in range", "clipping and inverting"};
    std::vector<std::vector<double>> worst(ROW_KINDS, std::vector<double>(kernels.size(), 0.0));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<double> &t = fastest[r];
        const double fixed = peerTime(t, "8.8 fixed point"), fixed256 = avx2 ? peerTime(t, "8.8 fixed AVX2") : 0.0;
        std::printf("%-24s %7.3f %7.3f %7.3f", rows[r].name().c_str(), t[scalarIndex], fixed, fixed256);
        for (std::size_t k = firstPathColumn; k < kernels.size(); ++k)
            std::printf(" %7.3f", t[k]);
        std::printf("             ");
        const RowKind kind = !rows[r].setting->inRange ? CLIPS_OR_INVERTS
                             : rows[r].channels == 1   ? MONO_IN_RANGE
                                                       : STEREO_IN_RANGE;
        for (std::size_t k = firstPathColumn; k < dispatchedIndex; ++k) {
            const bool ownPeerIsAvx2 = (kernels[k].path->needs & CPU_AVX2) != 0;
            worst[kind][k] = std::max(worst[kind][k], t[k] / (ownPeerIsAvx2 ? fixed256 : fixed));
            std::printf(" %6.3fx", t[k] / fixed);
        }
        std::printf("\n");
    }

    // The bars, per path of the list that is the instruction set's own (the
    // portable path is the reference, not judged), each against the peer of
    // its own lanes.
    std::printf("\nthe bars on each path's worst row of a kind, over its own peer (without AVX: fixed; AVX2: "
                "fix256): mono in range <= %.2fx; stereo in range without AVX <= %.2fx, AVX2 <= %.2fx; clipping "
                "and inverting without AVX <= %.2fx, the fastest of those <= %.2fx, AVX2 <= %.2fx\n",
                MONO_IN_RANGE_OVER_PEER, SSE_STEREO_IN_RANGE_OVER_FIXED, AVX_STEREO_IN_RANGE_OVER_FIXED_AVX2,
                SSE_PATH_OVER_FIXED, FASTEST_SSE_PATH_OVER_FIXED, AVX_PATH_OVER_FIXED_AVX2);
    bool withinBars = true;
    double fastestSseWorst = 0;
    const char *fastestSse = nullptr;
    for (std::size_t k = firstPathColumn; k < dispatchedIndex; ++k) {
        const BoostPath &path = *kernels[k].path;
        if (&path == &PORTABLE_BOOST_PATH)
            continue;
        const bool avx = (path.needs & CPU_AVX2) != 0;
        const double bars[ROW_KINDS] = {MONO_IN_RANGE_OVER_PEER,
                                        avx ? AVX_STEREO_IN_RANGE_OVER_FIXED_AVX2 : SSE_STEREO_IN_RANGE_OVER_FIXED,
                                        avx ? AVX_PATH_OVER_FIXED_AVX2 : SSE_PATH_OVER_FIXED};
        std::printf("%-8s", path.id);
        for (int kind = 0; kind < ROW_KINDS; ++kind) {
            const bool within = worst[kind][k] <= bars[kind];
            std::printf("  %s %.3fx %s: %s (%.2fx)", ROW_KIND_NAMES[kind], worst[kind][k], avx ? "fix256" : "fixed",
                        within ? "within" : "OVER", bars[kind]);
            withinBars = withinBars && within;
        }
        std::printf("\n");
        if (!avx && (!fastestSse || worst[CLIPS_OR_INVERTS][k] < fastestSseWorst)) {
            fastestSse = path.id;
            fastestSseWorst = worst[CLIPS_OR_INVERTS][k];
        }
    }
    if (fastestSse) {
        const bool within = fastestSseWorst <= FASTEST_SSE_PATH_OVER_FIXED;
        std::printf("fastest on its worst clipping or inverting row without AVX: %s, %.3fx fixed: %s\n", fastestSse,
                    fastestSseWorst, within ? "within" : "OVER");
        withinBars = withinBars && within;
    }
    std::printf("%s; output %s\n", withinBars ? "every path within its bars" : "A PATH MISSES ITS BAR",
                allExact ? "bit-exact" : "NOT EXACT");

    // One second of 48 kHz stereo in buffers of 1024 frames, as an audio
    // library hands them over, through the dispatched path.
    constexpr std::size_t FRAMES = 48000, BUFFER_FRAMES = 1024;
    setPercentages(70, -29);
    const std::vector<std::int16_t> second = noise(2 * FRAMES);
    std::vector<std::int16_t> work(second.size());
    std::vector<double> seconds;
    for (int round = 0; round < 50; ++round) {
        work = second;
        seconds.push_back(timer.time([&] {
                              for (std::size_t frame = 0; frame < FRAMES; frame += BUFFER_FRAMES) {
                                  const std::size_t frames = std::min(BUFFER_FRAMES, FRAMES - frame);
                                  helperState.boostPath->stereo(1, 2, work.data() + 2 * frame,
                                                                static_cast<vendor::DWORD>(frames * 4), nullptr);
                              }
                          }) *
                          1e-9);
    }
    const double fastestSecond = *std::min_element(seconds.begin(), seconds.end());
    std::printf("real-time load: 1 s of 48 kHz stereo boosted in %.1f us, %.6f of real time\n", fastestSecond * 1e6,
                fastestSecond);
    return allExact ? 0 : 1;
}
