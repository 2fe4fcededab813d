// Any bytes as a downloaded miner or node archive: unpacking into an empty folder leaves in it
// only the product's own files (whatever names and paths the archive stores), no staged
// temporaries, and nothing at all unless every taken entry was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_check.h"
#include "services/updater.h"

namespace {

namespace fs = std::filesystem;
using zentara::fuzz::require;

// The unpacking step of an updater, reached from outside.
template <class Updater>
class Unpacker : public Updater {
public:
    using typename Updater::Unpack;
    using typename Updater::Unpacked;
    Unpack unpack(const std::string& folder, const std::string& bytes, Unpacked& unpacked) {
        return this->unpackArchive(folder, bytes, unpacked);
    }
};

const fs::path& scratch() {
    static const fs::path* folder = [] {
        char name[] = "/tmp/fuzz-update-archive-XXXXXX";
        require(::mkdtemp(name) != nullptr);
        return new fs::path(name);
    }();
    return *folder;
}

template <class Updater>
void unpackInto(const std::string& bytes) {
    const fs::path folder = scratch() / "install";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);

    Unpacker<Updater> updater;
    typename Unpacker<Updater>::Unpacked unpacked;
    const auto outcome = updater.unpack(folder.string(), bytes, unpacked);
    const std::vector<std::string> own = Updater::fileNamesFor(Updater::platformAssetTag());

    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        require(entry.is_regular_file());
        found.push_back(entry.path().filename().string());
    }
    if (outcome != Unpacker<Updater>::Unpack::Done) {
        require(found.empty());
        require(!unpacked.primaryInstalled);
        return;
    }
    for (const std::string& name : found) {
        bool isOwn = false;
        for (const std::string& file : own) isOwn = isOwn || file == name;
        require(isOwn);
    }
    require(unpacked.primaryInstalled == fs::exists(folder / own.front()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        unpackInto<zentara::services::DaemonUpdater>(bytes);
    } else {
        unpackInto<zentara::services::XmrigUpdater>(bytes);
    }
    return 0;
}
