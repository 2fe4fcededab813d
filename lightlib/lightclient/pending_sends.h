#pragma once

// The wallet's own sends it still follows (not mined yet, or their fate not known) and those that
// expired, kept in a file beside the wallet file: the wallet file holds only what the chain
// holds, and a send that may still be mined must outlive the process that sent it.

#include <optional>
#include <string>
#include <vector>

#include "lightlib/lightwallet/data/serialize.h"
#include "lightlib/lightwallet/lightwallet.h"

namespace lightclient {

// The file's bytes for the wallet's followed and expired sends.
lightwallet::Bytes pending_sends_bytes(const lightwallet::LightWallet& wallet);

// The sends the file holds; the error text when the bytes are not such a file whole. A new or
// restored wallet's first save writes the file anew: the sends of a wallet it replaced are not
// its own.
struct PendingSends {
    lightwallet::LightWallet::Txs pending;
    lightwallet::LightWallet::Txs expired;
};
std::variant<PendingSends, std::string> read_pending_sends(std::span<const std::uint8_t> bytes);

// Takes the sends read into the wallet: the pending ones are followed again and what they spend
// is reserved, now and whenever a scan brings it in; a send the wallet already holds keeps its
// own record.
void restore_pending_sends(lightwallet::LightWallet& wallet, PendingSends sends);

}  // namespace lightclient
