// What the audio-library stand-in needs of the platform, and nothing of a C
// or C++ library beyond it, so that the one source builds for every target,
// ARM64 Windows (which has no runtime here) included: one process-wide lock,
// memory, a thread, and a whole file read into memory. Windows and POSIX
// each implement it in a file of their own.
#pragma once

#include <stddef.h>

namespace standin {

// The stand-in's one lock, held around every change of its state.
void lock();
void unlock();

struct Locked {
    Locked() { lock(); }
    ~Locked() { unlock(); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
};

// Null when there is no memory; release takes null too.
void *allocate(size_t bytes);
void *reallocate(void *memory, size_t bytes);
void release(void *memory);

// A thread running run(argument); join waits for it to end and forgets it.
using Thread = void *;
bool startThread(void (*run)(void *argument), void *argument, Thread &thread);
void joinThread(Thread thread);

// The whole file, in memory from allocate(); false for anything that cannot
// be opened or read to its end (a folder included).
bool readWholeFile(const char *path, unsigned char *&bytes, size_t &size);

// Defined by the stand-in, called by the platform when the library is
// unloaded: gives back what the stand-in still holds, so that load and
// unload cycles of it leave no memory behind.
void releaseAtUnload();

}  // namespace standin
