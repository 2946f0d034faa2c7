/* A host built in MSVC mode and linked by an MSVC-style linker against
 * kelvraHelper.lib. There is no C runtime here, so it has its own entry
 * point and declares the few system functions it imports. It loads the
 * audio library first, as a host does, binds the helper, loads a stereo file
 * and frees the stream through the audio library. */
#include <kelvraHelper.h>

__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);
__declspec(dllimport) void *__stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void *file, const void *data, unsigned long size,
                                              unsigned long *written, void *overlapped);
__declspec(dllimport) void *__stdcall LoadLibraryA(const char *name);
__declspec(dllimport) void *__stdcall GetProcAddress(void *module, const char *name);

/* The audio library's own call, stdcall on 32-bit x86 like all of its. */
typedef int(__stdcall *ChannelFreeFn)(uint32_t handle);

static void say(const char *text) {
    unsigned long length = 0, written = 0;
    while (text[length])
        ++length;
    WriteFile(GetStdHandle((unsigned long)-11), text, length, &written, 0);
}

void __stdcall start(void) {
    void *audio = LoadLibraryA("system/bass.dll");
    ChannelFreeFn channelFree = audio ? (ChannelFreeFn)GetProcAddress(audio, "BASS_ChannelFree") : 0;
    kelvraHelper_stream stream;
    int ok;

    kelvraHelper_initialize();
    stream = kelvraHelper_audio_loadFile("stereo.wav");
    kelvraHelper_audio_setBoostPercentages(50, 0);
    ok = channelFree && stream != 0 && kelvraHelper_audio_getLoadedFileChannels() == 2 && channelFree(stream);
    say("kelvraHelper " KELVRA_HELPER_VERSION ": ");
    say(ok ? "stereo stream loaded with 2 channels and freed\n" : "the stereo load failed\n");
    ExitProcess(ok ? 0 : 1);
}
