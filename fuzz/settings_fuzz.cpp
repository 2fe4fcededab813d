// Any text as settings.json: loading never fails loudly, a file it refuses is kept byte for byte
// in a .corrupt copy, and whatever a load kept (all of a good file, the part read before a bad
// value) is saved as a file that loads back to the same settings, so a save and a start always
// agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/settings.h"
#include "fuzz_check.h"

namespace {

namespace fs = std::filesystem;
using zentara::fuzz::require;

fs::path folder;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zentara::fuzz::silenceStandardOutput();
    // Every save syncs the file; in memory that costs nothing.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "settings-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path input = folder / "settings.json";
    const fs::path first = folder / "first.json";
    const fs::path second = folder / "second.json";
    std::ofstream(input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));

    zentara::Settings loaded;
    if (loaded.loadFrom(input.string())) {
        require(fs::exists(input));
    } else {
        require(!fs::exists(input));
        std::size_t copies = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (!entry.path().filename().string().starts_with("settings.json.corrupt-")) continue;
            ++copies;
            require(readAll(entry.path()) == std::string(reinterpret_cast<const char*>(data), size));
        }
        require(copies == 1);
    }

    require(loaded.saveTo(first.string()));
    zentara::Settings reloaded;
    require(reloaded.loadFrom(first.string()));
    require(reloaded.saveTo(second.string()));
    require(readAll(first) == readAll(second));

    // An unparsable file was moved aside; keep the folder from filling up.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with("settings.json.corrupt-")) fs::remove(entry.path(), ec);
    }
    return 0;
}
