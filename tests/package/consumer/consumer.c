/* Links the library at load time through the package and calls it. Without
 * kelvraHelper_initialize nothing is bound, so a load yields no stream and
 * no channel count has been read. */
#include <stdio.h>

#include <kelvraHelper.h>

int main(void) {
    kelvraHelper_audio_setBoostPercentages(150, 0);
    const kelvraHelper_stream stream = kelvraHelper_audio_loadFile("none.wav");
    const int32_t channels = kelvraHelper_audio_getLoadedFileChannels();
    printf("stream %u, channels %d\n", (unsigned)stream, (int)channels);
    return stream == 0 && channels == 0 ? 0 : 1;
}
