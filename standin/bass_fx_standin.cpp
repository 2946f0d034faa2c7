// Stand-in of the tempo add-on: its one entry point makes the tempo stream
// through the core stand-in, which keeps every stream and the call record.
#include "standin_control.h"
#include "standin_vendor.h"

extern "C" std::uint32_t StandIn_TempoCreate(std::uint32_t source, std::uint32_t flags);
extern "C" void StandIn_CountAddOnLoad();

namespace {

// Every load of this library into the process is counted by the core, which
// tests keep loaded throughout, so that a library loaded twice shows.
const struct LoadCounter {
    LoadCounter() { StandIn_CountAddOnLoad(); }
} loadCounter;

}  // namespace

#ifndef STANDIN_LACKS_BASS_FX_TempoCreate
STANDIN_EXPORT standin::DWORD STANDIN_STDCALL BASS_FX_TempoCreate(standin::DWORD chan, standin::DWORD flags) {
    return StandIn_TempoCreate(chan, flags);
}
#endif
