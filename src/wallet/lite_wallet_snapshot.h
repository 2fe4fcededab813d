#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/wallet_state.h"
#include "wallet/lite_refresh_service.h"
#include "wallet/lite_reply_parser.h"

namespace zentara {
struct WalletState;
}

namespace zentara::wallet {

struct LiteMappedAddress {
    std::string address;
    std::int32_t type = 0;  // 0 shielded, 1 transparent
    bool isMineKnown = false;
    bool isMine = false;
};

struct LiteMappedTransaction {
    std::string txid;
    std::int32_t kind = 0;  // LiteTransactionKind
    std::int64_t datetime = 0;
    std::optional<std::int64_t> blockHeight;
    bool unconfirmed = false;
    std::string address;
    std::int64_t amount = 0;
    std::int64_t signedAmount = 0;
    std::string memo;
    std::optional<std::int64_t> position;
    std::vector<LiteOutgoingMetadata> outgoing;
    std::int64_t fee = 0;  // a send's network fee in mottis; 0 when unknown
    // A send's change less what it spent (negative): the fee and all that went out of the wallet,
    // before the coins it paid to the wallet itself came back.
    std::optional<std::int64_t> spentAmount;
    // A send's `outgoing` is whole: the light library has read its full transaction.
    bool fullTxRead = true;
    TxSendState sendState = TxSendState::Normal;  // an own pending send not known to be taken, or expired
    std::string replacedBy;  // an expired send's: the mined transaction that spent its inputs
    bool expiredEarlier = false;  // an expired send told of by an earlier run
};

// A payment this run's own send made, as it was asked for: the library's list leaves out a
// payment to one of the wallet's own addresses that carries no text memo.
struct LiteSentPayment {
    std::string txid;
    std::string address;
    std::uint64_t value = 0;  // mottis
};

// One refresh cycle's picture of the light wallet, handed to the UI thread whole.
struct LiteWalletSnapshot {
    bool bundleComplete = false;
    bool hasInfo = false;
    bool hasHeight = false;
    bool hasBalances = false;
    bool hasAddresses = false;
    bool hasNotes = false;
    bool hasTransactions = false;
    bool hasSync = false;
    bool hasEncryption = false;
    bool encrypted = false;
    bool locked = false;
    // The bridge's count of key-state changes when the encryption status was asked.
    std::uint64_t keyStateStamp = 0;
    std::uint64_t succeededSteps = 0;
    std::optional<std::string> chainName;
    std::optional<std::string> version;
    std::optional<std::string> vendor;
    std::optional<std::int64_t> latestBlockHeight;
    std::optional<std::int64_t> difficulty;
    std::optional<std::int64_t> longestChain;
    std::optional<std::int64_t> notarized;
    std::int64_t height = 0;
    std::uint64_t transparentBalance = 0;
    std::uint64_t shieldedBalance = 0;
    std::uint64_t unconfirmedBalance = 0;
    std::uint64_t verifiedShieldedBalance = 0;
    std::uint64_t spendableShieldedBalance = 0;
    std::uint64_t totalBalance = 0;
    // Each Sapling address's verified part, when the balance reply listed it (`hasBalances`).
    bool verifiedByAddressKnown = false;
    std::vector<LiteAddressVerified> verifiedByAddress;
    std::uint64_t syncedBlocks = 0;
    std::uint64_t totalBlocks = 0;
    double syncProgress = 0.0;
    bool syncComplete = false;
    std::vector<LiteMappedAddress> addresses;
    std::vector<LiteNote> notes;
    std::vector<LiteMappedTransaction> transactions;
    // Filled by the controller as the snapshot is taken, not by the refresh.
    std::vector<LiteSentPayment> sentPayments;
    // Whether this cycle asked the light server (`info`) and whether it answered: a wallet
    // whose server is down must not be shown as synced.
    bool hasServerCheck = false;
    bool serverReachable = false;

    // Writes the groups this snapshot carries into the wallet state; UI thread only.
    void applyTo(WalletState& state) const;
};

// The history's rows of a snapshot's list. A transfer to the wallet's own addresses (its full
// transaction read, and nothing in its outgoing payments going to another address) becomes one
// "self" row with the coins moved, where they went and the fee, whatever shape the library gave
// it: a send of what left the wallet beside receipts of the same transaction, or, where the
// wallet counts what came back as change, the send alone. A send whose full transaction is not
// read yet is a send to recipients not known yet, of all that left the wallet. `own` holds the
// wallet's addresses.
std::vector<TransactionInfo> liteTransactionRows(const LiteWalletSnapshot& snapshot,
                                                 const std::vector<std::string>& own);

// What the status bar shows while the light server does not answer.
inline constexpr const char* kLiteServerUnreachableText = "Light server unreachable";

enum class LiteMappingIssueKind : std::uint64_t { EmptyBundle = 0, IncompleteBundle = 1 };

struct LiteMappingIssue {
    LiteMappingIssueKind kind = LiteMappingIssueKind::EmptyBundle;
    std::string message;
};

struct LiteStateMapping {
    bool ok = false;
    LiteWalletSnapshot snapshot;
    std::vector<LiteMappingIssue> issues;
    std::string error;
};

LiteStateMapping mapLiteRefreshBundle(const LiteRefreshResult& result);

}  // namespace zentara::wallet
