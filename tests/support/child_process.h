// Running a program of the build as a child process, as a user runs it from
// a shell, with what it writes to standard output and error collected.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs program with args in the current folder; output goes through files in
// that folder, so that a chatty child cannot block on a full pipe.
ProcessResult runProgram(const std::string &program, const std::vector<std::string> &args);

// A command that the test's environment gives, in the variable name, as
// "program|arg|...": its parts, or none when it is unset.
std::vector<std::string> commandFromEnvironment(const char *name);
