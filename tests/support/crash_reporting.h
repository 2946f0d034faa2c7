// Makes a crash end the test program with a non-zero exit code, whatever
// threads it has started. On Windows an unhandled exception is reported
// with its code and address and ends the process at once: 32-bit Wine
// otherwise ends a program that has started a thread and then dies of an
// unhandled exception with exit code 0. On POSIX a fatal signal already
// ends the process in a way every test runner sees; it is reported too.
#pragma once

// [host thread] Once, at the start of main.
void installCrashReporting();

// The exit code of a program that crashed on Windows.
constexpr int CRASH_EXIT_CODE = 99;
