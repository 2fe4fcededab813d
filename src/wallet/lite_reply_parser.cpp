/*
 * Turns the JSON replies of the wallet commands into typed records that hold either a value or an
 * error kind with the path of the offending field. The text overloads go through parseText, which
 * handles malformed JSON and hands the document to the overload taking Json. That overload creates
 * a record, binds a Verdict to it and chains read helpers with short-circuit logic, so the first
 * failure ends the reading and stays in the record. A failed record can still hold values read
 * before the failure, so callers must test ok before using value.
 */
#include "wallet/lite_reply_parser.h"

#include <cctype>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace zentara::wallet {

namespace {

using Json = nlohmann::json;

// The path starts at the root and contains just the key: "txid" gives $.'txid', also when the
// field sits inside an array element.
std::string liteFieldPath(const std::string& key) { return "$.'" + key + "'"; }

// The index counts from zero, so the third item under $.'utxos' is reported as $.'utxos'[2].
std::string liteElementPath(const std::string& base, std::size_t index) {
    return base + "[" + std::to_string(index) + "]";
}

// The digits of a C-library integer text: optional leading white space and sign, then
// digits up to the very end. Returns the sign and the digits' value, or nothing.
struct IntegerText {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::optional<IntegerText> readIntegerText(const std::string& text) {
    // The cast to unsigned char in the loop below is needed because isspace is undefined for
    // negative char values, which bytes of non-ASCII text can be.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    IntegerText out;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        out.negative = text[at] == '-';
        ++at;
    }
    // Catches empty text, text of white space alone and a lone sign; without it they would all
    // read as zero.
    if (at >= text.size()) return std::nullopt;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        // Trailing characters are refused as well, white space included: " 12" is read as 12, but
        // "12 " gives nothing.
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a next digit 5 gives exactly the 64-bit maximum and
        // passes; for a 6 the bound drops to 1844674407370955160 and the text is refused.
        if (out.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        out.magnitude = out.magnitude * 10 + digit;
    }
    return out;
}

// Accepts a JSON integer or a string of digits; a fractional literal such as 5.0 is refused, as
// are booleans. On failure out keeps its old value, which the optional readers and the callers'
// defaults can count on.
bool toSignedInteger(const Json& value, std::int64_t& out) {
    // Has to come before the is_number_integer test, which the JSON library also answers with true
    // for unsigned values; a number above the signed maximum would then wrap to a negative one.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
        return true;
    }
    if (!value.is_string()) return false;
    const auto text = readIntegerText(value.get_ref<const std::string&>());
    if (!text) return false;
    // The negative side reaches one further than the positive: 9223372036854775808 is allowed with
    // a minus sign and refused without.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (text->negative ? 1 : 0);
    if (text->magnitude > limit) return false;
    // Negates in unsigned arithmetic, since the magnitude of the smallest value has no positive
    // signed counterpart. For "-5", 0 - 5 wraps to 2^64 - 5, which converts to -5.
    out = text->negative ? static_cast<std::int64_t>(0 - text->magnitude) : static_cast<std::int64_t>(text->magnitude);
    return true;
}

// The counterpart for amounts and block counts: the same input forms, with the full unsigned
// 64-bit range and no negative values.
bool toUnsignedInteger(const Json& value, std::uint64_t& out) {
    if (value.is_number_unsigned()) {
        out = value.get<std::uint64_t>();
        return true;
    }
    // Literals parsed from text arrive here when they are negative, as the library stores the
    // others as unsigned; a document built in code may also hold non-negative signed numbers.
    if (value.is_number_integer()) {
        const auto s = value.get<std::int64_t>();
        if (s < 0) return false;
        out = static_cast<std::uint64_t>(s);
        return true;
    }
    if (!value.is_string()) return false;
    const auto text = readIntegerText(value.get_ref<const std::string&>());
    // "-0" is still zero and passes, while "-1" is refused.
    if (!text || (text->negative && text->magnitude != 0)) return false;
    out = text->magnitude;
    return true;
}

