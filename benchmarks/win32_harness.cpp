// The boost's cost per sample against its memory and arithmetic floors on
// 32-bit Windows, timed with the performance counter. The kernels take turns
// within every round, so that whatever else the machine does falls on all of
// them alike; each kernel's figure is its fastest round, the one that the
// machine disturbed least.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kernels.h"
#include "report.h"

namespace {

using namespace bench;

constexpr int ROUNDS = 25;
constexpr double ROUND_SECONDS = 0.01;  // per kernel and round

double counterSeconds() {
    static const double period = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1.0 / static_cast<double>(frequency.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * period;
}

// Seconds per call of work, over enough calls to fill ROUND_SECONDS.
template <typename Work>
double secondsPerCall(Work &&work, long calls) {
    const double start = counterSeconds();
    for (long i = 0; i < calls; ++i)
        work();
    return (counterSeconds() - start) / static_cast<double>(calls);
}

template <typename Work>
long callsForRound(Work &&work) {
    long calls = 1;
    while (secondsPerCall(work, calls) * static_cast<double>(calls) < ROUND_SECONDS / 4)
        calls *= 2;
    return calls * 4;
}

double fastest(const std::vector<double> &values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace

int main() {
    setPercentages();
    Timings ns;
    for (std::size_t bytes : BUFFER_BYTES) {
        Buffers buffers(bytes);
        std::vector<long> calls;
        for (Kernel kernel : KERNELS)
            calls.push_back(callsForRound([&] { runKernel(kernel, buffers); }));
        std::vector<std::vector<double>> perRound(std::size(KERNELS));
        for (int round = 0; round < ROUNDS; ++round)
            for (std::size_t k = 0; k < std::size(KERNELS); ++k)
                perRound[k].push_back(secondsPerCall([&] { runKernel(KERNELS[k], buffers); }, calls[k]));
        for (std::size_t k = 0; k < std::size(KERNELS); ++k) {
            ns[{KERNELS[k], bytes}] = fastest(perRound[k]) * 1e9 / static_cast<double>(bytes / 2);
            std::printf("%-16s %4zu KiB %9.3f ns/sample\n", kernelName(KERNELS[k]), bytes / 1024,
                        ns[{KERNELS[k], bytes}]);
        }
    }

    Buffers second(REAL_TIME_FRAMES * 4);
    const auto boost = [&] { boostOneSecond(second); };
    const long calls = callsForRound(boost);
    std::vector<double> rounds;
    for (int round = 0; round < ROUNDS; ++round)
        rounds.push_back(secondsPerCall(boost, calls));
    printReport(ns, fastest(rounds), "32-bit Windows (under Wine here)");
    return 0;
}
