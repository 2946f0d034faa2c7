// Windows: opening a file whose name the process's ANSI code page cannot
// hold (tëst_日本.wav: ë is in code page 1252, the two kanji are not), as
// the packaged README tells a host to. kelvraHelper_audio_loadFile takes an
// 8-bit name, which the audio library opens in the ANSI code page:
//  - by the file's short (8.3) name from GetShortPathNameW, which is ASCII;
//  - by its UTF-8 name in a program whose manifest makes UTF-8 its active
//    code page (Windows 10 1903 and later; this test's utf8 variant);
//  - not by its UTF-8 name in a program without that manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "helper_library.h"
#include "scratch_folder.h"
#include "standin_client.h"
#include "test_audio.h"

namespace {

const wchar_t *const WIDE_NAME = L"t\u00ebst_\u65e5\u672c.wav";
const char *const UTF8_NAME = "t\xc3\xabst_\xe6\x97\xa5\xe6\x9c\xac.wav";

class FileName : public testing::Test {
protected:
    ScratchFolder folder;
    // Once the stand-in is in the scratch folder's system/.
    std::optional<StandInClient> standIn;
    std::optional<HelperLibrary> helper;

    void SetUp() override {
        folder.addCore();
        folder.addAddOn();
        writeAudioFile("ascii.wav", 2, evenRamp(100, 2));
        ASSERT_TRUE(MoveFileW(L"ascii.wav", WIDE_NAME)) << "cannot name the file " << UTF8_NAME;
        standIn.emplace();
        helper.emplace();
        ASSERT_TRUE(standIn->loaded());
        ASSERT_TRUE(helper->loaded());
        helper->initialize();
    }
    // Loads name, frees what it loaded; whether it loaded a stream.
    bool opens(const char *name) {
        const std::uint32_t stream = helper->loadFile(name);
        if (stream)
            standIn->freeStream(stream);
        return stream != 0;
    }
};

}  // namespace

#if defined(KELVRA_UTF8_ACTIVE_CODE_PAGE)

TEST_F(FileName, TheUtf8CodePageOfTheManifestOpensItByItsName) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "the manifest's active code page did not take";
    EXPECT_TRUE(opens(UTF8_NAME));
}

#else

TEST_F(FileName, ItsShortNameOpensIt) {
    wchar_t shortName[MAX_PATH];
    const DWORD length = GetShortPathNameW(WIDE_NAME, shortName, MAX_PATH);
    ASSERT_GT(length, 0u) << "no short name (8.3 names are off on this volume)";
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    // In the code page the audio library opens it in, with no character
    // mapped to a look-alike.
    char ansi[MAX_PATH * 2];
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortName, -1, ansi, sizeof ansi, nullptr,
                                          &lossy);
    ASSERT_GT(bytes, 0);
    ASSERT_FALSE(lossy) << "the short name is not in the ANSI code page";
    EXPECT_TRUE(opens(ansi)) << "by its short name " << ansi;
}

TEST_F(FileName, ItsUtf8NameDoesNotOpenItInAnotherCodePage) {
    ASSERT_NE(GetACP(), static_cast<UINT>(CP_UTF8));
    EXPECT_FALSE(opens(UTF8_NAME));
}

#endif
