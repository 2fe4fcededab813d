#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/wallet_state.h"

namespace zentara {

// The first of the wallet's own rows with the largest balance above 0; -1 when none.
// Watch-only rows never count.
int findLargestBalanceIndex(const std::vector<AddressInfo>& rows);

// Indices of the own rows (with a balance above 0 when fundedOnly), largest balance first;
// rows of equal balance come in no fixed order.
std::vector<size_t> sortedAddressIndices(const std::vector<AddressInfo>& rows, bool fundedOnly);

// The row's date and time without seconds, or "Unknown" for a time of 0.
std::string formatTxTime(const TransactionInfo& row);

// A row still waiting for its block: unmined, and not an own send that expired unmined, which
// no block will ever take. "Newest first" lists the waiting rows above the rest; an expired
// send keeps its place by its time.
inline bool txAwaitsBlock(int32_t confirmations, TxSendState state) {
    return confirmations == 0 && state != TxSendState::Expired;
}

// "Sent", "Received" or "Mined" for the exact lower-case types; any other type as it is.
std::string txTypeLabel(const TransactionInfo& row);

// The one sign rule of every page: a send is money out and shows negative, a receipt or a
// mined reward money in and positive, whatever sign the back end stored with it; other types
// keep the sign they came with.
double signedTxAmount(const std::string& type, double amount);
inline double signedTxAmount(const TransactionInfo& row) { return signedTxAmount(row.type, row.amount); }

// Which way a row's coins went, for its sign and colour: a send or a shield is money out
// whatever its amount (a chat message pays its recipient nothing, only the fee), a receipt or a
// mined reward money in, a move to an own address neither; another type goes by its sign.
enum class TxFlow { In, Out, Moved };
TxFlow txFlow(const std::string& type, double amount);
inline TxFlow txFlow(const TransactionInfo& row) { return txFlow(row.type, row.amount); }
// "+" in, "-" out, nothing for a move: the sign before the amount's magnitude.
const char* txFlowSign(TxFlow flow);

// How long the connection has lasted: "42s", "5m", "3h", "2d"; "Unknown" without a time.
std::string formatAgeShort(const PeerInfo& row);

// The end of the ban without seconds, or "Never" for 0.
std::string formatBannedUntil(const BannedPeer& row);

}  // namespace zentara
