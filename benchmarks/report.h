// The table that both benchmark programs print: ns per sample for each
// kernel and buffer size, and each DSP function against its two floors.
#pragma once

#include <cstdio>
#include <map>
#include <utility>

#include "kernels.h"

namespace bench {

// Nanoseconds per 16-bit sample, by kernel and buffer size in bytes.
using Timings = std::map<std::pair<Kernel, std::size_t>, double>;

inline void printReport(const Timings &ns, double realTimeSeconds, const char *target) {
    std::printf("\nboost cost on %s, ns per 16-bit sample (fastest of the interleaved repetitions)\n", target);
    std::printf("%-8s %-16s %10s %10s %12s %14s\n", "buffer", "function", "ns/sample", "memcpy", "floor",
                "vs memcpy/floor");
    for (std::size_t bytes : BUFFER_BYTES) {
        const double copy = ns.at({Kernel::Memcpy, bytes});
        const std::pair<Kernel, Kernel> pairs[] = {{Kernel::MonoBoostDsp, Kernel::MonoFloor},
                                                   {Kernel::StereoBoostDsp, Kernel::StereoFloor}};
        for (const auto &[dsp, floor] : pairs) {
            const double cost = ns.at({dsp, bytes}), floorCost = ns.at({floor, bytes});
            std::printf("%4zu KiB %-16s %10.3f %10.3f %12.3f %6.2fx /%5.2fx\n", bytes / 1024, kernelName(dsp), cost,
                        copy, floorCost, cost / copy, cost / floorCost);
        }
    }
    std::printf("real-time load: 1 s of 48 kHz stereo boosted in %.1f us, %.5f of real time\n",
                realTimeSeconds * 1e6, realTimeSeconds);
}

}  // namespace bench
