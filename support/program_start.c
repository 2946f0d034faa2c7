/* The entry point of this project's programs where the target has no C
 * runtime to start them (ARM64 Windows): the arguments as the system's
 * msvcrt.dll parses them, main, and exit, which flushes stdio. Output is
 * unbuffered, so that what a program printed before a crash is seen. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv);
int __getmainargs(int *argc, char ***argv, char ***env, int expandWildcards, int *startInfo);

/* Called by main first thing on MinGW targets, to run global constructors:
 * the programs built this way are compiled with global constructors made an
 * error, so there are none. */
void __main(void) {}

int mainCRTStartup(void) {
    int argc = 0, startInfo = 0;
    char **argv = NULL, **env = NULL;
    if (__getmainargs(&argc, &argv, &env, 0, &startInfo) != 0)
        return 255;
    setvbuf(&__iob_func()[1], NULL, _IONBF, 0);
    exit(main(argc, argv));
}

/* mingw-w64's headers send C++'s printf family to the C99 formatter of
 * mingw-w64's runtime, and stdin, stdout and stderr through a function of
 * the newer C runtime: msvcrt.dll has neither. Nor can its v* functions
 * take the place of the formatter: Wine's ARM64 msvcrt.dll is built as a
 * Unix library, whose va_list is not the Windows one (printf itself works,
 * as a variadic call passes integers and pointers alike in both). So the
 * formatter is here: flags, width, precision, the length modifiers and the
 * integer, character, string and pointer conversions, which is all that
 * this project's programs print; anything else is printed as it stands. */
typedef struct {
    char *text;
    size_t size, length; /* length counts what would have been written */
} Output;

static void put(Output *out, char c) {
    if (out->length + 1 < out->size)
        out->text[out->length] = c;
    ++out->length;
}

static void putPadding(Output *out, char c, int count) {
    for (; count > 0; --count)
        put(out, c);
}

static int readNumber(const char **at, va_list *arguments) {
    if (**at == '*') {
        ++*at;
        return va_arg(*arguments, int);
    }
    int number = 0;
    for (; **at >= '0' && **at <= '9'; ++*at)
        number = 10 * number + (**at - '0');
    return number;
}

static void putInteger(Output *out, unsigned long long magnitude, int negative, unsigned base, int upper,
                       const char *flags, int width, int precision) {
    char digits[24];
    int count = 0;
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do
        digits[count++] = set[magnitude % base];
    while ((magnitude /= base) != 0);
    if (precision == 0 && count == 1 && digits[0] == '0')
        count = 0;
    const char sign = negative ? '-' : strchr(flags, '+') ? '+' : strchr(flags, ' ') ? ' ' : 0;
    const int zeros = precision > count ? precision - count : 0;
    const int used = count + zeros + (sign != 0);
    const int left = strchr(flags, '-') != NULL;
    const int padWithZeros = !left && precision < 0 && strchr(flags, '0') != NULL;
    if (!left && !padWithZeros)
        putPadding(out, ' ', width - used);
    if (sign)
        put(out, sign);
    if (padWithZeros)
        putPadding(out, '0', width - used);
    putPadding(out, '0', zeros);
    while (count > 0)
        put(out, digits[--count]);
    if (left)
        putPadding(out, ' ', width - used);
}

static int formatText(char *text, size_t size, const char *format, va_list arguments) {
    Output out = {text, size, 0};
    va_list rest;
    va_copy(rest, arguments);
    for (const char *at = format; *at; ++at) {
        if (*at != '%') {
            put(&out, *at);
            continue;
        }
        const char *start = at++;
        char flags[8] = {0};
        for (int n = 0; n < 7 && *at && strchr("-+ 0#", *at); ++at)
            flags[n++] = *at;
        int width = readNumber(&at, &rest);
        if (width < 0) {
            strcat(flags, "-");
            width = -width;
        }
        int precision = -1;
        if (*at == '.') {
            ++at;
            precision = readNumber(&at, &rest);
        }
        int longs = 0, sized = 0;
        for (; *at && strchr("hlzjt", *at); ++at) {
            longs += *at == 'l';
            sized |= *at == 'z' || *at == 'j' || *at == 't';
        }
        switch (*at) {
        case 'd':
        case 'i': {
            const long long value = longs >= 2 || sized ? va_arg(rest, long long)
                                    : longs == 1        ? va_arg(rest, long)
                                                        : va_arg(rest, int);
            const unsigned long long magnitude = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
            putInteger(&out, magnitude, value < 0, 10, 0, flags, width, precision);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const unsigned long long value = longs >= 2 || sized ? va_arg(rest, unsigned long long)
                                             : longs == 1        ? va_arg(rest, unsigned long)
                                                                 : va_arg(rest, unsigned);
            const unsigned base = *at == 'u' ? 10 : *at == 'o' ? 8 : 16;
            putInteger(&out, value, 0, base, *at == 'X', flags, width, precision);
            break;
        }
        case 'p':
            putInteger(&out, (unsigned long long)(size_t)va_arg(rest, void *), 0, 16, 1, "0", 16, -1);
            break;
        case 'c': {
            const int left = strchr(flags, '-') != NULL;
            if (!left)
                putPadding(&out, ' ', width - 1);
            put(&out, (char)va_arg(rest, int));
            if (left)
                putPadding(&out, ' ', width - 1);
            break;
        }
        case 's': {
            const char *string = va_arg(rest, const char *);
            if (!string)
                string = "(null)";
            int length = 0;
            while (string[length] && (precision < 0 || length < precision))
                ++length;
            const int left = strchr(flags, '-') != NULL;
            if (!left)
                putPadding(&out, ' ', width - length);
            for (int i = 0; i < length; ++i)
                put(&out, string[i]);
            if (left)
                putPadding(&out, ' ', width - length);
            break;
        }
        case '%':
            put(&out, '%');
            break;
        default:
            for (; start <= at && *start; ++start)
                put(&out, *start);
            if (!*at)
                --at;
            break;
        }
    }
    va_end(rest);
    if (size > 0)
        text[out.length < size ? out.length : size - 1] = 0;
    return (int)out.length;
}

int __mingw_vsnprintf(char *text, size_t size, const char *format, va_list arguments) {
    return formatText(text, size, format, arguments);
}

int __mingw_vfprintf(FILE *file, const char *format, va_list arguments) {
    char text[4096];
    int length = formatText(text, sizeof text, format, arguments);
    if (length >= (int)sizeof text)
        length = (int)sizeof text - 1;
    return fwrite(text, 1, (size_t)length, file) == (size_t)length ? length : -1;
}

int __mingw_vprintf(const char *format, va_list arguments) {
    return __mingw_vfprintf(&__iob_func()[1], format, arguments);
}

static FILE *__cdecl standardStream(unsigned index) { return &__iob_func()[index]; }
FILE *(__cdecl *__MINGW_IMP_SYMBOL(__acrt_iob_func))(unsigned index) = standardStream;
