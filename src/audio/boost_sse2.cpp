// The boost in 16-bit lanes on SSE2, eight samples a vector: the baseline of
// every x86 machine this library runs on.
#include "audio/boost_kernel.h"
#include "audio/boost_paths.h"
#include "audio/lanes_sse2.h"

#define KELVRA_LANES_TARGET KELVRA_SSE2
#define KELVRA_LANES Sse2Lanes
#define KELVRA_LANES_PATH Sse2
#include "audio/boost_lanes.h"
