// The wallet's addresses: the address refresh and what a changed address set does to the
// history, new addresses, the user's marks on addresses, the wallet index entry and the
// addresses chat uses.
#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/app.h"
#include "app/app_clocks.h"
#include "rpc/rpc_trace.h"
#include "util/format/amount_text.h"
#include "util/hex.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara {

namespace {

using Service = services::NetworkRefreshService;
using Timer = Service::RefreshTimer;

// Gives lookups something to return by reference when there are no settings or no entry. The
// object is static, so the reference stays valid after the caller returns.
const Settings::AddressMeta& defaultMeta() {
    static const Settings::AddressMeta meta;
    return meta;
}

}  // namespace

// Works in three stages: copy what is needed from the state, collect addresses in a worker job,
// then let the function that job returns hand the result to applyAddressResult. The job itself
// works from copies, so it does not read the address lists while they may be changing.
void App::refreshAddressData() {
    if (!worker_ || !rpc_ || !state_.connected) return;
    // Count and identity are taken before the request, because applyAddressResult overwrites the
    // lists and then needs the old values to tell whether the address set changed.
    const size_t previousCount = state_.shieldedAddresses.size() + state_.transparentAddresses.size();
    const std::string identity = walletIdentity();
    std::unordered_map<std::string, bool> known;
    // With the revalidate flag set the map stays empty, so collectAddresses gets no earlier
    // results to rely on.
    if (!revalidate_shielded_addresses_) known = Service::collectShieldedAddressSet(state_);
    // Copied now because the user may have moved to another page by the time the job builds its
    // source label.
    const int32_t page = current_page_;
    rpc::RPCClient* client = rpc_.get();
    refresh_.enqueue(
        Service::Addresses, *worker_,
        [this, client, page, known, previousCount, identity]() -> std::function<void()> {
            services::ClientRefreshGateway gateway(*client, pageSourceLabel(page, "Address refresh"));
            // Held by shared_ptr because the returned std::function must be copyable, and because
            // applyAddressResult wants a modifiable reference, which a plain captured value in a
            // non-mutable lambda would not give.
            auto result = std::make_shared<Service::AddressResult>(Service::collectAddresses(gateway, known));
            return [this, result, previousCount, identity] { applyAddressResult(*result, previousCount, identity); };
        },
        3);
}

// The dirty flag is set first, so if the refresh returns early for want of a connection, the
// balances remain marked as outdated.
void App::requestAddressRefresh() {
    balances_dirty_ = true;
    refreshAddressData();
}

// The order matters: missing lists are filled in, the result is put into the state, and the new
// state is then compared with the count and identity taken before the request. That comparison
// decides whether the history is just saved or scanned again.
void App::applyAddressResult(Service::AddressResult& result, size_t previousCount, const std::string& identity) {
    if (result.durationMs > 0) last_address_refresh_ms_ = result.durationMs;
    // A list the node did not give keeps its rows: a failed read is no change of the wallet,
    // and taking it for one would re-key the history to a wrong identity.
    if (!result.shieldedListOk) result.shielded = state_.shieldedAddresses;
    if (!result.transparentListOk) result.transparent = state_.transparentAddresses;
    const bool partial = !result.shieldedListOk || !result.transparentListOk;
    Service::applyAddresses(state_, result);
    if (!hasLiteWallet() && chat_store_.hasIdentity()) applyNodeChatNoteBudget(result.unspentNotes);
    if (result.ok) last_address_refresh_time_ = unixNow();
    // Has to follow applyAddresses, so that the amounts of pending sends come off the rows that
    // are now in the state and not off those it replaced.
    for (const auto& [id, send] : pending_sends_) applyPendingSendAmount(send.fromAddress, -send.amount, false);
    balances_dirty_ = false;
    revalidate_shielded_addresses_ = false;
    addresses_loaded_ = true;

    const size_t count = state_.shieldedAddresses.size() + state_.transparentAddresses.size();
    // The count alone would miss a wallet with equally many but different addresses, so the
    // identity is compared too. Going from 5 addresses to 6 is a change; 5 and 5 with another
    // identity is one as well. A partial result does not count as a change.
    const bool changed = !partial && (count != previousCount || walletIdentity() != identity);
    // An unchanged set with rows in memory just gets saved, and so does any partial result. The
    // other branch serves a changed set, and also a complete, unchanged one whose history is still
    // empty and has to be loaded.
    if (!changed && (partial || !state_.transactions.empty())) {
        saveTransactionHistory();
    } else {
        if (changed) {
            // Scan progress belongs to the old address set. Keeping the cursor or the heights
            // could pass over blocks that were not yet searched for the new addresses.
            shielded_scan_cursor_ = 0;
            shielded_scan_incomplete_ = false;
            history_fully_loaded_ = false;
            shielded_scan_heights_.clear();
        }
        history_dirty_ = true;
        // No block has height -1, so the stored height cannot match the current one and make the
        // history look up to date.
        last_tx_refresh_height_ = -1;
        refresh_.makeTimerDue(Timer::Transactions);
        // An empty list is filled from the saved history; rows already in memory are kept and
        // written out instead.
        if (state_.transactions.empty()) {
            loadTransactionHistory();
        } else {
            saveTransactionHistory();
        }
    }
    clearHistoryLoadingFlag();
    // A refresh is not an opening of the wallet, so the last-opened time is left alone.
    updateWalletIndexEntry(false);
    // A failed or partial read can make a wallet look empty, so the call is told whether this
    // result was complete.
    scanSiblingsWhenWalletEmpty(result.ok && !partial);
}

