// The boost's cost per sample on this machine, the same program on every
// target. Each row is a layout (mono, stereo), a buffer size and a setting
// (in range, or clipping); in each row every kernel runs the same number of
// calls, each call timed on its own on a buffer restored just before it, and
// the kernels take turns in a new random order every round, so that the
// noise of a shared machine falls on all of them alike.
//
// Prints the fastest, the median and the 99th percentile of each kernel in
// ns per 16-bit sample, then each row against the bars, judged on medians:
// the dispatched DSP at most 0.20 times the scalar exact loop and at most 2.0
// times the fixed-point gain, the baseline path (the one every machine runs)
// alone at most 0.30 times the scalar loop. Exits non-zero only when an exact kernel's output differs
// from the scalar loop's.
//   kelvraHelper_benchmark [CALLS_PER_KERNEL_AND_ROW]
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernels.h"
#include "timer.h"

namespace {

using namespace bench;

constexpr double DISPATCHED_OVER_SCALAR = 0.20;
constexpr double DISPATCHED_OVER_FIXED_POINT = 2.0;
constexpr double BASELINE_OVER_SCALAR = 0.30;

struct Setting {
    const char *name;
    std::int32_t first, second;
};
const Setting SETTINGS[] = {{"in range", 70, -29}, {"clips 150%", 150, 150}, {"clips 300%", 300, 300}};
const std::size_t SIZES_KIB[] = {4, 16, 64, 256};

// The kernels' order: memcpy, the scalar loop and the fixed point first,
// then the paths and the dispatched one, which have a column each.
constexpr std::size_t FIXED_POINT_COLUMNS_END = 3;

struct Stats {
    double fastest, median, p99;  // ns per sample
};

Stats statsOf(std::vector<double> nanoseconds, std::size_t samples) {
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto at = [&](double quantile) {
        return nanoseconds[static_cast<std::size_t>(quantile * static_cast<double>(nanoseconds.size() - 1))] /
               static_cast<double>(samples);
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

// Samples at a fixed offset into whole pages. Where buffers lie relative to
// each other modulo 4096 bytes changes what the processor's store
// forwarding makes of a copy followed by a kernel (0.056 or 0.083 ns per
// sample for the same fixed-point loop here), so the benchmark fixes it
// rather than leaving it to the heap: the working buffer at offset 0, its
// source at 1024 and memcpy's destination at 2048, never within 64 bytes of
// each other.
class PlacedSamples {
public:
    PlacedSamples(std::size_t samples, std::size_t offsetBytes)
        : storage_(samples + (PAGE + offsetBytes) / 2), samples_(samples) {
        const auto base = (reinterpret_cast<std::uintptr_t>(storage_.data()) + PAGE - 1) / PAGE * PAGE;
        data_ = reinterpret_cast<std::int16_t *>(base + offsetBytes);
    }
    std::int16_t *data() const { return data_; }
    void assign(const std::vector<std::int16_t> &from) { std::memcpy(data_, from.data(), samples_ * 2); }
    std::vector<std::int16_t> samples() const { return {data_, data_ + samples_}; }

private:
    static constexpr std::size_t PAGE = 4096;
    std::vector<std::int16_t> storage_;
    std::size_t samples_;
    std::int16_t *data_;
};

struct Row {
    std::string name;
    std::vector<double> medians;  // per kernel, in the kernels' order
    bool exact;
};

}  // namespace

int main(int argc, char **argv) {
    const std::size_t calls = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    if (calls < 100) {
        std::fprintf(stderr, "usage: %s [CALLS_PER_KERNEL_AND_ROW >= 100]\n", argv[0]);
        return 2;
    }
    // An executable that links the module has no attach notification of its
    // own on every platform; make the choice a loaded library makes.
    helperProcessAttach();
    // The library's paths that this machine runs, from the list, and the
    // one that loads attach.
    std::vector<Kernel> kernels{MEMCPY, SCALAR, FIXED_POINT};
    const unsigned features = cpuFeatures();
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
    const std::size_t scalarIndex = indexOf(SCALAR.name), fixedIndex = indexOf(FIXED_POINT.name),
                      baselineIndex = indexOf(pathKernel(BASELINE_BOOST_PATH).name), dispatchedIndex = kernels.size() - 1;

    const Timer timer;
    std::printf("boost benchmark, %s, %zu-bit build: dispatched path %s, time-stamp counter at %.2f GHz, %zu calls "
                "per kernel and row\n",
#if defined(_WIN32)
                "Windows",
#else
                "Linux",
#endif
                sizeof(void *) * 8, helperState.boostPath->name, timer.ghz(), calls);
    if (!notRun.empty())
        std::printf("this machine cannot run these paths, left out:%s\n", notRun.c_str());
    std::printf("\nns per 16-bit sample: fastest / median / 99th percentile\n");
    std::printf("%-6s %7s %-11s %-18s %8s %8s %8s\n", "layout", "buffer", "setting", "kernel", "fastest", "median",
                "p99");

    std::mt19937 shuffle(1);
    std::vector<Row> rows;
    for (unsigned channels : {1u, 2u})
        for (std::size_t kib : SIZES_KIB)
            for (const Setting &setting : SETTINGS) {
                const std::size_t samples = kib * 512;
                const std::vector<std::int16_t> noiseSamples = noise(samples);
                PlacedSamples source(samples, 1024), work(samples, 0), copy(samples, 2048);
                source.assign(noiseSamples);
                const Buffer buffer{work.data(), samples * 2, channels, copy.data()};
                setPercentages(setting.first, channels == 2 ? setting.second : setting.first);
                Row row{std::string(channels == 1 ? "mono" : "stereo") + " " + std::to_string(kib) + " KiB " +
                            setting.name,
                        std::vector<double>(kernels.size()), true};

                // Exactness: every exact kernel against the scalar loop.
                work.assign(noiseSamples);
                SCALAR.run(buffer);
                const std::vector<std::int16_t> expected = work.samples();
                for (const Kernel &kernel : kernels)
                    if (kernel.exact) {
                        work.assign(noiseSamples);
                        kernel.run(buffer);
                        row.exact = row.exact && work.samples() == expected;
                    }

                std::vector<std::vector<double>> times(kernels.size());
                std::vector<std::size_t> order(kernels.size());
                for (std::size_t k = 0; k < order.size(); ++k)
                    order[k] = k;
                for (std::size_t round = 0; round < calls; ++round) {
                    std::shuffle(order.begin(), order.end(), shuffle);
                    for (std::size_t k : order) {
                        std::memcpy(work.data(), source.data(), samples * 2);
                        times[k].push_back(timer.time([&] { kernels[k].run(buffer); }));
                    }
                }
                for (std::size_t k = 0; k < kernels.size(); ++k) {
                    const Stats stats = statsOf(times[k], samples);
                    std::printf("%-6s %3zu KiB %-11s %-18s %8.3f %8.3f %8.3f\n", channels == 1 ? "mono" : "stereo",
                                kib, setting.name, kernels[k].name.c_str(), stats.fastest, stats.median, stats.p99);
                    row.medians[k] = stats.median;
                }
                rows.push_back(row);
            }

    std::printf("\nmedians, ns per sample, and the bars: dispatched <= %.2fx scalar and <= %.1fx fixed point, %s "
                "<= %.2fx scalar\n",
                DISPATCHED_OVER_SCALAR, DISPATCHED_OVER_FIXED_POINT, BASELINE_BOOST_PATH.name, BASELINE_OVER_SCALAR);
    std::printf("%-24s %7s %7s", "row", "scalar", "fixed");
    for (std::size_t k = FIXED_POINT_COLUMNS_END; k < kernels.size(); ++k)
        std::printf(" %7.7s", kernels[k].path && k != dispatchedIndex ? kernels[k].path->name : "disp.");
    std::printf("  %8s %8s %8s  %-5s %s\n", "d/scalar", "d/fixed", "b/scalar", "exact", "bars");
    std::size_t withinBars = 0;
    bool allExact = true;
    for (const Row &row : rows) {
        const double scalar = row.medians[scalarIndex];
        const double overScalar = row.medians[dispatchedIndex] / scalar,
                     overFixed = row.medians[dispatchedIndex] / row.medians[fixedIndex],
                     baselineOverScalar = row.medians[baselineIndex] / scalar;
        const bool within = overScalar <= DISPATCHED_OVER_SCALAR && overFixed <= DISPATCHED_OVER_FIXED_POINT &&
                            baselineOverScalar <= BASELINE_OVER_SCALAR;
        withinBars += within;
        allExact = allExact && row.exact;
        std::printf("%-24s %7.3f %7.3f", row.name.c_str(), scalar, row.medians[fixedIndex]);
        for (std::size_t k = FIXED_POINT_COLUMNS_END; k < kernels.size(); ++k)
            std::printf(" %7.3f", row.medians[k]);
        std::printf("  %7.3fx %7.3fx %7.3fx  %-5s %s\n", overScalar, overFixed, baselineOverScalar,
                    row.exact ? "yes" : "NO", within ? "within" : "OVER");
    }
    std::printf("%zu of %zu rows within the bars; output %s\n", withinBars, rows.size(),
                allExact ? "bit-exact in every row" : "NOT EXACT in some row");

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
    const double fastest = *std::min_element(seconds.begin(), seconds.end());
    std::printf("real-time load: 1 s of 48 kHz stereo boosted in %.1f us, %.6f of real time\n", fastest * 1e6, fastest);
    return allExact ? 0 : 1;
}
