// Which boost path the library attaches when a host loads it through the
// platform loader: the one for the processor that runs the tests (as the
// test run knows it, else as the library's own detection finds it), found
// by the address of the DSP function that the audio library received,
// against the built library's own symbol table.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "audio/boost_paths.h"
#include "dynamic_library.h"
#include "helper_library.h"
#include "scratch_folder.h"
#include "standin_client.h"
#include "test_audio.h"
#include "test_processor.h"

namespace {

using Symbols = std::map<std::string, std::uint64_t>;

// The symbols of the built library, as nm listed them at build time, by
// their plain names: 32-bit Windows decorates them (_name, _name@20).
Symbols librarySymbols() {
    std::ifstream in(executableFolder() + "/kelvraHelper.symbols");
    Symbols symbols;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (!(fields >> address >> type >> name))
            continue;
#if defined(_WIN32) && !defined(_WIN64)
        if (name.size() > 1 && name[0] == '_')
            name.erase(0, 1);
        name = name.substr(0, name.find('@'));
#endif
        symbols[name] = std::stoull(address, nullptr, 16);
    }
    return symbols;
}

// The name of the function at address in the loaded library, measured from
// an export whose address the loader gave.
std::string functionAt(const Symbols &symbols, std::uintptr_t address, std::uintptr_t exportAddress,
                       const std::string &exportName) {
    const std::uint64_t exportSymbol = symbols.at(exportName);
    for (const auto &[name, symbol] : symbols)
        if (symbol - exportSymbol == static_cast<std::uint64_t>(address - exportAddress))
            return name;
    return "(no symbol)";
}

}  // namespace

TEST(AttachedPath, ALoadedLibraryAttachesThePathItsAttachChose) {
    const Symbols symbols = librarySymbols();
    ASSERT_FALSE(symbols.empty()) << "no symbol table of the built library beside the tests";
    const TestProcessor processor = testProcessor();
    const BoostPath &expected = processor.known ? expectedBoostPath(processor) : chooseBoostPath(cpuFeatures());

    ScratchFolder folder;
    folder.addCore();
    folder.addAddOn();
    writeAudioFile("mono.wav", 1, evenRamp(100, 1));
    writeAudioFile("stereo.wav", 2, evenRamp(100, 2));
    StandInClient standIn;
    HelperLibrary helper;
    ASSERT_TRUE(standIn.loaded());
    ASSERT_TRUE(helper.loaded());
    helper.initialize();
    const std::uint32_t mono = helper.loadFile("mono.wav"), stereo = helper.loadFile("stereo.wav");
    ASSERT_NE(mono, 0u);
    ASSERT_NE(stereo, 0u);

    const std::vector<StandInCall> attached = standIn.callsTo("BASS_ChannelSetDSP");
    ASSERT_EQ(attached.size(), 2u);
    const auto setter = reinterpret_cast<std::uintptr_t>(helper.setBoostPercentages);
    const std::string setterName = "kelvraHelper_audio_setBoostPercentages";
    EXPECT_EQ(functionAt(symbols, reinterpret_cast<std::uintptr_t>(attached[0].proc), setter, setterName),
              std::string("monoBoostDsp") + expected.id);
    EXPECT_EQ(functionAt(symbols, reinterpret_cast<std::uintptr_t>(attached[1].proc), setter, setterName),
              std::string("stereoBoostDsp") + expected.id);
    std::cout << "the loaded library attached the " << expected.name << " path\n";
    standIn.freeStream(mono);
    standIn.freeStream(stereo);
}
