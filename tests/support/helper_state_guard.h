// Saves the whole module state record and puts it back when the scope ends,
// so that a unit test may change any field without knowing them all.
#pragma once

#include <cstring>
#include <type_traits>

#include "helper_state.h"

class HelperStateGuard {
public:
    // The record is plain data but for its two atomic factors, which are lock
    // free and held as their value alone, so its bytes are the whole state.
    static_assert(std::is_standard_layout_v<HelperState>, "the state record is plain data");

    HelperStateGuard() { std::memcpy(saved_, static_cast<const void *>(&helperState), sizeof saved_); }
    ~HelperStateGuard() { std::memcpy(static_cast<void *>(&helperState), saved_, sizeof saved_); }
    HelperStateGuard(const HelperStateGuard &) = delete;
    HelperStateGuard &operator=(const HelperStateGuard &) = delete;

private:
    alignas(HelperState) unsigned char saved_[sizeof(HelperState)];
};
