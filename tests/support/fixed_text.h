// Text built in a fixed buffer without the C library's formatting: the
// freestanding tests link a system C library that has no va_list functions,
// and a crash handler should call nothing that may allocate or lock.
#pragma once

#include <stddef.h>
#include <stdint.h>

template <size_t BYTES>
struct FixedText {
    char text[BYTES] = {};
    size_t length = 0;

    // Appends what fits; the text always stays terminated.
    FixedText &operator<<(const char *more) {
        while (*more && length + 1 < BYTES)
            text[length++] = *more++;
        text[length] = 0;
        return *this;
    }
    FixedText &hex(uint64_t value, unsigned digits) {
        char digitsText[17] = {};
        if (digits > 16)
            digits = 16;
        for (unsigned i = digits; i-- > 0; value >>= 4)
            digitsText[i] = "0123456789abcdef"[value & 15];
        return *this << digitsText;
    }
    FixedText &decimal(uint64_t value) {
        char digitsText[21] = {};
        size_t at = sizeof digitsText - 1;
        do
            digitsText[--at] = static_cast<char>('0' + value % 10);
        while (value /= 10);
        return *this << digitsText + at;
    }
};
