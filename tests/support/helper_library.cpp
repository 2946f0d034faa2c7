#include "helper_library.h"

#include "dynamic_library.h"

std::string HelperLibrary::file() {
#if defined(_WIN32)
    return executableFolder() + "\\kelvraHelper.dll";
#else
    return executableFolder() + "/libkelvraHelper.so";
#endif
}

HelperLibrary::HelperLibrary() : library_(openLibrary(file())) {
    if (!library_)
        return;
    initialize = findFunction<decltype(initialize)>(library_, "kelvraHelper_initialize");
    loadFile = findFunction<decltype(loadFile)>(library_, "kelvraHelper_audio_loadFile");
    getLoadedFileChannels =
        findFunction<decltype(getLoadedFileChannels)>(library_, "kelvraHelper_audio_getLoadedFileChannels");
    setBoostPercentages =
        findFunction<decltype(setBoostPercentages)>(library_, "kelvraHelper_audio_setBoostPercentages");
}

void HelperLibrary::unload() {
    if (library_)
        closeLibrary(library_);
    library_ = nullptr;
}
