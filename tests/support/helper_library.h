// The helper loaded afresh from the build, as a host loads it, with its four
// exports resolved by name into pointers of the header's own types.
#pragma once

#include <string>

#include "helper_exports.h"

class HelperLibrary : public HelperExports {
public:
    HelperLibrary();
    ~HelperLibrary() { unload(); }
    HelperLibrary(const HelperLibrary &) = delete;
    HelperLibrary &operator=(const HelperLibrary &) = delete;

    bool loaded() const { return library_ != nullptr; }
    void unload();

    static std::string file();

private:
    void *library_ = nullptr;
};
