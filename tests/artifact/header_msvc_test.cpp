// The public header in C++ under a compiler in MSVC mode: the function
// pointer typedefs are exactly the declarations' types, and the version
// macros agree with each other. Compiled, not run; no standard library.
#include "kelvraHelper.h"

static_assert(__is_same(decltype(&kelvraHelper_initialize), kelvraHelper_initializeFn), "initialize");
static_assert(__is_same(decltype(&kelvraHelper_audio_loadFile), kelvraHelper_audio_loadFileFn), "loadFile");
static_assert(__is_same(decltype(&kelvraHelper_audio_getLoadedFileChannels),
                        kelvraHelper_audio_getLoadedFileChannelsFn),
              "getLoadedFileChannels");
static_assert(__is_same(decltype(&kelvraHelper_audio_setBoostPercentages), kelvraHelper_audio_setBoostPercentagesFn),
              "setBoostPercentages");
static_assert(KELVRA_HELPER_VERNUM ==
                  (KELVRA_HELPER_VERSION_MAJOR << 16 | KELVRA_HELPER_VERSION_MINOR << 8 | KELVRA_HELPER_VERSION_PATCH),
              "version number");
#if defined(_M_IX86)
// The exports are cdecl even where a project defaults to another convention.
static_assert(__is_same(kelvraHelper_initializeFn, void(__cdecl *)(void)), "cdecl");
#endif
