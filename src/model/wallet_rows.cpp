/*
 * Chooses, orders and words the rows that the wallet's lists show. The functions read the rows
 * they are given and change nothing; those for transactions decide by the type checks of
 * wallet_state.h, and the sign of the amount counts only for types those checks do not settle.
 */
#include "model/wallet_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>

#include "util/format/time_format.h"

namespace zentara {

int findLargestBalanceIndex(const std::vector<AddressInfo>& rows) {
    double best = 0;
    int bestIndex = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The strict comparison keeps the first of equal balances and leaves out rows at 0.
        if (rows[i].isMine && rows[i].balance > best) {
            best = rows[i].balance;
            bestIndex = static_cast<int>(i);
        }
    }
    return bestIndex;
}

std::vector<size_t> sortedAddressIndices(const std::vector<AddressInfo>& rows, bool fundedOnly) {
    std::vector<size_t> indices;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].isMine && (!fundedOnly || rows[i].balance > 0)) indices.push_back(i);
    }
    // Only the indices are sorted, so they hold just as long as `rows` keeps its order and size.
    std::sort(indices.begin(), indices.end(), [&rows](size_t a, size_t b) { return rows[a].balance > rows[b].balance; });
    return indices;
}

std::string formatTxTime(const TransactionInfo& row) {
    return row.time != 0 ? util::formatDateTime(row.time, false) : "Unknown";
}

std::string txTypeLabel(const TransactionInfo& row) {
    if (isSendTx(row.type)) return "Sent";
    if (isReceiveTx(row.type)) return "Received";
    if (isMinedTx(row.type)) return "Mined";
    return row.type;
}

double signedTxAmount(const std::string& type, double amount) {
    // fabs comes first, so a send stored as 5 or as -5 gives -5 either way.
    if (isSendTx(type)) return -std::fabs(amount);
    if (isReceiveTx(type) || isMinedTx(type)) return std::fabs(amount);
    return amount;
}

TxFlow txFlow(const std::string& type, double amount) {
    // Must come before the outgoing check, which is true for a self move as well and would show it
    // as money out.
    if (isSelfTx(type)) return TxFlow::Moved;
    if (isOutgoingTx(type)) return TxFlow::Out;
    if (isReceiveTx(type) || isMinedTx(type)) return TxFlow::In;
    return amount < 0 ? TxFlow::Out : TxFlow::In;
}

const char* txFlowSign(TxFlow flow) {
    switch (flow) {
        case TxFlow::In: return "+";
        case TxFlow::Out: return "-";
        case TxFlow::Moved: break;
    }
    return "";
}

std::string formatAgeShort(const PeerInfo& row) {
    if (row.conntime == 0) return "Unknown";
    int64_t age = 0;
    // A node's nonsense time must not overflow the subtraction.
    if (__builtin_sub_overflow(static_cast<int64_t>(std::time(nullptr)), row.conntime, &age)) {
        age = std::numeric_limits<int64_t>::max();
    }
    // Whole units, rounded down: 7199 seconds show as "1h", 7200 as "2h".
    if (age < 60) return std::to_string(age) + "s";
    if (age < 3600) return std::to_string(age / 60) + "m";
    if (age < 86400) return std::to_string(age / 3600) + "h";
    return std::to_string(age / 86400) + "d";
}

std::string formatBannedUntil(const BannedPeer& row) {
    return row.banned_until != 0 ? util::formatDateTime(row.banned_until, false) : "Never";
}

}  // namespace zentara
