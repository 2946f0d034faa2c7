// Memory for testing what code reads and writes: whole pages with a no-access
// page right before and right after, so that any access outside them faults.
// Such a fault ends the test program with a message naming the address.
//
// A page inside can also be made to fault at its first touch: the fault runs
// a function on the touching thread, makes the page accessible again, and
// the access then goes on. That lands an event at an exact point of the
// touching code's progress, for instance in the middle of a DSP call.
#pragma once

#include <stddef.h>

class GuardedPages {
public:
    explicit GuardedPages(size_t bytes);
    ~GuardedPages();
    GuardedPages(const GuardedPages &) = delete;
    GuardedPages &operator=(const GuardedPages &) = delete;

    unsigned char *begin() const { return begin_; }
    unsigned char *end() const { return begin_ + size_; }
    size_t size() const { return size_; }

    // One trap at a time in the process; offset is a multiple of pageSize().
    // onTouch may set the next trap.
    void trapFirstTouch(size_t offset, void (*onTouch)(void *context), void *context);
    // Whether the trap set last has been sprung.
    static bool trapSprung();

    static size_t pageSize();

private:
    unsigned char *reservation_ = nullptr;
    unsigned char *begin_ = nullptr;
    size_t size_ = 0;
};
