// Stand-in of the tempo add-on: its one entry point makes the tempo stream
// through the core stand-in, which keeps every stream and the call record.
#include "standin_control.h"
#include "standin_vendor.h"

extern "C" std::uint32_t StandIn_TempoCreate(std::uint32_t source, std::uint32_t flags);

STANDIN_EXPORT standin::DWORD STANDIN_STDCALL BASS_FX_TempoCreate(standin::DWORD chan, standin::DWORD flags) {
    return StandIn_TempoCreate(chan, flags);
}
