// The stand-in's platform on POSIX: a statically initialised mutex, the C
// heap, a POSIX thread, and a file read with C stdio (which reports a
// folder as an error, never as an exception).
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

#include "standin_platform.h"

namespace standin {

namespace {

pthread_mutex_t stateLock = PTHREAD_MUTEX_INITIALIZER;

// Lives on the heap because startThread may return before the new thread has read it.
struct Start {
    void (*run)(void *);
    void *argument;
};

void *threadStart(void *start) {
    const Start copy = *static_cast<Start *>(start);
    // The new thread owns the block; copying it first lets it be freed before run, however long
    // that takes.
    release(start);
    copy.run(copy.argument);
    return nullptr;
}

}  // namespace

void lock() { pthread_mutex_lock(&stateLock); }
void unlock() { pthread_mutex_unlock(&stateLock); }

// malloc(0) may return null, which would look like a lack of memory, so zero bytes ask for one.
void *allocate(size_t bytes) { return malloc(bytes ? bytes : 1); }
void *reallocate(void *memory, size_t bytes) { return realloc(memory, bytes ? bytes : 1); }
void release(void *memory) { free(memory); }

bool startThread(void (*run)(void *), void *argument, Thread &thread) {
    auto *start = static_cast<Start *>(allocate(sizeof(Start)));
    auto *handle = static_cast<pthread_t *>(allocate(sizeof(pthread_t)));
    if (!start || !handle) {
        release(start);
        release(handle);
        return false;
    }
    *start = Start{run, argument};
    // Once this succeeds the new thread frees start; only on failure is it still freed here.
    if (pthread_create(handle, nullptr, threadStart, start) != 0) {
        release(start);
        release(handle);
        return false;
    }
    // The caller now owns the pthread_t, and joinThread frees it, so each thread is joined exactly
    // once.
    thread = handle;
    return true;
}

void joinThread(Thread thread) {
    auto *handle = static_cast<pthread_t *>(thread);
    pthread_join(*handle, nullptr);
    release(handle);
}

bool readWholeFile(const char *path, unsigned char *&bytes, size_t &size) {
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    bytes = nullptr;
    size = 0;
    size_t capacity = 0;
    bool failed = false;
    for (;;) {
        // Growing whenever the buffer is full keeps the fread request above zero, so a result of 0
        // means end or error. A 100000-byte file arrives as 65536 and then 34464 bytes, after
        // doubling to 131072.
        if (size == capacity) {
            capacity = capacity ? 2 * capacity : 65536;
            auto *grown = static_cast<unsigned char *>(reallocate(bytes, capacity));
            // A failed realloc leaves the old block allocated; bytes still points to it, for the
            // release below.
            if (!grown) {
                failed = true;
                break;
            }
            bytes = grown;
        }
        const size_t got = fread(bytes + size, 1, capacity - size, file);
        size += got;
        if (got == 0)
            break;
    }
    failed = failed || ferror(file);
    fclose(file);
    if (failed) {
        release(bytes);
        bytes = nullptr;
    }
    return !failed;
}

// Runs at dlclose, and at a normal process exit too.
__attribute__((destructor)) static void atUnload() { releaseAtUnload(); }

}  // namespace standin
