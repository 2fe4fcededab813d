#pragma once

// A wallet's sync against the light-server simulator, as the light client does it: blocks in
// order through scan_block, then the full transactions of the blocks that touched the wallet.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "lightlib/lightwallet/lightwallet.h"
#include "tools/sim/lightd/server.h"

namespace lightwallet::test {

// The encoded compact blocks of [from, to], by height.
std::map<std::uint64_t, Bytes> fetch_blocks(const zentara::sim::lightd::LightServer& server, std::uint64_t from,
                                            std::uint64_t to);
// Scans [from, to]; the first height a scan answered with, if any (the scan stops there).
std::optional<std::int32_t> sync(LightWallet& wallet, const zentara::sim::lightd::LightServer& server,
                                 std::uint64_t from, std::uint64_t to);
// Scans every block after the wallet's last up to the server's tip.
std::optional<std::int32_t> sync_to_tip(LightWallet& wallet, const zentara::sim::lightd::LightServer& server);

sapling::PaymentAddress payment_address(const std::string& text);

}  // namespace lightwallet::test
