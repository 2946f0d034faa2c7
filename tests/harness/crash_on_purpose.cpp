// A test program that crashes on purpose after it has started and joined a
// thread, to show that the harness reports such a crash as a failure. Run
// by crash_test, never as a test of its own.
#include <gtest/gtest.h>

#include <thread>

TEST(CrashOnPurpose, DereferencesNullAfterAThread) {
    int answer = 0;
    std::thread worker([&] { answer = 42; });
    worker.join();
    EXPECT_EQ(answer, 42);
    volatile int *nowhere = nullptr;
    *nowhere = answer;
}