// Records one failure into a parse record of any value type.
class Verdict {
public:
    // Only the constructor depends on the value type, so the read helpers need not be templates.
    // The members are references into the record, which must therefore outlive the Verdict.
    template <typename T>
    explicit Verdict(LiteReplyParse<T>& record)
        : ok_(record.ok), error_(record.error), field_(record.errorField), message_(record.errorMessage),
          issues_(record.issues) {}

    // Returns false in every case, so a helper can report and leave with a single return
    // statement. The single error fields hold the latest failure, while issues_ gathers each one.
    bool fail(LiteReplyError kind, const std::string& field, const std::string& message) {
        ok_ = false;
        error_ = kind;
        field_ = field;
        message_ = message;
        issues_.push_back({field, message});
        return false;
    }

    // Called once everything required has been read. It resets the error fields but leaves issues_
    // as it is.
    void succeed() {
        ok_ = true;
        error_ = LiteReplyError::None;
        field_.clear();
        message_.clear();
    }

private:
    bool& ok_;
    LiteReplyError& error_;
    std::string& field_;
    std::string& message_;
    std::vector<LiteParseIssue>& issues_;
};

// Treats a null value like a missing key. The returned pointer leads into the object, so it is
// valid only while that document lives.
const Json* present(const Json& object, const std::string& key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// An empty string satisfies the requirement; what is refused is a missing key, a null or another
// type. The target is written only on success.
bool readRequiredString(Verdict& v, const Json& object, const std::string& key, std::string& target) {
    const Json* value = present(object, key);
    if (!value) return v.fail(LiteReplyError::MissingField, liteFieldPath(key), "missing required string field");
    if (!value->is_string()) return v.fail(LiteReplyError::InvalidFieldType, liteFieldPath(key), "expected a string");
    target = value->get<std::string>();
    return true;
}

// A string the library writes as null when it cannot be derived (a note's address).
bool readNullableString(Verdict& v, const Json& object, const std::string& key, std::string& target) {
    // Looks the key up directly, because present() would merge the two cases that differ here: a
    // null is accepted, a missing key is an error.
    const auto it = object.find(key);
    if (it == object.end()) {
        return v.fail(LiteReplyError::MissingField, liteFieldPath(key), "missing required string field");
    }
    if (it->is_null()) {
        // Null ends as an empty string, so the caller cannot tell it from an address that was sent
        // empty.
        target.clear();
        return true;
    }
    if (!it->is_string()) return v.fail(LiteReplyError::InvalidFieldType, liteFieldPath(key), "expected a string");
    target = it->get<std::string>();
    return true;
}

// A missing or null key succeeds and leaves the target at the caller's default, but a value of
// another type still fails the reply.
bool readOptionalString(Verdict& v, const Json& object, const std::string& key, std::string& target) {
    const Json* value = present(object, key);
    if (!value) return true;
    if (!value->is_string()) return v.fail(LiteReplyError::InvalidFieldType, liteFieldPath(key), "expected a string");
    target = value->get<std::string>();
    return true;
}

// The same rule for an optional target, which lets the caller tell an absent field from an empty
// string.
bool readOptionalString(Verdict& v, const Json& object, const std::string& key, std::optional<std::string>& target) {
    const Json* value = present(object, key);
    if (!value) return true;
    if (!value->is_string()) return v.fail(LiteReplyError::InvalidFieldType, liteFieldPath(key), "expected a string");
    target = value->get<std::string>();
    return true;
}

bool readRequiredSignedInteger(Verdict& v, const Json& object, const std::string& key, std::int64_t& target) {
    const Json* value = present(object, key);
    if (!value) return v.fail(LiteReplyError::MissingField, liteFieldPath(key), "missing required integer field");
    // The conversion does not say why it refused, so a wrong type and a number out of range are
    // both reported as InvalidFieldValue.
    if (!toSignedInteger(*value, target)) {
        return v.fail(LiteReplyError::InvalidFieldValue, liteFieldPath(key),
                      "expected a signed integer-compatible value");
    }
    return true;
}

bool readOptionalSignedInteger(Verdict& v, const Json& object, const std::string& key,
                               std::optional<std::int64_t>& target) {
    const Json* value = present(object, key);
    if (!value) return true;
    // Converts into a local first, so that the optional gets a value only after the number has
    // been accepted.
    std::int64_t number = 0;
    if (!toSignedInteger(*value, number)) {
        return v.fail(LiteReplyError::InvalidFieldValue, liteFieldPath(key),
                      "expected a signed integer-compatible value");
    }
    target = number;
    return true;
}

// Zero is a valid value here; a negative number fails, whether written as a number or as a string.
bool readRequiredUnsignedInteger(Verdict& v, const Json& object, const std::string& key, std::uint64_t& target) {
    const Json* value = present(object, key);
    if (!value) {
        return v.fail(LiteReplyError::MissingField, liteFieldPath(key), "missing required unsigned integer field");
    }
    if (!toUnsignedInteger(*value, target)) {
        return v.fail(LiteReplyError::InvalidFieldValue, liteFieldPath(key),
                      "expected an unsigned integer-compatible value");
    }
    return true;
}

bool readOptionalBoolean(Verdict& v, const Json& object, const std::string& key, bool& target) {
    const Json* value = present(object, key);
    if (!value) return true;
    // Strict about the type: 1 or the string "true" is an error, unlike the integer readers, which
    // accept digits in a string.
    if (!value->is_boolean()) return v.fail(LiteReplyError::InvalidFieldType, liteFieldPath(key), "expected a boolean");
    target = value->get<bool>();
    return true;
}

// The library names the spending transaction (a txid) or writes null; a boolean is read too.
bool readSpendMark(Verdict& v, const Json& object, const std::string& key, bool& target) {
    const Json* value = present(object, key);
    // Set before any test, so an absent or null mark means unspent whatever the target held
    // before.
    target = false;
    if (!value) return true;
    if (value->is_boolean()) {
        target = value->get<bool>();
        return true;
    }
    if (value->is_string()) {
        // Any non-empty text counts as spent; its form is not checked, and an empty string means
        // unspent.
        target = !value->get_ref<const std::string&>().empty();
        return true;
    }
    return v.fail(LiteReplyError::InvalidFieldType, liteFieldPath(key), "expected a txid or a boolean");
}

// An empty array is valid. One item that is not a string fails the whole field, and the items
// before it remain in the target.
bool readRequiredStringArray(Verdict& v, const Json& object, const std::string& key, std::vector<std::string>& target) {
    target.clear();
    const Json* value = present(object, key);
    if (!value) return v.fail(LiteReplyError::MissingField, liteFieldPath(key), "missing required array field");
    if (!value->is_array()) return v.fail(LiteReplyError::ExpectedArray, liteFieldPath(key), "expected a JSON array");
    for (std::size_t i = 0; i < value->size(); ++i) {
        const Json& item = (*value)[i];
        if (!item.is_string()) {
            return v.fail(LiteReplyError::InvalidFieldType, liteElementPath(liteFieldPath(key), i),
                          "expected a string array item");
        }
        target.push_back(item.get<std::string>());
    }
    return true;
}

// Goes first in the chains below, so that a reply which is an array or a plain value is reported
// as ExpectedObject and not as a missing field.
bool requireObject(Verdict& v, const Json& doc) {
    if (doc.is_object()) return true;
    return v.fail(LiteReplyError::ExpectedObject, "$", "expected a JSON object");
}

template <typename T>
LiteReplyParse<T> freshRecord(LiteReplyCommand command) {
    LiteReplyParse<T> record;
    // Set at the start, so even a failed record tells which command's reply it was.
    record.command = command;
    return record;
}

// T cannot be deduced from the arguments and is named by the caller. The stage must return a
// record of the same T, as both paths leave through one return type.
template <typename T, typename DocumentStage>
LiteReplyParse<T> parseText(const std::string& text, LiteReplyCommand command, DocumentStage stage) {
    // The arguments mean no callback, no exceptions and no tolerance for comments. Malformed text,
    // empty text included, comes back as a discarded value, which the next test turns into an
    // InvalidJson record.
    const Json doc = Json::parse(text, nullptr, false, false);
    if (doc.is_discarded()) {
        auto record = freshRecord<T>(command);
        Verdict v(record);
        v.fail(LiteReplyError::InvalidJson, "$", "response is not valid JSON");
        return record;
    }
    return stage(doc);
}

// Reads one of the four note lists. The key has to be there even when there are no notes, in which
// case the array is empty; a single unreadable note fails the whole reply.
bool readNoteArray(Verdict& v, const Json& doc, const std::string& key, LiteNoteKind kind,
                   std::vector<LiteNote>& target) {
    const Json* array = present(doc, key);
    if (!array) {
        return v.fail(LiteReplyError::MissingField, liteFieldPath(key), "missing required spendable output array");
    }
    if (!array->is_array()) return v.fail(LiteReplyError::ExpectedArray, liteFieldPath(key), "expected a JSON array");
    target.clear();
    for (std::size_t i = 0; i < array->size(); ++i) {
        const Json& element = (*array)[i];
        if (!element.is_object()) {
            return v.fail(LiteReplyError::ExpectedObject, liteElementPath(liteFieldPath(key), i),
                          "expected a JSON object");
        }
        // A new note for each element, so optional fields missing from one element cannot keep the
        // values of the element before it.
        LiteNote note;
        if (!readNullableString(v, element, "address", note.address) ||
            !readRequiredString(v, element, "created_in_txid", note.txid) ||
            !readOptionalSignedInteger(v, element, "created_in_block", note.createdInBlock) ||
            !readRequiredUnsignedInteger(v, element, "value", note.value) ||
            !readSpendMark(v, element, "spent", note.spent) ||
            !readSpendMark(v, element, "unconfirmed_spent", note.unconfirmedSpent)) {
            return false;
        }
        note.kind = kind;
        // Derived from the list the note came from, not from a field of the reply.
        note.pending = kind == LiteNoteKind::PendingNote || kind == LiteNoteKind::PendingUtxo;
        // Needs the spend marks read above. A utxo with a null "spent" and a txid in
        // "unconfirmed_spent" is therefore not spendable: its spending is already under way.
        note.spendable = !note.pending && !note.spent && !note.unconfirmedSpent;
        target.push_back(std::move(note));
    }
    return true;
}

// The per-address list is an addition to the five totals: a reply without it, or with an entry
// it cannot read, still gives the totals.
void readVerifiedByAddress(const Json& doc, LiteBalanceReply& balance) {
    // Takes no Verdict, so nothing found here can fail the balance reply; unusable data is passed
    // over.
    const Json* list = present(doc, "z_addresses");
    if (!list || !list->is_array()) return;
    // Set as soon as there is an array, even an empty one, so that "no list was sent" differs from
    // "the list has no entries".
    balance.perAddressKnown = true;
    for (const Json& entry : *list) {
        if (!entry.is_object()) continue;
        const Json* address = present(entry, "address");
        const Json* verified = present(entry, "verified_zbalance");
        std::uint64_t value = 0;
        // The order matters: the pointers are tested before they are followed. An entry lacking an
        // address or a readable verified balance is left out entirely.
        if (!address || !address->is_string() || !verified || !toUnsignedInteger(*verified, value)) continue;
        std::uint64_t unconfirmed = 0;
        // Less strict than the verified balance: a missing or unreadable "unconfirmed" counts as
        // zero and the entry is kept.
        if (const Json* pending = present(entry, "unconfirmed"); pending && !toUnsignedInteger(*pending, unconfirmed)) {
            unconfirmed = 0;
        }
        balance.verifiedByAddress.push_back({address->get<std::string>(), value, unconfirmed});
    }
}

// Reads the fields shared by both directions first, then takes the presence of "outgoing_metadata"
// as the mark of a send. The path argument, such as $[3], places errors within the list.
bool readTransaction(Verdict& v, const Json& element, const std::string& path, LiteTransaction& tx) {
    if (!readRequiredString(v, element, "txid", tx.txid) ||
        !readRequiredSignedInteger(v, element, "datetime", tx.datetime) ||
        !readOptionalSignedInteger(v, element, "block_height", tx.blockHeight) ||
        !readOptionalBoolean(v, element, "unconfirmed", tx.unconfirmed)) {
        return false;
    }
    // An empty array still makes a send, with amount 0; a null or missing key leads to the receive
    // branch at the end.
    if (const Json* outgoing = present(element, "outgoing_metadata")) {
        tx.kind = LiteTransactionKind::Send;
        // Starts the sum built in the loop: outputs of 300 and 200 give an amount of 500.
        tx.amount = 0;
        const std::string outgoingPath = path + ".outgoing_metadata";
        if (!outgoing->is_array()) return v.fail(LiteReplyError::ExpectedArray, outgoingPath, "expected a JSON array");
        for (std::size_t j = 0; j < outgoing->size(); ++j) {
            const Json& entry = (*outgoing)[j];
            if (!entry.is_object()) {
                return v.fail(LiteReplyError::ExpectedObject, liteElementPath(outgoingPath, j),
                              "expected a JSON object");
            }
            LiteOutgoingMetadata meta;
            if (!readRequiredString(v, entry, "address", meta.address) ||
                !readRequiredSignedInteger(v, entry, "value", meta.value) ||
                !readOptionalString(v, entry, "memo", meta.memo)) {
                return false;
            }
            // A reply is outside input: values whose sum does not fit an amount are refused.
            if (__builtin_add_overflow(tx.amount, meta.value, &tx.amount)) {
                // The builtin has stored a wrapped sum by now, so the transaction must be given up
                // here and not be added to the list.
                return v.fail(LiteReplyError::InvalidFieldValue, liteFieldPath("value"),
                              "outgoing values add up past the largest amount");
            }
            tx.outgoing.push_back(std::move(meta));
        }
        // Optionals, because an absent status has to leave sendState untouched, while any status
        // that was sent changes it.
        std::optional<std::string> status;
        std::optional<std::string> replacedBy;
        // The reply's own "amount" goes to spentAmount here; tx.amount keeps the sum of the
        // outputs. In the receive branch the same key fills tx.amount.
        if (!readOptionalSignedInteger(v, element, "amount", tx.spentAmount) ||
            !readOptionalBoolean(v, element, "full_tx_read", tx.fullTxRead) ||
            !readOptionalString(v, element, "status", status) ||
            !readOptionalString(v, element, "replaced_by", replacedBy) ||
            !readOptionalBoolean(v, element, "expired_earlier", tx.expiredEarlier)) {
            return false;
        }
        if (replacedBy) tx.replacedBy = *replacedBy;
        // Only the exact text "expired" is recognised; any other text, even an empty one, becomes
        // StatusUnknown and is not an error.
        if (status) tx.sendState = *status == "expired" ? TxSendState::Expired : TxSendState::StatusUnknown;
        return true;
    }
    // The address key must be present but may be null. Memo and position may be absent, so a
    // minimal receive has just the address and amount besides the shared fields.
    tx.kind = LiteTransactionKind::Receive;
    return readNullableString(v, element, "address", tx.address) &&
           readRequiredSignedInteger(v, element, "amount", tx.amount) &&
           readOptionalString(v, element, "memo", tx.memo) &&
           readOptionalSignedInteger(v, element, "position", tx.position);
}

}  // namespace

