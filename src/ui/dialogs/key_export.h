#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zentara::ui {

class DialogHost;

// Shielded: longer than 50 characters or beginning with "z"; shorter than 26 is no address.
bool IsShieldedKeyAddress(const std::string& address);
bool IsValidKeyAddress(const std::string& address);

// The key the light wallet's export reply holds for `address`: from an array only the object
// whose "address" matches; a lone object when its "address" is absent or matches. Nothing for
// any other reply, a missing or non-string member.
std::optional<std::string> PickLightKey(const std::string& replyJson, const std::string& address, bool viewing);

// The key as shown: masked as asterisks of its length; a lower-case prefix before the first
// "1" stays apart, the rest goes in groups of four.
std::string KeyDisplayText(const std::string& key, bool revealed);

// Shows the secret key of one address: fetched only on request, a private key masked until
// shown, copied with automatic clearing; every copy is wiped when the dialog closes.
class KeyExportDialog {
public:
    enum class KeyKind : int { Private = 0, Viewing = 1 };

    static void show(const std::string& address, KeyKind kind);
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);

    // The Reveal Key action and what the dialog shows (tests drive and read these).
    static void startFetch(DialogHost& host);
    static void retry();
    static bool busy();
    static const std::string& error();
    static const std::string& key();
    static bool revealed();
    static void setRevealed(bool revealed);
};

}  // namespace zentara::ui
