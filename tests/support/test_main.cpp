// The main of every test program: crashes reported as failures, then the
// tests, then an exit that waits for the threads the tests left behind to
// settle. A run that selects no test fails; one whose tests were all
// skipped ends with SKIPPED_EXIT_CODE, which ctest shows as "Skipped".
#include <gtest/gtest.h>

#include <cstdio>

#include "crash_reporting.h"
#include "settled_exit.h"

int main(int argc, char **argv) {
    installCrashReporting();
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    const testing::UnitTest &run = *testing::UnitTest::GetInstance();
    if (run.test_to_run_count() == 0) {
        std::fprintf(stderr, "no test selected\n");
        result = 1;
    } else if (result == 0 && run.successful_test_count() == 0 && run.skipped_test_count() > 0) {
        result = SKIPPED_EXIT_CODE;
    }
    waitForThreadsToSettle();
    return result;
}
