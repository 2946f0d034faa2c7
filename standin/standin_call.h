/* The stand-in's own statement of the vendor's calling convention. It is
 * written differently from the library's on purpose (32-bit Windows as
 * "Windows, not 64-bit" instead of by processor macros), so that a mistake in
 * one is not mirrored by the other. */
#pragma once

#if defined(_WIN32) && !defined(_WIN64)
#define STANDIN_STDCALL __stdcall
#else
#define STANDIN_STDCALL
#endif