// The switch has no default, so compilers that check enum switches can warn when a new command
// lacks a name. The last return covers values outside the enum.
const char* liteReplyCommandName(LiteReplyCommand command) {
    switch (command) {
        case LiteReplyCommand::Info: return "info";
        case LiteReplyCommand::Height: return "height";
        case LiteReplyCommand::Balance: return "balance";
        case LiteReplyCommand::Addresses: return "addresses";
        case LiteReplyCommand::List: return "list";
        case LiteReplyCommand::Notes: return "notes";
        case LiteReplyCommand::SyncStatus: return "syncstatus";
    }
    return "unknown";
}

const char* liteReplyErrorName(LiteReplyError error) {
    switch (error) {
        case LiteReplyError::None: return "none";
        case LiteReplyError::InvalidJson: return "invalid_json";
        case LiteReplyError::ExpectedObject: return "expected_object";
        case LiteReplyError::ExpectedArray: return "expected_array";
        case LiteReplyError::MissingField: return "missing_field";
        case LiteReplyError::InvalidFieldType: return "invalid_field_type";
        case LiteReplyError::InvalidFieldValue: return "invalid_field_value";
    }
    return "unknown";
}

const char* liteNoteKindName(LiteNoteKind kind) {
    switch (kind) {
        case LiteNoteKind::UnspentNote: return "unspent_note";
        case LiteNoteKind::Utxo: return "utxo";
        case LiteNoteKind::PendingNote: return "pending_note";
        case LiteNoteKind::PendingUtxo: return "pending_utxo";
    }
    return "unknown";
}

