// The stand-in's platform on Windows: a slim reader/writer lock (statically
// initialised, so no initialisation is needed), the process heap, a thread
// of the Windows API, and a file read with CreateFile.
#include <windows.h>

#include "standin_platform.h"

namespace standin {

namespace {

SRWLOCK stateLock = SRWLOCK_INIT;

struct Start {
    void (*run)(void *);
    void *argument;
};

DWORD WINAPI threadStart(void *start) {
    const Start copy = *static_cast<Start *>(start);
    release(start);
    copy.run(copy.argument);
    return 0;
}

}  // namespace

void lock() { AcquireSRWLockExclusive(&stateLock); }
void unlock() { ReleaseSRWLockExclusive(&stateLock); }

void *allocate(size_t bytes) { return HeapAlloc(GetProcessHeap(), 0, bytes ? bytes : 1); }
void *reallocate(void *memory, size_t bytes) {
    return memory ? HeapReAlloc(GetProcessHeap(), 0, memory, bytes ? bytes : 1) : allocate(bytes);
}
void release(void *memory) {
    if (memory)
        HeapFree(GetProcessHeap(), 0, memory);
}

bool startThread(void (*run)(void *), void *argument, Thread &thread) {
    auto *start = static_cast<Start *>(allocate(sizeof(Start)));
    if (!start)
        return false;
    *start = Start{run, argument};
    thread = CreateThread(nullptr, 0, threadStart, start, 0, nullptr);
    if (!thread)
        release(start);
    return thread != nullptr;
}

void joinThread(Thread thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

bool readWholeFile(const char *path, unsigned char *&bytes, size_t &size) {
    // A folder cannot be opened as a file without backup semantics.
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER length{};
    bool read = GetFileSizeEx(file, &length) && length.QuadPart < 0x40000000;
    bytes = read ? static_cast<unsigned char *>(allocate(static_cast<size_t>(length.QuadPart))) : nullptr;
    size = 0;
    while (read && bytes && size < static_cast<size_t>(length.QuadPart)) {
        DWORD got = 0;
        read = ReadFile(file, bytes + size, static_cast<DWORD>(length.QuadPart - size), &got, nullptr) && got > 0;
        size += got;
    }
    CloseHandle(file);
    if (!read || !bytes) {
        release(bytes);
        bytes = nullptr;
        return false;
    }
    return true;
}

}  // namespace standin

// The library's entry point (called by the C runtime where there is one).
// Only an unload by FreeLibrary gives the memory back: at process exit the
// other threads are gone, perhaps holding the lock, and the memory goes with
// the process anyway.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void *reserved) {
    if (reason == DLL_PROCESS_DETACH && !reserved)
        standin::releaseAtUnload();
    return TRUE;
}
