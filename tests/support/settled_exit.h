// How a test program ends: only once no thread of its own is starting or
// ending. On Windows, Wine (seen with 8.0, 32-bit most often) can crash the
// whole process with a segmentation fault when process exit kills a thread
// that is still in its start-up: a program that starts a thread and
// returns from main at once dies so in about 1 of 300 runs under load,
// with nothing of this library in it (tests/harness/thread_at_exit.cpp).
// GoogleTest starts such a thread itself on Windows, the watcher of its
// thread-local storage, the first time a thread uses an assertion or a
// trace, so that a test program could crash after all of its tests passed.
#pragma once

// [host thread] Waits, for at most a few seconds, until every other thread
// of the process has started (run its thread attach) and none is ending;
// then returns. Does nothing on POSIX, where no runner has this fault.
void waitForThreadsToSettle();