// Here a default does the work, so kinds other than the two named ones also read "unknown".
const char* liteTransactionKindName(LiteTransactionKind kind) {
    switch (kind) {
        case LiteTransactionKind::Send: return "send";
        case LiteTransactionKind::Receive: return "receive";
        default: return "unknown";
    }
}

// The fields are optional while they are read, so a wrong type in any of them fails the reply, yet
// an absent one does not; the tip's height is then demanded separately.
LiteReplyParse<LiteInfoReply> parseLiteInfoReply(const Json& doc) {
    auto record = freshRecord<LiteInfoReply>(LiteReplyCommand::Info);
    Verdict v(record);
    auto& info = record.value;
    if (!requireObject(v, doc) || !readOptionalString(v, doc, "chain_name", info.chainName) ||
        !readOptionalString(v, doc, "version", info.version) || !readOptionalString(v, doc, "vendor", info.vendor) ||
        !readOptionalSignedInteger(v, doc, "latest_block_height", info.latestBlockHeight) ||
        !readOptionalSignedInteger(v, doc, "difficulty", info.difficulty) ||
        !readOptionalSignedInteger(v, doc, "longestchain", info.longestChain) ||
        !readOptionalSignedInteger(v, doc, "notarized", info.notarized)) {
        return record;
    }
    // Reached with a missing or null height. The size is not checked: 0 or a negative number
    // succeeds, which is why the worker tests for a positive tip before using it.
    if (!info.latestBlockHeight) {
        v.fail(LiteReplyError::MissingField, liteFieldPath("latest_block_height"),
               "info response is missing latest_block_height");
        return record;
    }
    v.succeed();
    return record;
}

