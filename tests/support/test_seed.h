// The seed of a test program's random choices: a new one every run, printed
// once, so that KELVRA_TEST_SEED=<seed> replays a failure.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>

inline std::uint32_t testSeed() {
    static const std::uint32_t seed = [] {
        const char *replay = std::getenv("KELVRA_TEST_SEED");
        const std::uint32_t chosen = replay ? static_cast<std::uint32_t>(std::strtoul(replay, nullptr, 10))
                                            : std::random_device{}();
        std::cout << "test seed: " << chosen << " (KELVRA_TEST_SEED=" << chosen << " replays it)\n";
        return chosen;
    }();
    return seed;
}
