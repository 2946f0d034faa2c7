/* Links the library at load time and calls it. Without kelvraHelper_initialize
 * nothing is bound, so a load yields no stream and no channel count has been
 * read. Built with EXPECTED_VERSION, it also checks the header's version. */
#include <stdio.h>
#include <string.h>

#include <kelvraHelper.h>

int main(void) {
    kelvraHelper_stream stream;
    int32_t channels;
#ifdef EXPECTED_VERSION
    if (strcmp(KELVRA_HELPER_VERSION, EXPECTED_VERSION) != 0) {
        printf("header version %s, package version %s\n", KELVRA_HELPER_VERSION, EXPECTED_VERSION);
        return 1;
    }
#endif
    kelvraHelper_audio_setBoostPercentages(150, 0);
    stream = kelvraHelper_audio_loadFile("none.wav");
    channels = kelvraHelper_audio_getLoadedFileChannels();
    printf("kelvraHelper %s: stream %u, channels %d\n", KELVRA_HELPER_VERSION, (unsigned)stream, (int)channels);
    return stream == 0 && channels == 0 ? 0 : 1;
}
