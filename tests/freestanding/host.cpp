#include "host.h"

#include <string.h>
#include <windows.h>

#include "fixed_text.h"

namespace host {

const char *const CORE_LIBRARY = "system\\bass.dll";
const char *const ADD_ON_LIBRARY = "system\\bass_fx.dll";

namespace {

// The folder of this program, with a backslash at its end.
void programFolder(char (&folder)[MAX_PATH]) {
    const DWORD length = GetModuleFileNameA(nullptr, folder, MAX_PATH);
    DWORD end = length < MAX_PATH ? length : 0;
    while (end > 0 && folder[end - 1] != '\\' && folder[end - 1] != '/')
        --end;
    folder[end] = 0;
}

void join(char (&to)[MAX_PATH], const char *first, const char *second, const char *third = "") {
    // Built in a local first, so that the target may also be one of the sources, as when
    // copyStandIn extends a path in place.
    FixedText<MAX_PATH> joined;
    joined << first << second << third;
    memcpy(to, joined.text, MAX_PATH);
}

// The stand-in's library of one variant into system/, copied anew: a
// library file rewritten in place would change under a process that has it
// loaded.
bool copyStandIn(const char *lacking, const char *name) {
    char program[MAX_PATH], variant[MAX_PATH], from[MAX_PATH], to[MAX_PATH];
    programFolder(program);
    if (lacking)
        join(variant, "lacking-", lacking);
    else
        join(variant, "full", "");
    join(from, program, "standin\\", variant);
    join(from, from, "\\", name);
    join(to, "system\\", name);
    DeleteFileA(to);
    return CopyFileA(from, to, FALSE) != 0;
}

void *open(const char *path) { return reinterpret_cast<void *>(LoadLibraryA(path)); }

// A find(name) for the binders: the library's symbol of that name, or null.
auto symbolsOf(void *library) {
    return [library](const char *name) {
        return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
    };
}

}  // namespace

ScratchFolder::ScratchFolder() {
    char temporary[MAX_PATH];
    if (!GetCurrentDirectoryA(sizeof previous_, previous_) || !GetTempPathA(MAX_PATH, temporary))
        return;
    // Named for this process, and made only if new: test programs that run
    // at the same time never share one.
    static unsigned counter = 0;
    for (unsigned attempt = 0; attempt < 1000 && !made_; ++attempt) {
        // The counter rises with every attempt, so two folders made by this process within one
        // clock tick still get different names, and a name already taken leads to a new one.
        FixedText<sizeof folder_> folder;
        (folder << temporary << "kelvraHelper-test-").decimal(GetCurrentProcessId()) << "-";
        folder.decimal(GetTickCount()) << "-";
        folder.decimal(counter++);
        memcpy(folder_, folder.text, sizeof folder_);
        made_ = CreateDirectoryA(folder_, nullptr) != 0;
    }
    char system[MAX_PATH];
    join(system, folder_, "\\system");
    made_ = made_ && CreateDirectoryA(system, nullptr) && SetCurrentDirectoryA(folder_);
}

ScratchFolder::~ScratchFolder() {
    if (!folder_[0])
        return;
    // Windows does not remove a folder that is a process's current one, so this step comes first.
    // RemoveDirectoryA takes only empty folders, hence files, then system, then the folder itself.
    SetCurrentDirectoryA(previous_);
    // The files the tests make: the libraries, then the audio files.
    const char *const files[] = {"system\\bass.dll", "system\\bass_fx.dll", "mono.wav", "stereo.wav", "six.wav"};
    for (const char *file : files) {
        char path[MAX_PATH];
        join(path, folder_, "\\", file);
        DeleteFileA(path);
    }
    char system[MAX_PATH];
    join(system, folder_, "\\system");
    RemoveDirectoryA(system);
    RemoveDirectoryA(folder_);
}

bool ScratchFolder::addCore(const char *lacking) { return copyStandIn(lacking, "bass.dll"); }
bool ScratchFolder::addAddOn(const char *lacking) { return copyStandIn(lacking, "bass_fx.dll"); }
void ScratchFolder::removeAddOn() { DeleteFileA(ADD_ON_LIBRARY); }

bool isLoaded(const char *path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    HMODULE module = nullptr;
    // The query leaves the reference count alone, so asking does not itself keep the library
    // loaded.
    return length > 0 && length < MAX_PATH &&
           GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, full, &module) && module;
}

Helper::Helper() {
    char program[MAX_PATH], path[MAX_PATH];
    programFolder(program);
    join(path, program, "kelvraHelper.dll");
    library_ = open(path);
    if (!library_)
        return;
    // Assigns only the base part, the exports; library_ keeps its handle.
    static_cast<HelperExports &>(*this) = bindHelperExports(symbolsOf(library_));
}

void Helper::unload() {
    if (library_)
        FreeLibrary(static_cast<HMODULE>(library_));
    // Cleared so that the destructor, after an explicit unload, does not release a second
    // reference.
    library_ = nullptr;
}

StandIn::StandIn() : library_(open(CORE_LIBRARY)) {
    if (!library_)
        return;
    control_ = bindStandInControl(symbolsOf(library_));
    channelFree = reinterpret_cast<decltype(channelFree)>(symbolsOf(library_)("BASS_ChannelFree"));
    if (!control_.callCount || !control_.getCall || !control_.liveStreams || !control_.startPlay ||
        !control_.finishPlay || !control_.addOnLoads) {
        FreeLibrary(static_cast<HMODULE>(library_));
        library_ = nullptr;
    }
}

StandIn::~StandIn() {
    if (library_)
        FreeLibrary(static_cast<HMODULE>(library_));
}

StandInCall StandIn::call(uint32_t index) const {
    StandInCall call{};
    control_.getCall(index, &call);
    return call;
}

StandInCall StandIn::callTo(const char *entryPoint, uint32_t index) const {
    for (uint32_t i = 0; i < callCount(); ++i) {
        const StandInCall found = call(i);
        // The index goes down only on a matching name: with index 1, the first match lowers it to
        // 0 and the second is returned.
        if (strcmp(found.entryPoint, entryPoint) == 0 && index-- == 0)
            return found;
    }
    return StandInCall{};
}

uint32_t StandIn::callsTo(const char *entryPoint) const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < callCount(); ++i)
        count += strcmp(call(i).entryPoint, entryPoint) == 0;
    return count;
}

uint32_t StandIn::play(uint32_t stream, int16_t *out, uint32_t frames, uint32_t bufferFrames) const {
    const uint32_t id = control_.startPlay(stream, out, frames, bufferFrames);
    // An id of 0 means nothing was started, so there is nothing to finish and no frames are
    // reported.
    return id ? control_.finishPlay(id) : 0;
}

}  // namespace host
