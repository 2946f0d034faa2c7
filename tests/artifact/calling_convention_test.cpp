// The vendor interface's calling convention as the library declares it and
// as the stand-in declares it, each written its own way: with
// EXPECT_STDCALL (32-bit x86 Windows) both must be stdcall, elsewhere both
// the platform's one convention. Compiled, not run, under the macros of
// another compiler family than the build's.
#include "standin_call.h"
#include "vendor_call.h"

typedef void(VENDOR_CALL *LibraryCallback)(int);
typedef void(STANDIN_STDCALL *StandInCallback)(int);

#if defined(EXPECT_STDCALL)
static_assert(__is_same(LibraryCallback, void(__stdcall *)(int)), "the library's vendor calls are not stdcall");
static_assert(__is_same(StandInCallback, void(__stdcall *)(int)), "the stand-in's vendor calls are not stdcall");
static_assert(!__is_same(LibraryCallback, void(__cdecl *)(int)), "stdcall is not told apart from cdecl here");
#else
static_assert(__is_same(LibraryCallback, void (*)(int)), "the library's vendor calls are not the platform's");
static_assert(__is_same(StandInCallback, void (*)(int)), "the stand-in's vendor calls are not the platform's");
#endif
