/* The entry point of this project's test libraries (the stand-in of the
 * audio library, the binary check's fixtures) where the target has no C
 * runtime to provide one (ARM64 Windows): they have nothing to initialise. */
#include <windows.h>

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, void *reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