// Counts the notes chat can pay with. Given unlocked notes of 9999, 10000 (unconfirmed) and 50000
// (confirmed) mottis, the first is skipped, usable becomes 2, ready 1 and the sum 50000.
void App::applyNodeChatNoteBudget(const std::vector<Service::UnspentNote>& notes) {
    int usable = 0;
    int ready = 0;
    int64_t sum = 0;
    for (const Service::UnspentNote& note : notes) {
        if (note.locked) continue;
        const int64_t value = util::coinsToMottis(note.amount);
        // Compared as an integer after conversion, so the limit is exact: 9999 is left out and
        // 10000 counts.
        if (value <= 9999) continue;
        ++usable;
        // An unconfirmed note stays in the usable count but adds nothing to the spendable sum
        // until it has a confirmation.
        if (note.confirmations > 0) {
            ++ready;
            sum += value;
        }
    }
    chat_verified_notes_ = ready;
    chat_usable_notes_ = usable;
    chat_spendable_mottis_ = sum;
    chat_budget_known_ = true;
    chat_note_budget_time_ = uiClock();
    // Runs last, when the counts, the sum and the time all describe the same set of notes.
    applyChatSplitPendingRule();
}

// Puts the same row into the list of its kind and into the combined list, which must stay in step.
// It does not look for duplicates: callers pass an address that was just created.
void App::addAddressRow(const std::string& address, bool shielded) {
    AddressInfo row;
    row.address = address;
    row.type = shielded ? "shielded" : "transparent";
    row.isMine = true;
    (shielded ? state_.shieldedAddresses : state_.transparentAddresses).push_back(row);
    state_.addresses.push_back(row);
    addresses_loaded_ = true;
}

