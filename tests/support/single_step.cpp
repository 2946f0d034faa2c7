#include "single_step.h"

#include <stdlib.h>

#if defined(__i386__) || defined(__x86_64__)
#define KELVRA_CAN_SINGLE_STEP 1
#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <ucontext.h>
#endif
#endif

#if KELVRA_CAN_SINGLE_STEP

namespace {

constexpr unsigned TRAP_FLAG = 0x100;

// Read and written by the trap handler on the stepped thread.
struct Stepping {
    bool on = false;
    void (*afterEach)(void *) = nullptr;
    void *context = nullptr;
    size_t steps = 0;
};
Stepping stepping;

// Whether the flag stays set for the next instruction.
bool onStep() {
    if (!__atomic_load_n(&stepping.on, __ATOMIC_SEQ_CST))
        return false;
    ++stepping.steps;
    stepping.afterEach(stepping.context);
    return true;
}

// The flag set by the instruction that pops it, so the trap comes after the
// next one. On x86-64 the push is kept out of the red zone below the stack
// pointer, which the calling function may be using.
__attribute__((noinline)) void setTrapFlag() {
#if defined(__x86_64__)
    __asm__ volatile("sub $128, %%rsp\n\tpushfq\n\torq $0x100, (%%rsp)\n\tpopfq\n\tadd $128, %%rsp" ::: "memory", "cc");
#else
    __asm__ volatile("pushfl\n\torl $0x100, (%%esp)\n\tpopfl" ::: "memory", "cc");
#endif
}

#if defined(_WIN32)

LONG CALLBACK onException(EXCEPTION_POINTERS *exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP)
        return EXCEPTION_CONTINUE_SEARCH;
    if (onStep())
        exception->ContextRecord->EFlags |= TRAP_FLAG;
    else
        exception->ContextRecord->EFlags &= ~TRAP_FLAG;
    return EXCEPTION_CONTINUE_EXECUTION;
}

void installHandler() {
    static const PVOID handler = AddVectoredExceptionHandler(1, onException);
    if (!handler)
        abort();
}

#else

void onTrap(int, siginfo_t *, void *raw) {
    auto *context = static_cast<ucontext_t *>(raw);
    if (onStep())
        context->uc_mcontext.gregs[REG_EFL] |= TRAP_FLAG;
    else
        context->uc_mcontext.gregs[REG_EFL] &= ~TRAP_FLAG;
}

void installHandler() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = onTrap;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGTRAP, &action, nullptr) == 0;
    }();
    if (!installed)
        abort();
}

#endif

}  // namespace

bool canSingleStep() { return true; }

size_t runSingleStepped(void (*run)(void *), void (*afterEach)(void *), void *context) {
    installHandler();
    stepping.afterEach = afterEach;
    stepping.context = context;
    stepping.steps = 0;
    __atomic_store_n(&stepping.on, true, __ATOMIC_SEQ_CST);
    setTrapFlag();
    run(context);
    // The trap after this store clears the flag.
    __atomic_store_n(&stepping.on, false, __ATOMIC_SEQ_CST);
    return stepping.steps;
}

#else

bool canSingleStep() { return false; }

size_t runSingleStepped(void (*)(void *), void (*)(void *), void *) { return 0; }

#endif
