// The test program of targets without a C++ runtime:
//   freestanding_test CASE
// runs one case and exits with 0 when every check held, 1 when one failed,
// 2 for a case it does not know. A crash ends it with the crash reporting's
// exit code. The case "crash" crashes on purpose after a thread has run, to
// show that a crash fails the run.
#include <string.h>
#include <windows.h>

#include "cases.h"
#include "check.h"
#include "crash_reporting.h"

namespace {

DWORD WINAPI answer(void *value) {
    *static_cast<volatile int *>(value) = 42;
    return 0;
}

void crash() {
    volatile int value = 0;
    const HANDLE thread = CreateThread(nullptr, 0, answer, const_cast<int *>(&value), 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CHECK(value == 42, "the thread did not run");
    volatile int *nowhere = nullptr;
    *nowhere = value;
}

struct Case {
    const char *name;
    void (*run)();
};
const Case CASES[] = {
    {"convention", convention},
    {"binding", binding},
    {"loading", loading},
    {"attached", attached},
    {"every_sample", everySample},
    {"change_inside_a_buffer", changeInsideABuffer},
    {"change_from_every_form", changeFromEveryForm},
    {"buffers", buffers},
    {"fp_state", fpState},
    {"crash", crash},
};

}  // namespace

int main(int argc, char **argv) {
    installCrashReporting();
    for (const Case &c : CASES) {
        if (argc != 2 || strcmp(argv[1], c.name) != 0)
            continue;
        printf("[ RUN      ] %s\n", c.name);
        c.run();
        const size_t failures = check::failures();
        printf(failures ? "[  FAILED  ] %s: %u failed checks\n" : "[       OK ] %s\n", c.name, unsigned(failures));
        return failures ? 1 : 0;
    }
    printf("usage: %s CASE, with CASE one of:", argc > 0 ? argv[0] : "freestanding_test");
    for (const Case &c : CASES)
        printf(" %s", c.name);
    printf("\n");
    return 2;
}