// A light wallet makes the address directly, while a node is asked through the worker. On both
// paths the callback gets the new address, or an empty string after a refusal, and it runs after
// the row was added so that it can find it.
void App::createNewAddress(bool shielded, AddressCallback callback) {
    if (hasLiteWallet()) {
        // The row shows at once (or, asked while a page draws, from the next frame on); the next
        // snapshot brings the wallet's own list. An encrypted wallet is not asked: it refuses.
        wallet::LiteCommandResult made;
        // The encrypted flag counts only once the encryption state is known; until then the wallet
        // is asked and gives its own answer.
        if (state_.encryptionKnown && state_.encrypted) {
            made.error = "Error: Can't add key while wallet is encrypted";
        } else {
            made = lite_wallet_->newAddress(shielded);
        }
        const std::string address = made.ok ? made.output : std::string();
        const std::string error = made.ok ? std::string() : made.error;
        // Kept purely for comparison and not dereferenced, since the controller may be gone when
        // the change runs.
        const wallet::LiteWalletController* maker = lite_wallet_.get();
        changeStateOutsideDrawing([this, address, error, shielded, maker, callback = std::move(callback)] {
            // A wallet replaced meanwhile lists its own addresses, not this one.
            if (!address.empty() && lite_wallet_.get() == maker) addAddressRow(address, shielded);
            if (address.empty()) reportAddressRefusal(shielded, error);
            if (callback) callback(address);
        });
        return;
    }
    if (!state_.connected || !rpc_ || !worker_) return;
    rpc::RPCClient* client = rpc_.get();
    // Both pointers refer to string literals, which live as long as the program, so the worker may
    // use them after this function has returned.
    const char* method = shielded ? "z_getnewaddress" : "getnewaddress";
    const char* label = shielded ? "Receive tab / New shielded address" : "Receive tab / New transparent address";
    // The worker does just the call and the error text; rows, flags and the user's callback are
    // left to the function it returns.
    worker_->post([this, client, callback, shielded, method, label]() -> rpc::RPCWorker::MainCallback {
        std::string address;
        {
            rpc::RpcSourceScope source(label);
            try {
                // A reply that is not a string makes get throw, so it ends in the same handler as
                // a failed call.
                address = client->call(method, nlohmann::json::array()).get<std::string>();
            } catch (const std::exception& error) {
                std::string text = error.what();
                // Searching backwards from position 0 is a prefix test.
                // "[json.exception.type_error.302] type must be string" is cut after "] " and
                // leaves "type must be string"; other messages stay whole.
                if (const size_t end = text.find("] "); text.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
                    text.erase(0, end + 2);
                }
                DEBUG_LOG("%s error: %s\n", method, text.c_str());
                address.clear();
            }
        }
        return [this, callback, shielded, address] {
            if (!address.empty()) {
                // Added before the refresh starts, so the count taken there already includes it: 5
                // addresses become 6, the node then lists 6, and the count alone does not trigger
                // a new history scan.
                addAddressRow(address, shielded);
                balances_dirty_ = true;
                refreshAddressData();
            } else {
                reportAddressRefusal(shielded, {});
            }
            if (callback) callback(address);
        };
    });
}

void App::createNewZAddress(AddressCallback callback) { createNewAddress(true, std::move(callback)); }
void App::createNewTAddress(AddressCallback callback) { createNewAddress(false, std::move(callback)); }

// Creates a default entry if the address has none, so it is meant for writing. It dereferences the
// settings without a check, which callers must do first.
Settings::AddressMeta& App::addressMetaEntry(const std::string& address) { return settings_->address_meta[address]; }

bool App::isAddressHidden(const std::string& address) const {
    return settings_ && settings_->hidden_addresses.count(address) > 0;
}

void App::hideAddress(const std::string& address) {
    if (!settings_) return;
    settings_->hidden_addresses.insert(address);
    saveSettingsIfPresent();
}

void App::unhideAddress(const std::string& address) {
    if (!settings_) return;
    settings_->hidden_addresses.erase(address);
    saveSettingsIfPresent();
}

// Counts stored marks, without checking that the wallet still lists those addresses.
int App::hiddenAddressCount() const { return settings_ ? static_cast<int>(settings_->hidden_addresses.size()) : 0; }

bool App::isAddressFavorite(const std::string& address) const {
    return settings_ && settings_->favorite_addresses.count(address) > 0;
}

void App::favoriteAddress(const std::string& address) {
    if (!settings_) return;
    settings_->favorite_addresses.insert(address);
    saveSettingsIfPresent();
}

void App::unfavoriteAddress(const std::string& address) {
    if (!settings_) return;
    settings_->favorite_addresses.erase(address);
    saveSettingsIfPresent();
}

namespace {

// Uses find rather than the index operator, so that reading an unmarked address does not leave an
// empty entry behind in the settings.
const Settings::AddressMeta& metaOf(const Settings* settings, const std::string& address) {
    if (!settings) return defaultMeta();
    const auto found = settings->address_meta.find(address);
    return found == settings->address_meta.end() ? defaultMeta() : found->second;
}

}  // namespace

