#include "settled_exit.h"

#if defined(_WIN32)

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

namespace {

// Threads of this process that have run their thread attach, and those that
// have run their thread detach: a thread between the two is past its
// start-up and not yet ending.
volatile LONG attachedThreads = 0;
volatile LONG detachedThreads = 0;

void NTAPI onThreadNotification(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH)
        InterlockedIncrement(&attachedThreads);
    else if (reason == DLL_THREAD_DETACH)
        InterlockedIncrement(&detachedThreads);
}

// The program's TLS callback: the loader calls it in every new thread before
// the thread's own code, and in every ending thread after it.
extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK kelvraTestThreadCallback =
    onThreadNotification;

// Threads of this process other than the calling one, as the system lists
// them (starting and ending ones included); -1 if it cannot tell.
long otherThreads() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    long count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count - 1;
}

}  // namespace

void waitForThreadsToSettle() {
    constexpr int POLLS = 5000;  // of a millisecond or more each
    for (int poll = 0; poll < POLLS; ++poll) {
        const long others = otherThreads();
        if (others < 0 || others == attachedThreads - detachedThreads)
            return;
        Sleep(1);
    }
    std::fprintf(stderr, "test program: other threads still starting or ending after %d polls; exiting anyway\n",
                 POLLS);
}

#else

void waitForThreadsToSettle() {}

#endif
