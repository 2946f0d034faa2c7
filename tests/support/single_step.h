// Code run one instruction at a time, on x86: with the processor's trap flag
// set, every instruction ends in a trap, and the trap handler, on the same
// thread, calls a function before the next one runs. That shows every state
// that the code leaves memory in, however briefly, which no other thread is
// sure to catch.
#pragma once

#include <stddef.h>

// Whether this build can single-step (x86 and x86-64, Windows and Linux).
bool canSingleStep();

// [test thread, one at a time] Runs run(context) single-stepped, calling
// afterEach(context) after each of its instructions (and those of the few
// around the call that set and clear the flag). Returns how many were
// stepped, 0 where canSingleStep() is false.
size_t runSingleStepped(void (*run)(void *context), void (*afterEach)(void *context), void *context);
