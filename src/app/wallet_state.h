#pragma once

#include <cstdint>
#include <string>

namespace zentara {

// One transaction row of the wallet state, as the node or the light wallet reports it.
// The history snapshots store exactly these eight fields, in this order.
struct TransactionInfo {
    std::string txid;
    std::string type;         // the back-end's category: "send", "receive", "mined", "generate", "immature", ...
    double amount = 0;        // coins
    int64_t time = 0;         // Unix seconds; 0 when unknown
    int32_t confirmations = 0;
    std::string address;
    std::string fromAddress;
    std::string memo;
};

// One address row of the wallet state.
struct AddressInfo {
    double balance = 0;       // coins
    bool isMine = true;       // the wallet holds the spending key; false for a watch-only address
};

// One row of the node's peer list ("getpeerinfo").
struct PeerInfo {
    int64_t conntime = 0;     // Unix seconds at which the connection was made; 0 when not given
};

// One row of the node's ban list ("listbanned").
struct BannedPeer {
    int64_t banned_until = 0;  // Unix seconds at which the ban ends; 0 when not given
};

}  // namespace zentara
