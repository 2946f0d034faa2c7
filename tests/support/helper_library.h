// The helper loaded afresh from the build, as a host loads it, with its four
// exports resolved by name into pointers of the header's own types.
#pragma once

#include <string>

#include "kelvraHelper.h"

class HelperLibrary {
public:
    HelperLibrary();
    ~HelperLibrary() { unload(); }
    HelperLibrary(const HelperLibrary &) = delete;
    HelperLibrary &operator=(const HelperLibrary &) = delete;

    bool loaded() const { return library_ != nullptr; }
    void unload();

    decltype(&kelvraHelper_initialize) initialize = nullptr;
    decltype(&kelvraHelper_audio_loadFile) loadFile = nullptr;
    decltype(&kelvraHelper_audio_getLoadedFileChannels) getLoadedFileChannels = nullptr;
    decltype(&kelvraHelper_audio_setBoostPercentages) setBoostPercentages = nullptr;

    static std::string file();

private:
    void *library_ = nullptr;
};