std::string App::addressLabel(const std::string& address) const { return metaOf(settings_.get(), address).label; }
std::string App::addressIcon(const std::string& address) const { return metaOf(settings_.get(), address).icon; }
int App::addressSortOrder(const std::string& address) const { return metaOf(settings_.get(), address).order; }
bool App::isMiningAddress(const std::string& address) const { return metaOf(settings_.get(), address).mining; }

void App::setAddressLabel(const std::string& address, const std::string& label) {
    if (!settings_) return;
    addressMetaEntry(address).label = label;
    saveSettingsIfPresent();
}

void App::setAddressIcon(const std::string& address, const std::string& icon) {
    if (!settings_) return;
    addressMetaEntry(address).icon = icon;
    saveSettingsIfPresent();
}

// The position in the list becomes the order: the first address gets 0, the third 2. Addresses not
// in the list keep their order, and the settings are saved once after the loop.
void App::setAddressOrder(const std::vector<std::string>& addresses) {
    if (!settings_) return;
    for (size_t i = 0; i < addresses.size(); ++i) addressMetaEntry(addresses[i]).order = static_cast<int>(i);
    saveSettingsIfPresent();
}

void App::setAddressSortOrder(const std::string& address, int order) {
    if (!settings_) return;
    addressMetaEntry(address).order = order;
    saveSettingsIfPresent();
}

void App::swapAddressSortOrder(const std::string& a, const std::string& b) {
    if (!settings_) return;
    // Both orders are read before either is written, otherwise the second address would get its
    // own value back. Passing the same address twice changes nothing.
    const int orderA = addressMetaEntry(a).order;
    const int orderB = addressMetaEntry(b).order;
    addressMetaEntry(a).order = orderB;
    addressMetaEntry(b).order = orderA;
    saveSettingsIfPresent();
}

int App::nextAddressSortOrder() const {
    if (!settings_) return 0;
    // Starting at -1 makes the first answer 0 when there are no entries; with orders 0, 1 and 4
    // the answer is 5, as gaps are not filled.
    int highest = -1;
    for (const auto& [address, meta] : settings_->address_meta) highest = std::max(highest, meta.order);
    return highest + 1;
}

void App::setAddressMining(const std::string& address, bool mining) {
    if (!settings_) return;
    addressMetaEntry(address).mining = mining;
    saveSettingsIfPresent();
    // Nothing is mined to a light wallet: a payment to a mining address stays a payment.
    if (hasLiteWallet()) return;
    // Rewriting rows waits until no page is drawing from them. The marks are read when the change
    // runs, so it uses the latest ones, and the history is saved only if a row did change.
    changeStateOutsideDrawing([this] {
        if (applyMiningMarks()) saveTransactionHistory();
    });
}

// A receipt to an address marked as mining is "mined", any other "receive"; sends stay as they are.
bool App::applyMiningMarks() {
    if (!settings_) return false;
    std::set<std::string> miningAddresses;
    for (const auto& [candidate, meta] : settings_->address_meta) {
        if (meta.mining) miningAddresses.insert(candidate);
    }
    bool changed = false;
    for (TransactionInfo& row : state_.transactions) {
        if (row.address.empty() || (!isReceiveTx(row.type) && !isMiningReceiptTx(row.type))) continue;
        const char* wanted = miningAddresses.count(row.address) ? kTxMined : kTxReceive;
        // Works in both directions, so removing a mark turns "mined" rows back into "receive". A
        // second run with the same marks finds nothing to change and returns false.
        if (row.type != wanted) {
            row.type = wanted;
            changed = true;
        }
    }
    return changed;
}

// Returns true only when the entry was accepted and the index was written; with no active wallet
// file it does nothing.
bool App::updateWalletIndexEntry(bool touchLastOpened) {
    if (!settings_ || settings_->active_wallet_file.empty()) return false;
    const std::string file = settings_->active_wallet_file;
    WalletIndex::Entry entry;
    // Starts from a copy of the stored entry, so fields not set here, such as the scope id,
    // survive the upsert.
    if (const WalletIndex::Entry* existing = wallet_index_.find(file)) entry = *existing;
    entry.file = file;
    if (entry.name.empty()) entry.name = file;
    if (state_.connected) {
        const std::string hash = walletHash();
        // Without a wallet hash the earlier identity, balance and address count are kept.
        if (!hash.empty()) {
            entry.identity = hash;
            entry.balance = state_.totalBalance;
            entry.addresses =
                static_cast<int64_t>(state_.shieldedAddresses.size() + state_.transparentAddresses.size());
            entry.syncedHere = true;
        }
    }
    std::error_code error;
    const std::filesystem::path path = std::filesystem::path(util::getDataDir()) / file;
    // The overload with an error code does not throw when the file is missing; the last known size
    // then stays.
    const auto size = std::filesystem::file_size(path, error);
    if (!error) entry.size = static_cast<int64_t>(size);
    if (touchLastOpened) entry.lastOpened = unixNow();
    if (!wallet_index_.upsert(entry)) return false;
    return wallet_index_.save();
}

