/*
 * Turns the words of an environment variable into feature bits, then matches those bits against
 * the library's path list to give the path tests expect.
 */
#include "test_processor.h"

#include <cstdlib>
#include <sstream>

TestProcessor testProcessor() {
    const char *names = std::getenv("KELVRA_TEST_CPU");
    TestProcessor processor{names != nullptr, 0, names ? names : ""};
    std::istringstream words(processor.names);
    std::string word;
    while (words >> word) {
        // Whole words match, case included; an unrecognised one sets no bit but stays in names.
        if (word == "SSE2")
            processor.features |= CPU_SSE2;
        else if (word == "SSSE3")
            processor.features |= CPU_SSSE3;
        else if (word == "AVX2")
            processor.features |= CPU_AVX2;
        else if (word == "NEON")
            processor.features |= CPU_NEON;
    }
    return processor;
}

const BoostPath &expectedBoostPath(const TestProcessor &processor) {
    // Every needed bit must be present: needs 6 with features 2 gives 2, so that path is passed
    // over.
    for (const BoostPath &path : BOOST_PATHS)
        if ((path.needs & processor.features) == path.needs)
            return path;
    return PORTABLE_BOOST_PATH;
}
