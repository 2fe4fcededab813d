// Any text: the decoders and validators never throw, refuse consistently and keep the
// promises callers rely on (round trips, normal form).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "address/address.h"
#include "util/seed_phrase.h"

namespace {

using zentara::fuzz::require;

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentara::util;
    namespace address = zentara::address;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto payload = address::base58CheckPayload(text);
    require(address::isValidTransparentAddress(text) == (payload && payload->size() == 21));

    const std::string hrp = address::bech32Hrp(text);
    require(address::isSaplingAddress(text) == (hrp == "zs" || hrp == "ztestsapling" || hrp == "zregtestsapling"));
    require(address::isValidAddress(text) ==
            (address::isValidTransparentAddress(text) || address::isSaplingAddress(text)));

    const std::string phrase = normalizeSeedPhrase(text);
    require(phrase.empty() || (!isAsciiSpace(phrase.front()) && !isAsciiSpace(phrase.back())));
    for (size_t i = 0; i < phrase.size(); ++i) {
        require(!isAsciiSpace(phrase[i]) || (phrase[i] == ' ' && phrase[i + 1] != ' '));
    }
    size_t gaps = 0;
    for (char c : phrase) gaps += c == ' ';
    require(static_cast<size_t>(countWords(phrase)) == (phrase.empty() ? 0 : gaps + 1));
    return 0;
}
