#pragma once

#include <optional>
#include <string>

#include "model/send_outcome.h"
#include "wallet/lite_wallet_commands.h"

// The light library's errors as the user reads them. The library words its errors for a
// console and a log (mottis, "transport error: ...", the resolver's and gRPC's words); every
// place that shows one to the user says it in the program's own words through here, and keeps
// the library's text for the log and the diagnostics.
namespace zentara::wallet {

// The user's words, in the current language, for a library error the program knows: a refused
// send (funds, a locked wallet, no block scanned, memo, recipient, amount), a server that did not
// answer (refused, out of time, unavailable) and a server whose name found no address. Nothing
// for any other text.
std::optional<std::string> liteErrorWords(const std::string& libraryText);

// liteErrorWords, else the library's text as it stands.
std::string liteErrorText(const std::string& libraryText);

// A send's failure: liteErrorWords, else the library's text under words that say the light
// wallet could not send.
std::string liteSendFailureText(const std::string& libraryText);

// What a send's or shield's result tells its caller, in the user's words: sent with its id, a
// failure as liteSendFailureText words it, or a status not known with the wallet's own id, told
// by its state alone and never by the library's text.
SendOutcome liteSendOutcome(const LiteBroadcastResult& result);

}  // namespace zentara::wallet
