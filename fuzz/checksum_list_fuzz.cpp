// Any text as release notes and checksum companions: every checksum read is 64 lower-case hex
// digits under a non-empty name (the node's names lower-case ".zip" names), and a companion's
// checksum is its first word, lower-cased.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "services/bootstrap.h"
#include "util/release_verify.h"

namespace {

using zentara::fuzz::require;

bool isLowerDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool hasUpper(const std::string& text) {
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z') return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zentara::util;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [name, digest] : parseChecksumList(text)) {
        require(!name.empty() && isLowerDigest(digest));
        require(text.find(name) != std::string::npos);
    }
    for (const auto& [name, digest] : parseArchiveChecksumList(text)) {
        require(isLowerDigest(digest) && !hasUpper(name));
        require(name.size() >= 4 && name.compare(name.size() - 4, 4, ".zip") == 0);
    }
    const std::string first = zentara::services::Bootstrap::parseChecksumFile(text);
    require(first.size() <= text.size() && !hasUpper(first));
    require(first.find_first_of(" \t\r\n\v\f") == std::string::npos);
    return 0;
}
