/*
 * Zeroes a string's buffer in place, and masks a secret in a text in two passes: whole occurrences
 * first, then quoted pieces of it.
 */
#include "wallet/lite_secret_text.h"

#include <sodium.h>

namespace zentara::wallet {

void secureWipeString(std::string& text) {
    // What an earlier, longer content left beyond the end is wiped as well.
    text.resize(text.capacity());
    // Unlike a plain memset, this is not optimised away when the bytes are never read again.
    sodium_memzero(text.data(), text.size());
    text.resize(0);
}

std::string redactSecret(const std::string& text, const std::string& secret) {
    static const std::string kMarker = "<redacted>";
    // An empty search string matches at every position, so the loop below would keep inserting
    // markers.
    if (secret.empty()) return text;
    std::string out = text;
    for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + kMarker.size())) {
        out.replace(at, secret.size(), kMarker);
    }
    static const std::string kEllipses[] = {"\xE2\x80\xA6", "..."};
    for (const char quote : {'\'', '"'}) {
        std::size_t open = out.find(quote);
        while (open != std::string::npos) {
            const std::size_t close = out.find(quote, open + 1);
            if (close == std::string::npos) break;
            std::string inner = out.substr(open + 1, close - open - 1);
            for (const auto& ellipsis : kEllipses) {
                if (inner.size() >= ellipsis.size() &&
                    inner.compare(inner.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0) {
                    inner.resize(inner.size() - ellipsis.size());
                }
            }
            // With secret abcdefgh, a quoted "cdef..." is trimmed to cdef, found and masked,
            // ellipsis included; "cde" is too short.
            if (inner.size() >= 4 && secret.find(inner) != std::string::npos) {
                out.replace(open + 1, close - open - 1, kMarker);
                // The marker's 10 characters put the closing quote at open + 11, so the search
                // resumes just past it.
                open = out.find(quote, open + kMarker.size() + 2);
            } else {
                open = out.find(quote, close + 1);
            }
        }
    }
    return out;
}

}  // namespace zentara::wallet
