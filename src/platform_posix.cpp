#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

#include "helper_state.h"
#include "platform.h"

namespace {

// The path in the folder of the process's executable, as Windows looks up a
// relative path with a directory part (the program's folder first); false
// where the executable's path cannot be read or the result would not fit.
bool besideTheExecutable(const char *path, char (&beside)[4096]) {
    const ssize_t length = readlink("/proc/self/exe", beside, sizeof beside);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof beside)
        return false;
    char *folderEnd = static_cast<char *>(memrchr(beside, '/', static_cast<size_t>(length)));
    if (!folderEnd)
        return false;
    const size_t folder = static_cast<size_t>(folderEnd - beside) + 1;
    const size_t rest = strlen(path);
    if (folder + rest >= sizeof beside)
        return false;
    memcpy(beside + folder, path, rest + 1);
    return true;
}

}  // namespace

ModuleHandle platformLoadLibrary(const char *path) {
    // A relative path with a directory part ("system/libbass.so"): beside
    // the host's executable first, then from the working directory, which
    // is all dlopen itself would try.
    if (path[0] != '/' && strchr(path, '/')) {
        char beside[4096];
        if (besideTheExecutable(path, beside))
            if (ModuleHandle module = dlopen(beside, RTLD_NOW | RTLD_LOCAL))
                return module;
    }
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
