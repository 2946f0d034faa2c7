// A Windows program with nothing of this library in it: it starts a thread
// and ends at once, the way a GoogleTest program does when its last test's
// first assertion starts GoogleTest's watcher thread. Run as
//   thread_at_exit raw       returns from main at once
//   thread_at_exit settled   first waits as every test program does
// Under Wine (8.0) the raw form dies of a segmentation fault in about 1 of
// 300 runs under load (the exit kills the thread during its start-up); the
// settled form must never fail. check_thread_at_exit.cmake runs it.
#include <windows.h>

#include <cstring>

#include "settled_exit.h"

namespace {

DWORD WINAPI idle(void *) {
    Sleep(INFINITE);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2 || (std::strcmp(argv[1], "raw") != 0 && std::strcmp(argv[1], "settled") != 0))
        return 2;
    const HANDLE thread = CreateThread(nullptr, 0, idle, nullptr, 0, nullptr);
    if (!thread)
        return 3;
    if (std::strcmp(argv[1], "settled") == 0)
        waitForThreadsToSettle();
    return 0;
}