LiteReplyParse<LiteInfoReply> parseLiteInfoReply(const std::string& text) {
    // The lambda is needed because an overloaded function name cannot be deduced as a template
    // argument; its Json parameter selects the document overload.
    return parseText<LiteInfoReply>(text, LiteReplyCommand::Info, [](const Json& d) { return parseLiteInfoReply(d); });
}

LiteReplyParse<std::int64_t> parseLiteHeightReply(const Json& doc) {
    auto record = freshRecord<std::int64_t>(LiteReplyCommand::Height);
    Verdict v(record);
    // A bare number or a string of digits is a full reply by itself: 1200 and "1200" both give
    // 1200. Anything else has to be an object.
    if (toSignedInteger(doc, record.value)) {
        v.succeed();
        return record;
    }
    if (!requireObject(v, doc)) return record;
    // The order sets the priority. The first key that is present decides: if "height" is
    // unreadable the reply fails, even when "block_height" would be fine, while a null is skipped.
    for (const char* key : {"height", "latest_block_height", "block_height"}) {
        const Json* value = present(doc, key);
        if (!value) continue;
        if (toSignedInteger(*value, record.value)) {
            v.succeed();
        } else {
            v.fail(LiteReplyError::InvalidFieldValue, liteFieldPath(key),
                   "height field is not an integer-compatible value");
        }
        return record;
    }
    // Names the root as the field, as no single one of the accepted keys is the missing one.
    v.fail(LiteReplyError::MissingField, "$", "height response has no recognized height field");
    return record;
}

