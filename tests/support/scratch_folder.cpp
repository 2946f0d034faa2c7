#include "scratch_folder.h"

#include <atomic>
#include <chrono>

#include "dynamic_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

unsigned long processId() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

}  // namespace

ScratchFolder::ScratchFolder() : previous_(fs::current_path()) {
    // Named for this process and made only if new, so that test programs
    // running at the same time never share a folder, nor write a library
    // that another one has loaded.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    do {
        folder_ = fs::temp_directory_path() / ("kelvraHelper-test-" + std::to_string(processId()) + "-" +
                                               std::to_string(stamp) + "-" + std::to_string(counter++));
    } while (!fs::create_directory(folder_));
    fs::create_directory(folder_ / "system");
    fs::current_path(folder_);
}

ScratchFolder::~ScratchFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string ScratchFolder::builtStandIn(const char *library, const char *lacking) {
    const std::string variant = lacking ? std::string("lacking-") + lacking : "full";
    return (fs::path(executableFolder()) / "standin" / variant / fs::path(library).filename()).string();
}

void ScratchFolder::copyStandIn(const char *lacking, const char *library) {
    // A new file renamed into place: rewriting a library in place would also
    // rewrite it under every process that has it loaded, undoing the loader's
    // relocations there (a call through its PLT then jumps to an
    // unrelocated address).
    const fs::path target = folder_ / library, fresh = target.string() + ".new";
    fs::copy_file(builtStandIn(library, lacking), fresh, fs::copy_options::overwrite_existing);
    fs::rename(fresh, target);
}

void ScratchFolder::addCore(const char *lacking) { copyStandIn(lacking, CORE_LIBRARY); }
void ScratchFolder::addAddOn(const char *lacking) { copyStandIn(lacking, ADD_ON_LIBRARY); }
