/* The public header in strict C99, linked at load time against the library:
 * each declaration must have exactly the type written here (a mismatch is a
 * compile error under -pedantic-errors -Werror), and the library must
 * export each name. Without initialisation nothing is bound. */
#include <stddef.h>

#include "kelvraHelper.h"

int main(void) {
    void(KELVRA_HELPER_CALL * initialize)(void) = kelvraHelper_initialize;
    kelvraHelper_stream(KELVRA_HELPER_CALL * loadFile)(const char *) = kelvraHelper_audio_loadFile;
    int32_t(KELVRA_HELPER_CALL * getLoadedFileChannels)(void) = kelvraHelper_audio_getLoadedFileChannels;
    void(KELVRA_HELPER_CALL * setBoostPercentages)(int32_t, int32_t) = kelvraHelper_audio_setBoostPercentages;
    uint32_t stream;

    (void)initialize;
    setBoostPercentages(INT32_MIN, INT32_MAX);
    stream = loadFile("none.wav");
    return stream == 0 && loadFile(NULL) == 0 && getLoadedFileChannels() == 0 ? 0 : 1;
}
