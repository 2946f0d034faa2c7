#include "scratch_folder.h"

#include <atomic>
#include <chrono>

#include "dynamic_library.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() : previous_(fs::current_path()) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() /
              ("kelvraHelper-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(folder_ / "system");
    fs::current_path(folder_);
}

ScratchFolder::~ScratchFolder() {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void ScratchFolder::copyStandIn(const char *lacking, const char *library) {
    const fs::path file = fs::path(library).filename();
    const std::string variant = lacking ? std::string("lacking-") + lacking : "full";
    fs::copy_file(fs::path(executableFolder()) / "standin" / variant / file, folder_ / library,
                  fs::copy_options::overwrite_existing);
}

void ScratchFolder::addCore(const char *lacking) { copyStandIn(lacking, CORE_LIBRARY); }
void ScratchFolder::addAddOn(const char *lacking) { copyStandIn(lacking, ADD_ON_LIBRARY); }
