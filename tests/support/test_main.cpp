// The main of every test program: crashes reported as failures, then the
// tests, then an exit that waits for the threads the tests left behind to
// settle.
#include <gtest/gtest.h>

#include "crash_reporting.h"
#include "settled_exit.h"

int main(int argc, char **argv) {
    installCrashReporting();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    waitForThreadsToSettle();
    return result;
}
