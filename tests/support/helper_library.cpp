/*
 * Opens the built helper and binds its exports, which stay null when loading fails.
 */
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
    static_cast<HelperExports &>(*this) =
        bindHelperExports([this](const char *name) { return findSymbol(library_, name); });
}

void HelperLibrary::unload() {
    if (library_)
        closeLibrary(library_);
    // Cleared so that the destructor's unload() after an explicit one does not close the library
    // twice.
    library_ = nullptr;
}
