#include "dynamic_library.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>

void *openLibrary(const std::string &path) { return reinterpret_cast<void *>(LoadLibraryA(path.c_str())); }

void *findSymbol(void *library, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }

bool isLibraryLoaded(const std::string &path) {
    // GetModuleHandle adds no reference to the library, so there is nothing to give back.
    return GetModuleHandleA(std::filesystem::path(path).filename().string().c_str()) != nullptr;
}

std::string executableFolder() {
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    return std::filesystem::path(std::string(name, length)).parent_path().string();
}

#else
#include <dlfcn.h>
#include <unistd.h>

void *openLibrary(const std::string &path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void *findSymbol(void *library, const char *name) { return dlsym(library, name); }

void closeLibrary(void *library) { dlclose(library); }

bool isLibraryLoaded(const std::string &path) {
    // RTLD_NOLOAD loads nothing, but a handle it returns counts as one more reference; without the
    // dlclose the library would stay loaded after its owner's closeLibrary.
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

// The link itself, read once: qemu-user answers that for the program it
// runs, but a walk of the path (std::filesystem::canonical) ends at qemu.
std::string executableFolder() {
    char name[4096];
    const ssize_t length = readlink("/proc/self/exe", name, sizeof name);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof name)
        return ".";
    return std::filesystem::path(std::string(name, static_cast<std::size_t>(length))).parent_path().string();
}

#endif
