#include "guarded_pages.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The page and whether the trap has sprung are read and written with the
// compiler's atomic builtins: the fault handler runs on the faulting thread,
// and the freestanding tests have no C++ library.
struct Trap {
    unsigned char *page = nullptr;
    void (*onTouch)(void *) = nullptr;
    void *context = nullptr;
    bool sprung = false;
};
Trap trap;

bool makeAccessible(unsigned char *at, size_t bytes);

// True when the fault was the trap's and has been dealt with.
bool springTrap(unsigned char *address) {
    unsigned char *page = __atomic_load_n(&trap.page, __ATOMIC_SEQ_CST);
    if (!page || address < page || address >= page + GuardedPages::pageSize())
        return false;
    makeAccessible(page, GuardedPages::pageSize());
    __atomic_store_n(&trap.page, nullptr, __ATOMIC_SEQ_CST);
    __atomic_store_n(&trap.sprung, true, __ATOMIC_SEQ_CST);
    // Which may set the next trap.
    trap.onTouch(trap.context);
    return true;
}

// Only calls that are safe inside a fault handler.
void reportStrayAccess(unsigned char *address) {
    char text[] = "guarded pages: access to a no-access page at 0x0000000000000000 (outside a test buffer)\n";
    const char digits[] = "0123456789abcdef";
    char *hex = text + sizeof "guarded pages: access to a no-access page at 0x" - 1;
    auto value = reinterpret_cast<uintptr_t>(address);
    for (int i = 15; i >= 0; --i, value >>= 4)
        hex[i] = digits[value & 15];
#if defined(_WIN32)
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 70);
#else
    [[maybe_unused]] const ssize_t written = write(2, text, sizeof text - 1);
    _exit(70);
#endif
}

#if defined(_WIN32)

bool makeAccessible(unsigned char *at, size_t bytes) {
    DWORD previous = 0;
    return VirtualProtect(at, bytes, PAGE_READWRITE, &previous) != 0;
}

LONG CALLBACK onFault(EXCEPTION_POINTERS *exception) {
    const EXCEPTION_RECORD &record = *exception->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    // For an access violation the second parameter is the address that was touched.
    auto *address = reinterpret_cast<unsigned char *>(record.ExceptionInformation[1]);
    if (springTrap(address))
        return EXCEPTION_CONTINUE_EXECUTION;
    reportStrayAccess(address);
    return EXCEPTION_CONTINUE_SEARCH;
}

void installHandler() {
    // The static registers the handler once, however many buffers are made.
    static const PVOID handler = AddVectoredExceptionHandler(1, onFault);
    (void)handler;
}

unsigned char *reserve(size_t bytes) {
    return static_cast<unsigned char *>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
}

void release(unsigned char *at, size_t) { VirtualFree(at, 0, MEM_RELEASE); }

bool makeInaccessible(unsigned char *at, size_t bytes) {
    DWORD previous = 0;
    return VirtualProtect(at, bytes, PAGE_NOACCESS, &previous) != 0;
}

#else

bool makeAccessible(unsigned char *at, size_t bytes) {
    return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0;
}

void onFault(int, siginfo_t *info, void *) {
    auto *address = static_cast<unsigned char *>(info->si_addr);
    if (!springTrap(address))
        reportStrayAccess(address);
}

void installHandler() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = onFault;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGSEGV, &action, nullptr) == 0 && sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    if (!installed)
        abort();
}

unsigned char *reserve(size_t bytes) {
    void *at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<unsigned char *>(at);
}

void release(unsigned char *at, size_t bytes) { munmap(at, bytes); }

bool makeInaccessible(unsigned char *at, size_t bytes) { return mprotect(at, bytes, PROT_NONE) == 0; }

#endif

}  // namespace

size_t GuardedPages::pageSize() {
#if defined(_WIN32)
    static const size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<size_t>(info.dwPageSize);
    }();
#else
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
    return size;
}

GuardedPages::GuardedPages(size_t bytes) {
    installHandler();
    const size_t page = pageSize();
    size_ = (bytes + page - 1) / page * page;
    reservation_ = reserve(size_ + 2 * page);
    if (!reservation_ || !makeAccessible(reservation_ + page, size_)) {
        fputs("guarded pages: cannot map the test memory\n", stderr);
        abort();
    }
    begin_ = reservation_ + page;
}

GuardedPages::~GuardedPages() {
    unsigned char *const page = __atomic_load_n(&trap.page, __ATOMIC_SEQ_CST);
    if (page >= begin_ && page < end())
        __atomic_store_n(&trap.page, nullptr, __ATOMIC_SEQ_CST);
    release(reservation_, size_ + 2 * pageSize());
}

void GuardedPages::trapFirstTouch(size_t offset, void (*onTouch)(void *context), void *context) {
    trap.onTouch = onTouch;
    trap.context = context;
    __atomic_store_n(&trap.sprung, false, __ATOMIC_SEQ_CST);
    __atomic_store_n(&trap.page, begin_ + offset, __ATOMIC_SEQ_CST);
    if (offset % pageSize() != 0 || offset >= size_ || !makeInaccessible(begin_ + offset, pageSize())) {
        fputs("guarded pages: cannot set the trap\n", stderr);
        abort();
    }
}

bool GuardedPages::trapSprung() { return __atomic_load_n(&trap.sprung, __ATOMIC_SEQ_CST); }
