/*
 * kelvraHelper: opens audio files as tempo streams of the host's audio
 * library and applies a per-channel gain ("boost") to them.
 *
 * The host sets up the audio library itself, calls kelvraHelper_initialize
 * once, then loads files with kelvraHelper_audio_loadFile. Returned streams
 * belong to the host, which plays and frees them through the audio library;
 * every stream must be freed before this library is unloaded.
 *
 * All four functions use the C calling convention (cdecl on 32-bit x86
 * Windows), are exported under their plain names, and never throw.
 */
#ifndef KELVRA_HELPER_H
#define KELVRA_HELPER_H

#include <stdint.h>

#if defined(_WIN32)
#  define KELVRA_HELPER_CALL __cdecl
#  if defined(KELVRA_HELPER_BUILD) || defined(KELVRA_HELPER_STATIC)
#    define KELVRA_HELPER_API
#  else
#    define KELVRA_HELPER_API __declspec(dllimport)
#  endif
#else
#  define KELVRA_HELPER_CALL
#  if defined(KELVRA_HELPER_BUILD) && defined(__GNUC__)
#    define KELVRA_HELPER_API __attribute__((visibility("default")))
#  else
#    define KELVRA_HELPER_API
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Stream handle of the audio library; 0 means no stream. */
typedef uint32_t kelvraHelper_stream;

/*
 * Binds the audio library and its tempo add-on from "system/" (relative to
 * the host's search path). Nothing is reported: when binding fails, every
 * load returns 0 until a later call succeeds. Calling it again after a
 * success does nothing.
 */
KELVRA_HELPER_API void KELVRA_HELPER_CALL kelvraHelper_initialize(void);

/*
 * Opens the file named by path (8-bit, NUL-terminated, passed to the audio
 * library unchanged) as a tempo stream with the boost attached. Returns the
 * stream handle, or 0 when the library is not bound, the file cannot be
 * opened, or it has other than one or two channels.
 */
KELVRA_HELPER_API kelvraHelper_stream KELVRA_HELPER_CALL
kelvraHelper_audio_loadFile(const char *path);

/*
 * Channel count found by the last load that got as far as reading it:
 * 1 or 2, or 0 when that count was unsupported or no load has read one yet.
 */
KELVRA_HELPER_API int32_t KELVRA_HELPER_CALL
kelvraHelper_audio_getLoadedFileChannels(void);

/*
 * Sets the gain of the first (or only) and second channel of every stream
 * this library loaded, in whole percent: 100 leaves a channel unchanged,
 * 0 silences it, negative values also invert it. Results beyond the 16-bit
 * range saturate. Works at any time, bound or not; playing streams follow
 * from their next sample on.
 */
KELVRA_HELPER_API void KELVRA_HELPER_CALL
kelvraHelper_audio_setBoostPercentages(int32_t first, int32_t second);

#ifdef __cplusplus
}
#endif

#endif /* KELVRA_HELPER_H */
