// A fresh working folder for one test, made the current directory while it
// lives, with a "system/" folder that holds whichever stand-in libraries the
// test puts there.
#pragma once

#include <filesystem>
#include <string>

#if defined(_WIN32)
inline const char *const CORE_LIBRARY = "system/bass.dll";
inline const char *const ADD_ON_LIBRARY = "system/bass_fx.dll";
#else
inline const char *const CORE_LIBRARY = "system/libbass.so";
inline const char *const ADD_ON_LIBRARY = "system/libbass_fx.so";
#endif

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // The core library, or with lacking set, the one built without that
    // entry point; the same for the add-on.
    void addCore(const char *lacking = nullptr);
    void addAddOn(const char *lacking = nullptr);

    std::string path(const std::string &name) const { return (folder_ / name).string(); }
    // The built stand-in of a library (CORE_LIBRARY or ADD_ON_LIBRARY), or
    // the one built without the lacking entry point.
    static std::string builtStandIn(const char *library, const char *lacking = nullptr);

private:
    void copyStandIn(const char *lacking, const char *library);

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};
