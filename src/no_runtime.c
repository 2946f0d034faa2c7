/* The library's own copies and clears, where the target has no C runtime to
 * link (ARM64 Windows): the compiler calls memcpy and memset for copies and
 * clears of records (most of all without optimisation), and the library
 * imports nothing but KERNEL32. Built freestanding, so that the compiler
 * does not turn these loops back into calls to themselves. The DSP
 * functions call none of them: the binary check sees to that. */
#include <stddef.h>

void *memcpy(void *to, const void *from, size_t bytes) {
    unsigned char *out = to;
    const unsigned char *in = from;
    while (bytes--)
        *out++ = *in++;
    return to;
}

void *memmove(void *to, const void *from, size_t bytes) {
    unsigned char *out = to;
    const unsigned char *in = from;
    if (out < in)
        while (bytes--)
            *out++ = *in++;
    else
        while (bytes--)
            out[bytes] = in[bytes];
    return to;
}

void *memset(void *to, int value, size_t bytes) {
    unsigned char *out = to;
    while (bytes--)
        *out++ = (unsigned char)value;
    return to;
}

int memcmp(const void *a, const void *b, size_t bytes) {
    const unsigned char *x = a, *y = b;
    for (; bytes--; ++x, ++y)
        if (*x != *y)
            return *x < *y ? -1 : 1;
    return 0;
}
