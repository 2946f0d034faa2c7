// kelvraHelper's four functions for .NET and Mono hosts: the declarations of
// kelvraHelper.h as P/Invoke. Copy this file into your project.
//
// - The calling convention is the C one (cdecl) on every platform. On 32-bit
//   Windows DllImport assumes stdcall unless told: declared so, every call
//   would leave the stack 4 or 8 bytes off.
// - The library is kelvraHelper.dll on Windows, libkelvraHelper.so on
//   Linux: DllImport("kelvraHelper") finds either, beside your program or
//   where the system looks (on Linux: LD_LIBRARY_PATH, or the library
//   installed where the dynamic linker looks).
// - LoadFile's path is an 8-bit string: on Windows in the process's ANSI
//   code page (see the packaged README on file names outside it), on Linux
//   UTF-8. A name that the code page cannot hold throws instead of being
//   mapped to a look-alike, which would open another file.
// - Threads: Initialize, LoadFile and GetLoadedFileChannels from one thread
//   at a time; SetBoostPercentages from any thread at any time.
using System.Runtime.InteropServices;

namespace Kelvra
{
    public static class KelvraHelper
    {
        public const string Library = "kelvraHelper";

        // Binds system/bass.dll and system/bass_fx.dll (on Linux
        // system/libbass.so and system/libbass_fx.so); calling it again after a
        // success does nothing, after a failure it tries again.
        [DllImport(Library, EntryPoint = "kelvraHelper_initialize", CallingConvention = CallingConvention.Cdecl)]
        public static extern void Initialize();

        // A tempo stream of the audio library with the boost attached, or 0.
        [DllImport(Library, EntryPoint = "kelvraHelper_audio_loadFile", CallingConvention = CallingConvention.Cdecl,
                   CharSet = CharSet.Ansi, BestFitMapping = false, ThrowOnUnmappableChar = true)]
        public static extern uint LoadFile([MarshalAs(UnmanagedType.LPStr)] string path);

        // The channel count the last load found: 1, 2, or 0 for an unsupported count.
        [DllImport(Library, EntryPoint = "kelvraHelper_audio_getLoadedFileChannels",
                   CallingConvention = CallingConvention.Cdecl)]
        public static extern int GetLoadedFileChannels();

        // The gain of the first and second channel in whole percent: 100 leaves a
        // channel as it is, 0 silences it, negative values invert it.
        [DllImport(Library, EntryPoint = "kelvraHelper_audio_setBoostPercentages",
                   CallingConvention = CallingConvention.Cdecl)]
        public static extern void SetBoostPercentages(int first, int second);
    }
}
