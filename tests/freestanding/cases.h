// The cases of the freestanding test program, each run as a test of its
// own (freestanding_test <case>), and what they share.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host.h"

// The cases: exports and calling convention, binding and retry, loading
// through the stand-in (library_cases.cpp); every sample, a change inside a
// buffer (from every form too), buffers at every offset and length,
// floating-point state
// (boost_cases.cpp); the program's own harness (freestanding_test.cpp).
void convention();
void binding();
void loading();
void attached();
void everySample();
void changeInsideABuffer();
void changeFromEveryForm();
void buffers();
void fpState();

// The mono and the stereo boost as the library attached them to streams
// of the stand-in, in a scratch folder that lives as long as this. The
// members are made in order: the folder with the stand-in and the files,
// then the stand-in loaded, then the helper, as a host loads them.
struct AttachedBoosts {
    AttachedBoosts();
    ~AttachedBoosts();
    bool ready() const { return mono && stereo; }
    standin::DspFunction forChannels(unsigned channels) const { return channels == 1 ? mono : stereo; }

    host::ScratchFolder folder;
    bool filesWritten;
    host::StandIn standIn;
    host::Helper helper;
    uint32_t streams[2] = {};
    standin::DspFunction mono = nullptr, stereo = nullptr;
};

// Interleaved frames of distinct, even, non-zero samples, so that halving is
// exact and every sample can be told apart.
inline void fillEvenRamp(int16_t *samples, size_t count) {
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>((i % 2 ? -2 : 2) * static_cast<int>(1 + i % 16000));
}
