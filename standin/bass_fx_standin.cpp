// Stand-in of the tempo add-on: its one entry point makes the tempo stream
// through the core stand-in, which keeps every stream and the call record.
#include "standin_control.h"
#include "standin_vendor.h"

#if defined(_WIN32)
#include <windows.h>
#endif

extern "C" uint32_t StandIn_TempoCreate(uint32_t source, uint32_t flags);
extern "C" void StandIn_CountAddOnLoad();

// Every load of this library into the process is counted by the core, which
// tests keep loaded throughout, so that a library loaded twice shows. The
// loader says so itself, with or without a C++ runtime in the library:
// DllMain on Windows (the entry point of builds without a runtime), a
// constructor elsewhere.
#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void *) {
    if (reason == DLL_PROCESS_ATTACH)
        StandIn_CountAddOnLoad();
    return TRUE;
}
#else
__attribute__((constructor)) static void countLoad() { StandIn_CountAddOnLoad(); }
#endif

#ifndef STANDIN_LACKS_BASS_FX_TempoCreate
STANDIN_EXPORT standin::DWORD STANDIN_STDCALL BASS_FX_TempoCreate(standin::DWORD chan, standin::DWORD flags) {
    return StandIn_TempoCreate(chan, flags);
}
#endif