LiteReplyParse<std::int64_t> parseLiteHeightReply(const std::string& text) {
    return parseText<std::int64_t>(text, LiteReplyCommand::Height,
                                   [](const Json& d) { return parseLiteHeightReply(d); });
}

LiteReplyParse<LiteBalanceReply> parseLiteBalanceReply(const Json& doc) {
    auto record = freshRecord<LiteBalanceReply>(LiteReplyCommand::Balance);
    Verdict v(record);
    auto& b = record.value;
    // All five totals are needed. They are taken as sent, with no check that they agree with one
    // another.
    if (requireObject(v, doc) && readRequiredUnsignedInteger(v, doc, "tbalance", b.transparentBalance) &&
        readRequiredUnsignedInteger(v, doc, "zbalance", b.shieldedBalance) &&
        readRequiredUnsignedInteger(v, doc, "unconfirmed", b.unconfirmedBalance) &&
        readRequiredUnsignedInteger(v, doc, "verified_zbalance", b.verifiedShieldedBalance) &&
        readRequiredUnsignedInteger(v, doc, "spendable_zbalance", b.spendableShieldedBalance)) {
        // Runs once the totals are in, and succeed follows whatever it finds.
        readVerifiedByAddress(doc, b);
        v.succeed();
    }
    return record;
}

