/* The calling convention of the vendor libraries' entry points and of the
 * callbacks they call: stdcall on 32-bit x86 Windows, where a cdecl
 * declaration would compile and then corrupt the stack, and the platform's
 * one convention elsewhere. GCC and Clang name 32-bit x86 __i386__, MSVC
 * names it _M_IX86; either must select stdcall. */
#pragma once

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define VENDOR_CALL __stdcall
#else
#define VENDOR_CALL
#endif
