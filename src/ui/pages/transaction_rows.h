#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/wallet_state.h"

namespace zentara::chat {
class ChatStore;
}

// The display rows of the history page: a shielding transfer's send and z-address receive
// under one txid become one "shield" row; four orders, kind and text filters, and the counts
// and sums of the summary cards. Plain logic; the page recomputes it when the fingerprint moves.
namespace zentara::ui {

enum TransactionSort : int { DateNewest = 0, DateOldest = 1, AmountHigh = 2, AmountLow = 3 };
enum TransactionFilter : int { FilterAll = 0, FilterSent = 1, FilterReceived = 2, FilterMined = 3, FilterChat = 4 };

struct TransactionRow {
    std::string txid;
    std::string type;
    double amount = 0;
    int64_t time = 0;
    int32_t confirmations = 0;
    std::string address;
    std::string fromAddress;
    std::string memo;
    double fee = 0;  // 0 when unknown
    bool recipientPending = false;  // a send whose recipients are not known yet
    TxSendState sendState = TxSendState::Normal;
    int32_t detailIndex = -1;
    int32_t sendIndex = -1;
    int32_t receiveIndex = -1;
    bool merged = false;
};

// What the cards count. Sent: what left the wallet, each outgoing row's amount and its fee (a
// move to an own address only its fee, a shield what it moved and its fee); a send that expired
// unmined took nothing.
struct TransactionSummary {
    uint64_t fingerprint = 0;
    int32_t receivedCount = 0;
    int32_t sentCount = 0;
    int32_t minedCount = 0;
    double receivedTotal = 0;
    double sentTotal = 0;
    double minedTotal = 0;
};

uint64_t HistoryFingerprint(const std::vector<TransactionInfo>& transactions, int64_t lastTransactionRefresh);
// The key the rows were built for: the fingerprint with the sort mode mixed in.
uint64_t TransactionRowsKey(uint64_t fingerprint, int sortMode);
std::unordered_set<std::string> CollectChatTxids(const chat::ChatStore& store);
TransactionSummary ComputeTransactionSummary(const std::vector<TransactionInfo>& transactions);
std::vector<TransactionRow> BuildTransactionRows(const std::vector<TransactionInfo>& transactions, int sortMode);
bool CompareTransactionRows(int sortMode, const TransactionRow& a, const TransactionRow& b);
bool TransactionRowMatches(const TransactionRow& row, int filter, std::string_view search,
                           const std::unordered_set<std::string>& chatTxids);
// The counterpart a row names: its address, shortened in the middle to `chars` (0: whole), or,
// for a send whose recipients are not known yet, a text in the user's language that says so.
std::string TransactionCounterpartText(const std::string& address, bool recipientPending, int chars);

}  // namespace zentara::ui