LiteReplyParse<LiteBalanceReply> parseLiteBalanceReply(const std::string& text) {
    return parseText<LiteBalanceReply>(text, LiteReplyCommand::Balance,
                                       [](const Json& d) { return parseLiteBalanceReply(d); });
}

LiteReplyParse<LiteAddressesReply> parseLiteAddressesReply(const Json& doc) {
    auto record = freshRecord<LiteAddressesReply>(LiteReplyCommand::Addresses);
    Verdict v(record);
    // Both lists are needed, though either may be empty. When both are missing, the error names
    // "z_addresses", which is read first.
    if (requireObject(v, doc) && readRequiredStringArray(v, doc, "z_addresses", record.value.shieldedAddresses) &&
        readRequiredStringArray(v, doc, "t_addresses", record.value.transparentAddresses)) {
        v.succeed();
    }
    return record;
}

LiteReplyParse<LiteAddressesReply> parseLiteAddressesReply(const std::string& text) {
    return parseText<LiteAddressesReply>(text, LiteReplyCommand::Addresses,
                                         [](const Json& d) { return parseLiteAddressesReply(d); });
}

LiteReplyParse<LiteNotesReply> parseLiteNotesReply(const Json& doc) {
    auto record = freshRecord<LiteNotesReply>(LiteReplyCommand::Notes);
    Verdict v(record);
    auto& n = record.value;
    // The kind passed with each key settles whether the notes of that list count as pending.
    if (requireObject(v, doc) && readNoteArray(v, doc, "unspent_notes", LiteNoteKind::UnspentNote, n.unspentNotes) &&
        readNoteArray(v, doc, "utxos", LiteNoteKind::Utxo, n.utxos) &&
        readNoteArray(v, doc, "pending_notes", LiteNoteKind::PendingNote, n.pendingNotes) &&
        readNoteArray(v, doc, "pending_utxos", LiteNoteKind::PendingUtxo, n.pendingUtxos)) {
        v.succeed();
    }
    return record;
}

