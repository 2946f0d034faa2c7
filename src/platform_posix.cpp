#include <dlfcn.h>

#include "helper_state.h"
#include "platform.h"

ModuleHandle platformLoadLibrary(const char *path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void *platformLookup(ModuleHandle module, const char *name) {
    return dlsym(module, name);
}

void platformReleaseLibrary(ModuleHandle module) {
    dlclose(module);
}

// [loader lock] The loader's equivalents of process attach and detach. POSIX
// cannot tell an unload from process exit here, and releasing at exit is
// harmless.
__attribute__((constructor)) static void onLibraryLoad() {
    helperProcessAttach();
}

__attribute__((destructor)) static void onLibraryUnload() {
    helperProcessDetach(false);
}
