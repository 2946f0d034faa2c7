// The boost paths: the DSP functions of each instruction set, named by one
// list (boost_path_list.h), and the choice among them.
//
// Every DSP function gives exactly the result of the plain arithmetic: the
// sample times its channel's float factor, formed without rounding error,
// truncated toward zero and saturated to 16 bits. Mono scales every sample by
// the first factor; stereo the first sample of each frame by the first
// factor and the second by the second.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "audio/cpu_dispatch.h"
#include "compiler.h"
#include "vendor_api.h"

struct BoostPath {
    const char *id;  // its DSP functions are monoBoostDsp<id> and stereoBoostDsp<id>
    const char *name;
    unsigned needs;  // CpuFeature bits
    vendor::DspProc mono;
    vendor::DspProc stereo;
    // [any thread] The form (boost_forms.h) its DSP functions take for a
    // word of both factors, for one or two channels; and every form they
    // can take, ONE_BY_ONE last, then 0. For the tests and the benchmark.
    unsigned (*form)(unsigned channels, uint64_t word);
    const unsigned *forms;
};

// [audio thread] The DSP functions, called by the audio library for every
// buffer of a stream they are attached to: real-time, so they allocate
// nothing, lock nothing and call nothing outside this module. Each runs only
// on a machine that has its path's needs.
extern "C" {
#define BOOST_PATH(id, name, needs)                                                                   \
    void VENDOR_CALL monoBoostDsp##id(vendor::HDSP handle, vendor::DWORD channel, void *buffer,                 \
                                      vendor::DWORD length, void *user);                                         \
    void VENDOR_CALL stereoBoostDsp##id(vendor::HDSP handle, vendor::DWORD channel, void *buffer,               \
                                        vendor::DWORD length, void *user);
#include "audio/boost_path_list.h"
#undef BOOST_PATH
}
#define BOOST_PATH(id, name, needs)                                   \
    unsigned boostFormOf##id(unsigned channels, uint64_t word);       \
    extern const unsigned boostForms##id[];
#include "audio/boost_path_list.h"
#undef BOOST_PATH

#define BOOST_PATH(id, name, needs) +1
constexpr size_t BOOST_PATH_COUNT = 0
#include "audio/boost_path_list.h"
    ;
#undef BOOST_PATH

// Fastest first; the last, the portable path, runs on every machine.
extern const BoostPath BOOST_PATHS[BOOST_PATH_COUNT];
inline constexpr const BoostPath &PORTABLE_BOOST_PATH = BOOST_PATHS[BOOST_PATH_COUNT - 1];

// [any thread] Whether a machine with these features runs the path.
constexpr bool runsOn(const BoostPath &path, unsigned features) { return (path.needs & features) == path.needs; }
// [any thread] The first path of the list that a machine with these
// features runs.
const BoostPath &chooseBoostPath(unsigned features);
