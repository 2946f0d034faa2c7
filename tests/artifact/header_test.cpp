// The public header in C++: the declarations have the types a host relies
// on, and, linked at load time, resolve to the very functions that the
// library exports by name.
#include <gtest/gtest.h>

#include <type_traits>

#include "dynamic_library.h"
#include "helper_library.h"
#include "kelvraHelper.h"

static_assert(std::is_same_v<kelvraHelper_stream, std::uint32_t>);
static_assert(std::is_same_v<decltype(&kelvraHelper_initialize), void(KELVRA_HELPER_CALL *)()>);
static_assert(std::is_same_v<decltype(&kelvraHelper_audio_loadFile),
                             kelvraHelper_stream(KELVRA_HELPER_CALL *)(const char *)>);
static_assert(std::is_same_v<decltype(&kelvraHelper_audio_getLoadedFileChannels), std::int32_t(KELVRA_HELPER_CALL *)()>);
static_assert(std::is_same_v<decltype(&kelvraHelper_audio_setBoostPercentages),
                             void(KELVRA_HELPER_CALL *)(std::int32_t, std::int32_t)>);

TEST(HeaderTest, DeclarationsAreTheExportedFunctions) {
    void *library = openLibrary(HelperLibrary::file());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(findSymbol(library, "kelvraHelper_initialize"), reinterpret_cast<void *>(&kelvraHelper_initialize));
    EXPECT_EQ(findSymbol(library, "kelvraHelper_audio_loadFile"), reinterpret_cast<void *>(&kelvraHelper_audio_loadFile));
    EXPECT_EQ(findSymbol(library, "kelvraHelper_audio_getLoadedFileChannels"),
              reinterpret_cast<void *>(&kelvraHelper_audio_getLoadedFileChannels));
    EXPECT_EQ(findSymbol(library, "kelvraHelper_audio_setBoostPercentages"),
              reinterpret_cast<void *>(&kelvraHelper_audio_setBoostPercentages));
    closeLibrary(library);
}
