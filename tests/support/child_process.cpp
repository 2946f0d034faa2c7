#include "child_process.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace {

const char *const OUT_FILE = "child.stdout";
const char *const ERR_FILE = "child.stderr";

// Text with line ends as on Linux, whatever the child's platform writes.
std::string slurp(const char *path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives empty text.
    std::string text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

#if defined(_WIN32)
HANDLE inheritableFile(const char *path) {
    // TRUE makes the handle inheritable; without it the child could not write through it.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

int spawnAndWait(const std::string &program, const std::vector<std::string> &args) {
    // The tests pass no argument that holds a quote.
    std::string commandLine = "\"" + program + "\"";
    for (const std::string &arg : args)
        commandLine += " \"" + arg + "\"";
    HANDLE out = inheritableFile(OUT_FILE), err = inheritableFile(ERR_FILE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    DWORD exitCode = static_cast<DWORD>(-1);
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    return static_cast<int>(exitCode);
}
#else
int spawnAndWait(const std::string &target, const std::vector<std::string> &targetArgs) {
    // The emulator a cross build's programs run under; none for a native build.
    std::vector<std::string> command = commandFromEnvironment("KELVRA_CHILD_EMULATOR");
    command.push_back(target);
    command.insert(command.end(), targetArgs.begin(), targetArgs.end());
    const std::string &program = command.front();
    std::vector<char *> argv;
    for (std::string &part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, OUT_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, ERR_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
#endif

}  // namespace

ProcessResult runProgram(const std::string &program, const std::vector<std::string> &args) {
    ProcessResult result;
    result.exitCode = spawnAndWait(program, args);
    result.out = slurp(OUT_FILE);
    result.err = slurp(ERR_FILE);
    return result;
}

std::vector<std::string> commandFromEnvironment(const char *name) {
    std::vector<std::string> parts;
    const char *setting = std::getenv(name);
    std::string rest = setting ? setting : "";
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        parts.push_back(rest.substr(0, bar));
        rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    return parts;
}
