// The version information of the built DLL, read the way Windows reads it
// for the file's properties, against the version macros of the header; both
// come from the project's one version. It also names the commit of the
// build, the one the build's BUILD-INFO names (which the package tests hold
// against git).
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "dynamic_library.h"
#include "kelvraHelper.h"

namespace {

std::string stringValue(std::vector<char> &block, const char *name) {
    void *value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length) || length == 0)
        return "";
    return std::string(static_cast<const char *>(value));
}

// The commit line of the build's BUILD-INFO, beside bin/ in the build.
std::string buildInfoCommit() {
    std::ifstream in(executableFolder() + "\\..\\build-info\\BUILD-INFO");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("commit ", 0) == 0)
            return line.substr(7);
    return "";
}

}  // namespace

TEST(VersionResource, NamesTheProductAndItsVersion) {
    const std::string dll = executableFolder() + "\\kelvraHelper.dll";
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(dll.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource in " << dll;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(dll.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(KELVRA_HELPER_VERSION_MAJOR << 16 | KELVRA_HELPER_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(KELVRA_HELPER_VERSION_PATCH << 16));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    EXPECT_EQ(stringValue(block, "ProductName"), "kelvraHelper");
    EXPECT_EQ(stringValue(block, "FileVersion"), KELVRA_HELPER_VERSION);
    EXPECT_EQ(stringValue(block, "ProductVersion"), KELVRA_HELPER_VERSION);
    EXPECT_EQ(stringValue(block, "FileDescription"), KELVRA_DESCRIPTION);
    EXPECT_EQ(stringValue(block, "OriginalFilename"), "kelvraHelper.dll");

    const std::string commit = buildInfoCommit();
    EXPECT_TRUE(std::regex_match(commit, std::regex("[0-9a-f]{40}(-dirty)?|unknown"))) << commit;
    EXPECT_EQ(stringValue(block, "Comments"), "Built from commit " + commit);
}
