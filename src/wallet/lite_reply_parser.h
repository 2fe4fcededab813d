#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/wallet_state.h"

namespace zentara::wallet {

enum class LiteReplyCommand : std::int32_t {
    Info = 0,
    Height = 1,
    Balance = 2,
    Addresses = 3,
    List = 4,
    Notes = 5,
    SyncStatus = 6,
};

enum class LiteReplyError : std::int32_t {
    None = 0,
    InvalidJson = 1,
    ExpectedObject = 2,
    ExpectedArray = 3,
    MissingField = 4,
    InvalidFieldType = 5,
    InvalidFieldValue = 6,
};

enum class LiteNoteKind : std::int32_t { UnspentNote = 0, Utxo = 1, PendingNote = 2, PendingUtxo = 3 };

enum class LiteTransactionKind : std::int32_t { Unknown = 0, Send = 1, Receive = 2 };

const char* liteReplyCommandName(LiteReplyCommand command);
const char* liteReplyErrorName(LiteReplyError error);
const char* liteNoteKindName(LiteNoteKind kind);
const char* liteTransactionKindName(LiteTransactionKind kind);

struct LiteParseIssue {
    std::string field;
    std::string message;
};

template <typename T>
struct LiteReplyParse {
    bool ok = false;
    LiteReplyCommand command = LiteReplyCommand::Info;
    LiteReplyError error = LiteReplyError::None;
    std::string errorField;
    std::string errorMessage;
    std::vector<LiteParseIssue> issues;
    T value{};
};

struct LiteInfoReply {
    std::optional<std::string> chainName;
    std::optional<std::string> version;
    std::optional<std::string> vendor;
    std::optional<std::int64_t> latestBlockHeight;
    std::optional<std::int64_t> difficulty;
    std::optional<std::int64_t> longestChain;
    std::optional<std::int64_t> notarized;
};

// A Sapling address's part of the verified balance: its notes deep enough below the chain's
// tip to be spent.
struct LiteAddressVerified {
    std::string address;
    std::uint64_t verified = 0;
    // Not yet mined: payments seen in the mempool and the change of the wallet's own sends.
    std::uint64_t unconfirmed = 0;
};

struct LiteBalanceReply {
    std::uint64_t transparentBalance = 0;
    std::uint64_t shieldedBalance = 0;
    std::uint64_t unconfirmedBalance = 0;
    std::uint64_t verifiedShieldedBalance = 0;
    std::uint64_t spendableShieldedBalance = 0;
    // From the reply's "z_addresses" list when it has one; entries it cannot read are left out.
    bool perAddressKnown = false;
    std::vector<LiteAddressVerified> verifiedByAddress;
};

struct LiteAddressesReply {
    std::vector<std::string> shieldedAddresses;
    std::vector<std::string> transparentAddresses;
};

struct LiteSyncStatusReply {
    std::uint64_t syncedBlocks = 0;
    std::uint64_t totalBlocks = 0;
    double progress = 0.0;
    bool complete = false;
    // No sync running, and the last one ended below the tip the server named ("server_tip"):
    // that tip; 0 for none.
    std::uint64_t undeliveredTip = 0;
};

struct LiteNote {
    LiteNoteKind kind = LiteNoteKind::UnspentNote;
    std::string address;
    std::string txid;
    std::optional<std::int64_t> createdInBlock;
    std::uint64_t value = 0;
    bool spent = false;
    bool unconfirmedSpent = false;
    bool pending = false;
    bool spendable = false;
};

struct LiteNotesReply {
    std::vector<LiteNote> unspentNotes;
    std::vector<LiteNote> utxos;
    std::vector<LiteNote> pendingNotes;
    std::vector<LiteNote> pendingUtxos;
};

struct LiteOutgoingMetadata {
    std::string address;
    std::int64_t value = 0;
    std::string memo;
};

struct LiteTransaction {
    std::string txid;
    std::int64_t datetime = 0;
    std::optional<std::int64_t> blockHeight;
    bool unconfirmed = false;
    LiteTransactionKind kind = LiteTransactionKind::Unknown;
    std::string address;
    std::int64_t amount = 0;
    std::string memo;
    std::optional<std::int64_t> position;
    std::vector<LiteOutgoingMetadata> outgoing;
    // A send's "amount": everything that left the wallet (negative), the fee included; `amount`
    // above is what its recipients got.
    std::optional<std::int64_t> spentAmount;
    // A send's "full_tx_read": whether `outgoing` is whole. Until the light library has read the
    // full transaction it names none of the payments, however much went to others. A list
    // without the mark names every payment it knows of, as lists did before it.
    bool fullTxRead = true;
    // An own pending send's "status": "unknown" (its broadcast got no sure answer) or "expired"
    // (it left the mempool unmined). Another word is taken as not known: it never reads as sent.
    TxSendState sendState = TxSendState::Normal;
    // An expired send's "replaced_by": the mined transaction that spent its inputs instead
    // (nothing came back); and "expired_earlier": it expired before this run's wallet opened.
    std::string replacedBy;
    bool expiredEarlier = false;
};

// Pure functions: they never throw and stop at the first failure, which the record names.
LiteReplyParse<LiteInfoReply> parseLiteInfoReply(const std::string& text);
LiteReplyParse<LiteInfoReply> parseLiteInfoReply(const nlohmann::json& doc);
LiteReplyParse<std::int64_t> parseLiteHeightReply(const std::string& text);
LiteReplyParse<std::int64_t> parseLiteHeightReply(const nlohmann::json& doc);
LiteReplyParse<LiteBalanceReply> parseLiteBalanceReply(const std::string& text);
LiteReplyParse<LiteBalanceReply> parseLiteBalanceReply(const nlohmann::json& doc);
LiteReplyParse<LiteAddressesReply> parseLiteAddressesReply(const std::string& text);
LiteReplyParse<LiteAddressesReply> parseLiteAddressesReply(const nlohmann::json& doc);
LiteReplyParse<LiteNotesReply> parseLiteNotesReply(const std::string& text);
LiteReplyParse<LiteNotesReply> parseLiteNotesReply(const nlohmann::json& doc);
LiteReplyParse<std::vector<LiteTransaction>> parseLiteListReply(const std::string& text);
LiteReplyParse<std::vector<LiteTransaction>> parseLiteListReply(const nlohmann::json& doc);
LiteReplyParse<LiteSyncStatusReply> parseLiteSyncStatusReply(const std::string& text);
LiteReplyParse<LiteSyncStatusReply> parseLiteSyncStatusReply(const nlohmann::json& doc);

}  // namespace zentara::wallet
