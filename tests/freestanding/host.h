// What the freestanding test programs do as a host does, with the Windows
// API alone: a scratch folder made the current one, with the stand-ins of
// the audio library in its "system/"; the built library and the stand-in's
// control functions loaded at run time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "helper_exports.h"
#include "standin_control.h"
#include "standin_vendor.h"

namespace host {

// A fresh folder below the temporary one, current while it lives.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool made() const { return made_; }
    // The core library and the add-on into system/, each the full stand-in
    // or, with lacking set, the one built without that entry point.
    bool addCore(const char *lacking = nullptr);
    bool addAddOn(const char *lacking = nullptr);
    void removeAddOn();

private:
    char folder_[260] = {};
    char previous_[260] = {};
    bool made_ = false;
};

// Whether a library of this path is loaded into the process.
bool isLoaded(const char *path);

extern const char *const CORE_LIBRARY;
extern const char *const ADD_ON_LIBRARY;

// The built library, loaded from the program's folder, and its exports.
class Helper : public HelperExports {
public:
    Helper();
    ~Helper() { unload(); }
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

    bool loaded() const { return library_ && complete(); }
    void unload();

private:
    void *library_ = nullptr;
};

// The stand-in in the current folder's system/, loaded first, as a host
// loads the audio library before the helper.
class StandIn {
public:
    StandIn();
    ~StandIn();
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

    bool loaded() const { return library_ != nullptr; }

    uint32_t callCount() const { return control_.callCount(); }
    StandInCall call(uint32_t index) const;
    // The index-th call of entryPoint (a zeroed call if there is none).
    StandInCall callTo(const char *entryPoint, uint32_t index = 0) const;
    uint32_t callsTo(const char *entryPoint) const;
    uint32_t liveStreams() const { return control_.liveStreams(); }
    uint32_t addOnLoads() const { return control_.addOnLoads(); }
    // From the from-th next channel query on, success without the record
    // written (0: never).
    void leaveChannelInfoUnwritten(int32_t from) const { control_.leaveChannelInfoUnwritten(from); }
    // Plays up to frames frames on the stand-in's thread into out, after
    // every attached DSP function; returns the frames played.
    uint32_t play(uint32_t stream, int16_t *out, uint32_t frames, uint32_t bufferFrames = 256) const;
    standin::BOOL freeStream(uint32_t stream) const { return channelFree(stream); }

private:
    void *library_ = nullptr;
    StandInControl control_;
    standin::BOOL(STANDIN_STDCALL *channelFree)(standin::DWORD) = nullptr;
};

}  // namespace host
