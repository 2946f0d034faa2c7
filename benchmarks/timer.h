// Timing one call: the processor's time-stamp counter, fenced so that the
// timed instructions stay between the two reads, and converted to
// nanoseconds by a calibration against the system clock. The counter runs at
// a constant rate on every processor this library targets, and reading it
// costs the same on Linux and under Windows.
#pragma once

#include <x86intrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace bench {

inline std::uint64_t ticks() {
    _mm_lfence();
    const std::uint64_t now = __rdtsc();
    _mm_lfence();
    return now;
}

// Keeps the compiler from moving memory accesses across a timing point.
inline void compilerBarrier() { __asm__ volatile("" ::: "memory"); }

class Timer {
public:
    Timer() {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        const std::uint64_t startTicks = ticks();
        while (Clock::now() - start < std::chrono::milliseconds(100)) {
        }
        const double nanoseconds = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        nsPerTick_ = nanoseconds / static_cast<double>(ticks() - startTicks);
        overhead_ = ~std::uint64_t{0};
        for (int i = 0; i < 10000; ++i) {
            const std::uint64_t before = ticks();
            overhead_ = std::min(overhead_, ticks() - before);
        }
    }

    // Nanoseconds that work() took, less the cost of the timing itself.
    template <typename Work>
    double time(Work &&work) const {
        compilerBarrier();
        const std::uint64_t before = ticks();
        compilerBarrier();
        work();
        compilerBarrier();
        const std::uint64_t elapsed = ticks() - before;
        compilerBarrier();
        return static_cast<double>(elapsed > overhead_ ? elapsed - overhead_ : 0) * nsPerTick_;
    }

    double ghz() const { return 1.0 / nsPerTick_; }

private:
    double nsPerTick_ = 0;
    std::uint64_t overhead_ = 0;
};

}  // namespace bench
