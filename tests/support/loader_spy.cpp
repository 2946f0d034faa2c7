#include "loader_spy.h"

#if defined(KELVRA_LOADER_SPY)
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {

// The handles given out and not yet given back, each with its count; a
// fixed table, as the loader may be asked before any allocation can be.
struct Held {
    void *handle;
    int count;
};
Held held[256];
std::mutex heldLock;
std::atomic<int> stray{0};

template <typename Fn>
Fn next(const char *name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

int strayLibraryReleases() { return stray.load(); }

extern "C" void *dlopen(const char *file, int mode) {
    static const auto real = next<void *(*)(const char *, int)>("dlopen");
    void *const handle = real(file, mode);
    if (handle) {
        const std::lock_guard<std::mutex> lock(heldLock);
        Held *free = nullptr;
        for (Held &entry : held) {
            if (entry.count > 0 && entry.handle == handle) {
                ++entry.count;
                return handle;
            }
            if (entry.count == 0 && !free)
                free = &entry;
        }
        if (free)
            *free = Held{handle, 1};
    }
    return handle;
}

extern "C" int dlclose(void *handle) {
    static const auto real = next<int (*)(void *)>("dlclose");
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        Held *found = nullptr;
        for (Held &entry : held)
            if (entry.count > 0 && entry.handle == handle)
                found = &entry;
        if (!found) {
            ++stray;
            return 0;
        }
        --found->count;
    }
    return real(handle);
}
#endif
