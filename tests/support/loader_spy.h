// On Linux, the library tests watch what the dynamic loader is asked: a
// release of a library handle that no load gave out (or that has been
// given back as often as it was given out) is counted, not passed on (the
// loader's record behind it may be freed). The test programs define dlopen
// and dlclose themselves for this, in front of the C library's, so that the
// built library's calls come here; Windows has no such seam, and its tests
// see a second release by its effect on the host's own references.
#pragma once

#if !defined(_WIN32)
#define KELVRA_LOADER_SPY 1
// [test thread] Releases so far of handles that were not held.
int strayLibraryReleases();
#endif
