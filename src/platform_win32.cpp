#include <windows.h>

#include "helper_state.h"
#include "platform.h"

ModuleHandle platformLoadLibrary(const char *path) {
    return reinterpret_cast<ModuleHandle>(LoadLibraryA(path));
}

void *platformLookup(ModuleHandle module, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void platformReleaseLibrary(ModuleHandle module) {
    FreeLibrary(static_cast<HMODULE>(module));
}

// [loader lock] Process and thread attach and detach.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        helperProcessAttach();
        break;
    case DLL_PROCESS_DETACH:
        // A non-null reserved pointer means the process is terminating.
        helperProcessDetach(reserved != nullptr);
        break;
    default:
        break;
    }
    return TRUE;
}
