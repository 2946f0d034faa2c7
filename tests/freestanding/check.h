// The checks of the test programs for targets without a C++ runtime (ARM64
// Windows), where GoogleTest cannot run: each case is a function, a failed
// check prints where and what and counts, and the program's exit code says
// whether any failed. A crash ends the program through the crash reporting
// of the other test programs; a hang is ended by ctest's time limit.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace check {

// Failed checks of the running program.
inline size_t &failures() {
    static size_t count = 0;
    return count;
}

// Reports a failure; returns false, so that a caller can stop. The text
// alone is written as it stands, with arguments it is a format.
inline bool fail(const char *file, int line, const char *text) {
    ++failures();
    printf("%s:%d: FAILED: %s\n", file, line, text);
    return false;
}
template <typename First, typename... Rest>
bool fail(const char *file, int line, const char *format, First first, Rest... rest) {
    ++failures();
    printf("%s:%d: FAILED: ", file, line);
    printf(format, first, rest...);
    printf("\n");
    return false;
}

// An array of the C heap, for the buffers that a test with the C++ library
// keeps in a vector. A program that cannot get its memory stops at once.
template <typename T>
class Array {
public:
    explicit Array(size_t size) : data_(static_cast<T *>(calloc(size ? size : 1, sizeof(T)))), size_(size) {
        if (!data_) {
            printf("out of memory for %u elements\n", static_cast<unsigned>(size));
            abort();
        }
    }
    ~Array() { free(data_); }
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;

    T *data() const { return data_; }
    size_t size() const { return size_; }
    T &operator[](size_t i) const { return data_[i]; }

private:
    T *data_;
    size_t size_;
};

}  // namespace check

// Checks cond; on failure prints the message (a printf format and its
// arguments) and evaluates to false.
#define CHECK(cond, ...) ((cond) ? true : check::fail(__FILE__, __LINE__, "(" #cond ") " __VA_ARGS__))
