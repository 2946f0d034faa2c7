// The helper's four exports, resolved by name into pointers of the header's
// own types: shared by the test programs with and without the C++ library.
#pragma once

#include "kelvraHelper.h"

struct HelperExports {
    kelvraHelper_initializeFn initialize = nullptr;
    kelvraHelper_audio_loadFileFn loadFile = nullptr;
    kelvraHelper_audio_getLoadedFileChannelsFn getLoadedFileChannels = nullptr;
    kelvraHelper_audio_setBoostPercentagesFn setBoostPercentages = nullptr;

    bool complete() const { return initialize && loadFile && getLoadedFileChannels && setBoostPercentages; }
};

// find(name) gives the loaded library's symbol of that name, or null.
template <typename Find>
HelperExports bindHelperExports(Find find) {
    HelperExports exports;
    exports.initialize = reinterpret_cast<kelvraHelper_initializeFn>(find("kelvraHelper_initialize"));
    exports.loadFile = reinterpret_cast<kelvraHelper_audio_loadFileFn>(find("kelvraHelper_audio_loadFile"));
    exports.getLoadedFileChannels = reinterpret_cast<kelvraHelper_audio_getLoadedFileChannelsFn>(
        find("kelvraHelper_audio_getLoadedFileChannels"));
    exports.setBoostPercentages = reinterpret_cast<kelvraHelper_audio_setBoostPercentagesFn>(
        find("kelvraHelper_audio_setBoostPercentages"));
    return exports;
}
