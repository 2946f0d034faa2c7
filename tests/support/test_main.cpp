// The main of every test program: crashes reported as failures, then the
// tests.
#include <gtest/gtest.h>

#include "crash_reporting.h"

int main(int argc, char **argv) {
    installCrashReporting();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
