#include "crash_reporting.h"

#include <cstdio>
#include <initializer_list>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS *exception) {
    const EXCEPTION_RECORD &record = *exception->ExceptionRecord;
    char text[128];
    const int length = std::snprintf(text, sizeof text, "unhandled exception 0x%08lx at %p: the test program crashed\n",
                                     static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), CRASH_EXIT_CODE);
    return EXCEPTION_EXECUTE_HANDLER;
}

#else

// Only calls that are safe in a signal handler; then the default action,
// so that the process ends by the signal.
void onFatalSignal(int signal) {
    char text[] = "fatal signal 00: the test program crashed\n";
    text[sizeof "fatal signal " - 1] = static_cast<char>('0' + signal / 10 % 10);
    text[sizeof "fatal signal 0" - 1] = static_cast<char>('0' + signal % 10);
    [[maybe_unused]] const ssize_t written = write(2, text, sizeof text - 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

#endif

}  // namespace

void installCrashReporting() {
#if defined(_WIN32)
    // No error box, and every thread's unhandled exception comes here.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(onUnhandledException);
#else
    // A test that installs its own handler for one of these (the guarded
    // pages) replaces this one for as long as it needs.
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        std::signal(signal, onFatalSignal);
#endif
}
