// Loading libraries the way a host does, on either platform.
#pragma once

#include <string>

void *openLibrary(const std::string &path);
void *findSymbol(void *library, const char *name);
void closeLibrary(void *library);
// Whether the library at path is loaded in this process (without loading it).
bool isLibraryLoaded(const std::string &path);
// The folder of the running test program, where the build puts the libraries.
std::string executableFolder();

template <typename Fn>
Fn findFunction(void *library, const char *name) {
    return reinterpret_cast<Fn>(findSymbol(library, name));
}
