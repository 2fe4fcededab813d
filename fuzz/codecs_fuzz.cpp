// Any text: the decoders and validators never throw, refuse consistently and keep the
// promises callers rely on (untouched output on failure, round trips, normal form).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "util/address.h"
#include "util/base58.h"
#include "util/bech32.h"
#include "util/seed_phrase.h"

namespace {

using zentara::fuzz::require;

// The range '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage return. The
// test ignores the locale, and bytes above 0x7F are never spaces.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zentara::util;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // A non-empty marker: a decoder that clears or partly fills its output before refusing the
    // text would change it and be caught.
    const std::vector<uint8_t> sentinel = {0xA5, 0x5A};
    std::vector<uint8_t> out = sentinel;
    if (base58Decode(text, out)) {
        // Base58 writes each leading zero byte as one leading '1', so "112" must decode to 00 00
        // 01: two ones, two zeros.
        size_t ones = 0;
        while (ones < text.size() && text[ones] == '1') ++ones;
        size_t zeros = 0;
        while (zeros < out.size() && out[zeros] == 0) ++zeros;
        require(zeros == ones);
    } else {
        require(out == sentinel);
    }

    std::vector<uint8_t> payload = sentinel;
    const bool checked = base58CheckDecode(text, payload);
    require(checked == isValidBase58Check(text));
    if (!checked) require(payload == sentinel);
    // 21 bytes are one version byte and a 20-byte hash.
    require(isValidTransparentAddress(text) == (checked && payload.size() == 21));

    const bool bech32 = isValidBech32(text);
    const std::string hrp = getBech32Hrp(text);
    require(bech32 == !hrp.empty());
    require(isSaplingAddress(text) == (hrp == "zs" || hrp == "ztestsapling" || hrp == "zregtestsapling"));
    require(isValidAddress(text) == (isValidTransparentAddress(text) || isSaplingAddress(text)));

    const std::string phrase = normalizeSeedPhrase(text);
    require(phrase.empty() || (!isAsciiSpace(phrase.front()) && !isAsciiSpace(phrase.back())));
    for (size_t i = 0; i < phrase.size(); ++i) {
        // Reading phrase[i + 1] stays in bounds, since std::string yields a null character at
        // size().
        require(!isAsciiSpace(phrase[i]) || (phrase[i] == ' ' && phrase[i + 1] != ' '));
    }
    size_t gaps = 0;
    for (char c : phrase) gaps += c == ' ';
    // "a b c" has two gaps and three words; an empty phrase needs its own case, or it would count
    // as one.
    require(static_cast<size_t>(countWords(phrase)) == (phrase.empty() ? 0 : gaps + 1));
    return 0;
}