LiteReplyParse<LiteNotesReply> parseLiteNotesReply(const std::string& text) {
    return parseText<LiteNotesReply>(text, LiteReplyCommand::Notes,
                                     [](const Json& d) { return parseLiteNotesReply(d); });
}

LiteReplyParse<std::vector<LiteTransaction>> parseLiteListReply(const Json& doc) {
    auto record = freshRecord<std::vector<LiteTransaction>>(LiteReplyCommand::List);
    Verdict v(record);
    if (!doc.is_array()) {
        v.fail(LiteReplyError::ExpectedArray, "$", "expected a JSON array");
        return record;
    }
    // All or nothing: one unreadable entry fails the list, although those before it are already in
    // value. An empty array skips the loop and succeeds as an empty history.
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const std::string path = liteElementPath("$", i);
        const Json& element = doc[i];
        if (!element.is_object()) {
            v.fail(LiteReplyError::ExpectedObject, path, "expected a JSON object");
            return record;
        }
        LiteTransaction tx;
        if (!readTransaction(v, element, path, tx)) return record;
        record.value.push_back(std::move(tx));
    }
    v.succeed();
    return record;
}

LiteReplyParse<std::vector<LiteTransaction>> parseLiteListReply(const std::string& text) {
    return parseText<std::vector<LiteTransaction>>(text, LiteReplyCommand::List,
                                                   [](const Json& d) { return parseLiteListReply(d); });
}

LiteReplyParse<LiteSyncStatusReply> parseLiteSyncStatusReply(const Json& doc) {
    auto record = freshRecord<LiteSyncStatusReply>(LiteReplyCommand::SyncStatus);
    Verdict v(record);
    if (!requireObject(v, doc)) return record;
    // The default for a missing or null "syncing", which sends such a reply to the idle branch
    // below.
    std::string status = "false";
    if (const Json* syncing = present(doc, "syncing")) {
        // A JSON boolean is refused here, since the flag is expected as text.
        if (!syncing->is_string()) {
            v.fail(LiteReplyError::InvalidFieldType, liteFieldPath("syncing"), "expected a string");
            return record;
        }
        status = syncing->get<std::string>();
    }
    auto& s = record.value;
    // While a sync runs both counts are required. Any text other than these two, "TRUE" for
    // instance, is taken as idle.
    if (status == "true" || status == "1") {
        if (!readRequiredUnsignedInteger(v, doc, "synced_blocks", s.syncedBlocks) ||
            !readRequiredUnsignedInteger(v, doc, "total_blocks", s.totalBlocks)) {
            return record;
        }
        s.complete = false;
        // A total of 0 gives 0.0 and avoids a division by zero. 300 of 1200 blocks gives 0.25, and
        // 1205 of 1200 is held at 1.0.
        s.progress = s.totalBlocks == 0 ? 0.0
                                        : std::min(1.0, static_cast<double>(s.syncedBlocks) /
                                                            static_cast<double>(s.totalBlocks));
    } else {
        // Complete means here that no sync is running, not that the chain's tip was reached; the
        // zero counts are placeholders. The worker therefore compares the wallet height with the
        // server's tip itself.
        s.complete = true;
        s.syncedBlocks = 0;
        s.totalBlocks = 0;
        s.progress = 1.0;
        // Optional information: a tip that is missing, negative or sent as a string is ignored and
        // does not fail the reply. The worker compares it with the scanned height to notice a
        // server that named a tip but sent no blocks up to it.
        if (const Json* tip = present(doc, "server_tip"); tip && tip->is_number_unsigned()) {
            s.undeliveredTip = tip->get<std::uint64_t>();
        }
    }
    v.succeed();
    return record;
}

LiteReplyParse<LiteSyncStatusReply> parseLiteSyncStatusReply(const std::string& text) {
    return parseText<LiteSyncStatusReply>(text, LiteReplyCommand::SyncStatus,
                                          [](const Json& d) { return parseLiteSyncStatusReply(d); });
}

}  // namespace zentara::wallet