// A null prefix counts as empty and a byte count below 1 becomes 8. Each byte gives two hex
// digits, so "w:" with 16 bytes makes an id of 34 characters.
std::string App::makeRandomId(const char* prefix, int byteCount) {
    if (byteCount < 1) byteCount = 8;
    std::vector<unsigned char> bytes(static_cast<size_t>(byteCount));
    randombytes_buf(bytes.data(), bytes.size());
    return std::string(prefix ? prefix : "") + util::toHex(bytes);
}

// Returns the stored id if there is one, otherwise makes one and puts it in the index, so later
// calls for the same wallet file give the same id.
std::string App::walletScopeId() {
    if (!settings_ || settings_->active_wallet_file.empty()) return {};
    const std::string file = settings_->active_wallet_file;
    WalletIndex::Entry entry;
    if (const WalletIndex::Entry* existing = wallet_index_.find(file)) {
        if (!existing->scopeId.empty()) return existing->scopeId;
        entry = *existing;
    }
    entry.file = file;
    if (entry.name.empty()) entry.name = file;
    entry.scopeId = makeRandomId("w:", 16);
    if (wallet_index_.upsert(entry)) wallet_index_.save();
    return entry.scopeId;
}

// Prefers the saved address while the wallet still owns it, then the smallest own address, then
// the smallest of the rest. Choosing by text order makes the result independent of how the list
// happens to be sorted.
std::string App::chatReplyAddress() {
    const std::string saved = settings_ ? settings_->chat_reply_zaddr : std::string();
    std::string smallestOwn;
    std::string smallestAny;
    for (const AddressInfo& row : state_.shieldedAddresses) {
        if (row.address.empty()) continue;
        // An empty saved address cannot match here, because rows without an address were skipped
        // just above.
        if (row.isMine && row.address == saved) return saved;
        if (row.isMine && (smallestOwn.empty() || row.address < smallestOwn)) smallestOwn = row.address;
        if (smallestAny.empty() || row.address < smallestAny) smallestAny = row.address;
    }
    if (!smallestOwn.empty()) {
        // Storing the choice keeps the reply address the same when a smaller address is added
        // later.
        if (settings_ && saved != smallestOwn) {
            settings_->chat_reply_zaddr = smallestOwn;
            settings_->save();
        }
        return smallestOwn;
    }
    // Reached when no row is the wallet's own, so the choice is not saved; with no usable rows it
    // is empty.
    return smallestAny;
}

// Picks an own address that can pay the minimum alone. For a minimum of 0.5, with 0.2 on the saved
// address and 1.0 and 3.0 on two others, the one with 3.0 is taken. The result is empty if none
// has enough, and the saved setting is not changed.
std::string App::chatSourceAddress(double minimumAmount) const {
    const std::string saved = settings_ ? settings_->chat_reply_zaddr : std::string();
    if (state_.shieldedAddresses.empty()) return {};
    for (const AddressInfo& row : state_.shieldedAddresses) {
        if (row.address == saved && row.isMine && row.spendable >= minimumAmount && !saved.empty()) return saved;
    }
    const AddressInfo* best = nullptr;
    for (const AddressInfo& row : state_.shieldedAddresses) {
        if (!row.isMine || row.address.empty() || row.spendable < minimumAmount) continue;
        // The strict comparison keeps the earlier row when two have the same spendable amount.
        if (!best || row.spendable > best->spendable) best = &row;
    }
    return best ? best->address : std::string();
}

}  // namespace zentara
