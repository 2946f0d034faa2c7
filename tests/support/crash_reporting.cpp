#include "crash_reporting.h"

#include "fixed_text.h"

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
    FixedText<128> text;
    (text << "unhandled exception 0x").hex(record.ExceptionCode, 8) << " at 0x";
    text.hex(reinterpret_cast<uintptr_t>(record.ExceptionAddress), 2 * sizeof(void *)) << ": the test program crashed\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.text, static_cast<DWORD>(text.length), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), CRASH_EXIT_CODE);
    return EXCEPTION_EXECUTE_HANDLER;
}

#else

// Only calls that are safe in a signal handler; then the default action,
// so that the process ends by the signal.
void onFatalSignal(int number) {
    char text[] = "fatal signal 00: the test program crashed\n";
    text[sizeof "fatal signal " - 1] = static_cast<char>('0' + number / 10 % 10);
    text[sizeof "fatal signal 0" - 1] = static_cast<char>('0' + number % 10);
    [[maybe_unused]] const ssize_t written = write(2, text, sizeof text - 1);
    signal(number, SIG_DFL);
    raise(number);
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
    const int fatal[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    for (int number : fatal)
        signal(number, onFatalSignal);
#endif
}
