// Light mode in the App: building the controller behind the availability gate, and the
// per-frame step that turns the controller's results into App state.
#include <algorithm>
#include <utility>

#include "app/app.h"
#include "chat/node_replies.h"
#include "i18n/i18n.h"
#include "platform/folders_moved_aside.h"
#include "ui/shell/status_text.h"
#include "ui/widgets/notifications.h"
#include "util/format/amount_text.h"
#include "util/logger.h"
#include "util/paths.h"
#include "wallet/lite_availability.h"
#include "wallet/lite_connection_config.h"
#include "wallet/lite_error_text.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_send_errors.h"

namespace zentara {

namespace {

constexpr double kLiteOpenRetrySeconds = 20.0;
constexpr double kLiteWarmupRetrySeconds = 4.0;
constexpr auto kLiteExistsPoll = std::chrono::seconds(1);
constexpr float kLiteOpenErrorToastSeconds = 8.0f;
constexpr auto kIdleServerAskEvery = std::chrono::seconds(15);

std::string untoldLiteWalletFileEventsPath() { return util::getAppDataDir() + "untold-wallet-file-events.json"; }

}  // namespace

void App::rebuildLiteWallet(bool rebuild) {
    if (!settings_) return;
    if (!rebuild && lite_wallet_ && lite_wallet_->walletOpen()) return;
    wallet::LiteConnectionConfig config = wallet::liteConnectionConfigFromSettings(*settings_);
    const std::string preferred = config.preferredUrl;
    const char* built = rebuild ? "Lite controller rebuilt" : "Lite controller built";
    wallet::LiteLogBuffer::instance().append(std::string(built) + " (preferred server: " + preferred + ")");
    const wallet::LiteAvailability availability = wallet::evaluateLiteAvailabilityGate(*settings_);
    auto controller = wallet::LiteWalletController::create(wallet::LiteBuildCapabilities{}, std::move(config),
                                                           availability);
    controller->setOnOpen([this] {
        saveSettingsIfPresent();
        lite_auto_open_tried_ = false;
        lite_open_error_.clear();
        lite_unreadable_ = false;
    });
    // The old controller lets its jobs finish on their own: replacing it never waits.
    if (lite_wallet_) {
        // Its save, among them, is told of through the new one.
        controller->adoptWalletFileEvents(*lite_wallet_);
        resetChatState();
        if (lite_wallet_->walletOpen()) {
            // The wallet is read again from its file, its keys sealed: the user is told why, and
            // an unlocked wallet asks for its passphrase once it is open again.
            lite_unlock_after_reload_ = state_.encryptionKnown && state_.encrypted && !state_.locked;
            state_.connected = false;
            state_.encryptionKnown = false;
            status_text_.clear();
            if (rebuild) ui::Notifications::instance().info(tr("lite_reload_for_server"));
        }
        lite_wallet_->shutdown();
    }
    lite_wallet_ = std::move(controller);
    lite_send_watch_.clear();
    DEBUG_LOG("%s\n", built);
    lite_auto_open_tried_ = false;
    lite_open_error_.clear();
    lite_unreadable_ = false;
    lite_exists_asked_at_ = {};
    lite_seen_addresses_ = lite_seen_balances_ = false;
    // An unlock started on the old controller has no answer to give any more.
    lite_unlocking_ = false;
}

void App::updateLiteWallet() {
    if (!lite_wallet_) return;
    // Sampled before the polls: a job that ended before them has had its result taken.
    const bool idle = !lite_wallet_->openBusy() && !lite_wallet_->requestBusy();
    lite_wallet_->pollOpenOutcome();
    lite_wallet_->pollLifecycleResult();
    tellLiteWalletFileEvents();
    autoOpenLiteWallet();
    lite_lifecycle_idle_ = idle && !lite_wallet_->openBusy() && !lite_wallet_->requestBusy();
    applyLiteSnapshot();
    reflectLiteOpenState();
    lite_wallet_->noteSendForm(current_page_ == ui::Send, std::chrono::steady_clock::now());
    takeLiteBroadcastResult();
    takeLiteUnlockResult();
    // The lock screen goes as soon as the keys are open, whichever way they were opened.
    if (!state_.encrypted || !state_.locked) lite_lock_screen_ = false;
    raiseUnlockPromptOnce();
    askUnlockAfterReload();
    askIdleLightServer();
}

bool App::liteWalletLoading() const {
    if (!lite_wallet_ || (lite_seen_addresses_ && lite_seen_balances_)) return false;
    if (lite_wallet_->walletOpen() || lite_wallet_->openBusy()) return true;
    // The file is there and no open has failed yet: the first open is about to start.
    return lite_wallet_exists_ && lite_wallet_->lastOpenError().empty();
}

void App::askUnlockAfterReload() {
    if (!lite_unlock_after_reload_ || !lite_wallet_->walletOpen() || !state_.encryptionKnown) return;
    lite_unlock_after_reload_ = false;
    if (!state_.encrypted || !state_.locked || lite_unlock_requested_ || lite_unlocking_) return;
    lite_unlock_requested_ = true;
    lite_unlock_reason_ = "lite_unlock_after_reload";
}

bool App::noLiteWalletOpen() const {
    if (!hasLiteWallet() || lite_wallet_->walletOpen() || liteWalletLoading()) return false;
    return liteWalletNotMade() || lite_unreadable_;
}

// With no wallet open nothing asks the light server: the probe the Network page shows asks it
// now and then, so that the status can say whether it answers.
void App::askIdleLightServer() {
    if (!settings_ || sweep_.active() || shutting_down_.load() || !noLiteWalletOpen()) return;
    const wallet::LiteServerSelection chosen =
        wallet::selectLiteServer(wallet::liteConnectionConfigFromSettings(*settings_));
    if (!chosen.ok || chosen.server.url.empty()) return;
    services::LiteServerProbe& probe = liteServerProbe();
    const auto now = std::chrono::steady_clock::now();
    if (probe.running()) return;
    if (chosen.server.url == lite_idle_server_url_ && now - lite_idle_asked_at_ < kIdleServerAskEvery) return;
    lite_idle_server_url_ = chosen.server.url;
    lite_idle_asked_at_ = now;
    probe.start({chosen.server.url});
}

ui::IdleServerState App::idleLightServerState() const {
    if (!noLiteWalletOpen() || lite_idle_server_url_.empty() || !lite_probe_) return ui::IdleServerState::NotAsked;
    const auto results = lite_probe_->results();
    const auto found = results.find(lite_idle_server_url_);
    if (found == results.end() || !found->second.probed) return ui::IdleServerState::Checking;
    return found->second.reachable ? ui::IdleServerState::Answers : ui::IdleServerState::NotAnswering;
}

bool App::liteWalletExists() {
    if (!lite_wallet_) return false;
    // The library prints a line for every existence question: ask once a second, not every frame.
    const auto now = std::chrono::steady_clock::now();
    if (now - lite_exists_asked_at_ >= kLiteExistsPoll) {
        lite_exists_asked_at_ = now;
        lite_wallet_exists_ = lite_wallet_->walletExists();
    }
    return lite_wallet_exists_;
}

void App::autoOpenLiteWallet() {
    auto& lite = *lite_wallet_;
    if (lite.walletOpen() || lite.openBusy() || lite.requestBusy()) return;
    const double now = ImGui::GetTime();
    const double retry = lite.lastOpenWarmingUp() ? kLiteWarmupRetrySeconds : kLiteOpenRetrySeconds;
    if (lite_auto_open_tried_ && now - lite_auto_open_at_ <= retry) return;
    if (!liteWalletExists()) return;
    lite_auto_open_tried_ = true;
    lite_auto_open_at_ = now;
    lite.openWalletAsync();
}


// A wallet opened from its backup, rebuilt from its keys, or created beside files it set aside,
// a backup a save could not write, a folder it moved aside: the user learns where the files are.
// Once the program is ending a notice would not be seen: what comes then waits for the next start.
void App::tellLiteWalletFileEvents() {
    if (shutting_down_.load()) return;
    wallet::LiteWalletFileEvents events;
    while (lite_wallet_->takeWalletFileEvents(events)) postLiteWalletFileNotices(file_notices_, events);
}

void App::tellLiteWalletFileEventsOfLastRun() {
    for (const auto& events : takeUntoldLiteWalletFileEvents(untoldLiteWalletFileEventsPath())) {
        postLiteWalletFileNotices(file_notices_, events);
    }
}

void App::keepLiteWalletFileEventsForTheNextStart() {
    std::vector<wallet::LiteWalletFileEvents> untold;
    wallet::LiteWalletFileEvents events;
    while (lite_wallet_->takeWalletFileEvents(events)) untold.push_back(std::move(events));
    if (untold.empty()) return;
    DEBUG_LOG("Light wallet files: %zu untold, kept for the next start\n", untold.size());
    keepUntoldLiteWalletFileEvents(untoldLiteWalletFileEventsPath(), untold);
}

void App::keepFoldersMovedAsideForTheNextStart() {
    wallet::LiteWalletFileEvents untold;
    untold.foldersMovedAside = platform::takeFoldersMovedAside();
    if (untold.foldersMovedAside.empty()) return;
    DEBUG_LOG("[App] %zu folder(s) moved aside untold, kept for the next start\n", untold.foldersMovedAside.size());
    keepUntoldLiteWalletFileEvents(untoldLiteWalletFileEventsPath(), {untold});
}

// An open light wallet is the connection of this edition. While none is open the node's
// connection path keeps the flag and the status text.
void App::reflectLiteOpenState() {
    if (lite_wallet_->walletOpen()) {
        state_.connected = true;
        status_text_ = tr("connected");
        lite_open_error_.clear();
        lite_unreadable_ = false;
        reflectLiteServerHealth();
        return;
    }
    lite_seen_addresses_ = lite_seen_balances_ = false;
    const std::string& error = lite_wallet_->lastOpenError();
    if (error.empty() || error == lite_open_error_) return;
    lite_open_error_ = error;
    lite_unreadable_ = false;
    // Tried again and again, the same files fail the same way: told once, in plain words.
    if (const auto unreadable = wallet::parseLiteWalletUnreadable(error)) {
        lite_unreadable_ = true;
        status_text_ = tr("disconnected");
        DEBUG_LOG("Light wallet unreadable: %s\n", unreadable->details.c_str());
        postFileNotice(liteWalletUnreadableNotice(*unreadable));
        return;
    }
    // What stood at the wallet's names lost them and left no wallet: the file notices say so.
    if (wallet::parseLiteFailureFileEvents(error)) {
        DEBUG_LOG("Light wallet open found no wallet of its own: %s\n", error.c_str());
        return;
    }
    const std::string prefix = tr("appx_wallet_open_failed_prefix");
    ui::Notifications::instance().error(prefix + wallet::liteErrorText(error), kLiteOpenErrorToastSeconds);
}

// The server watch's judgement is laid over the refresh's last word: a silent server ends no
// refresh, so only the watch can tell that it went quiet.
void App::reflectLiteServerHealth() {
    using wallet::LiteServerHealth;
    const LiteServerHealth health = lite_wallet_->serverHealth();
    if (health != LiteServerHealth::Answering) {
        state_.connecting = true;
        state_.warmupText = ui::liteServerHealthText(health);
        // Nothing syncs until the server first answers.
        if (health == LiteServerHealth::Offline) state_.syncing = false;
        return;
    }
    if (!state_.connecting) return;
    if (state_.warmupText == wallet::kLiteServerUnreachableText) {
        // This cycle's information call failed: said in the user's language.
        state_.warmupText = ui::liteServerHealthText(LiteServerHealth::NotAnswering);
        return;
    }
    for (const auto shown : {LiteServerHealth::Offline, LiteServerHealth::NotAnswering, LiteServerHealth::BadData}) {
        if (state_.warmupText == ui::liteServerHealthText(shown)) {
            state_.connecting = false;
            state_.warmupText.clear();
            return;
        }
    }
}

void App::applyLiteSnapshot() {
    wallet::LiteWalletSnapshot snapshot;
    if (!lite_wallet_->takeWalletSnapshot(snapshot)) return;
    // An unlock, lock or save that ended after the status was read decides, not the status
    // (the one that did set the state already, or the next picture will).
    if (snapshot.hasEncryption && !lite_wallet_->keyStateCurrent(snapshot)) snapshot.hasEncryption = false;
    snapshot.applyTo(state_);
    if (lite_wallet_->walletOpen()) {
        lite_seen_addresses_ = lite_seen_addresses_ || snapshot.hasAddresses;
        lite_seen_balances_ = lite_seen_balances_ || snapshot.hasBalances;
    }
    // The wallet's own answer: the wallet pages need not wait out the node's encryption check.
    if (snapshot.hasEncryption) state_.encryptionKnown = true;
    harvestChatMessages(snapshot);
    applyChatNoteBudget(snapshot);
    tellLiteSendFates(snapshot);
}

void App::tellLiteSendFates(const wallet::LiteWalletSnapshot& snapshot) {
    if (!snapshot.hasTransactions) return;
    for (const wallet::LiteSendEvent& event : lite_send_watch_.observe(snapshot.transactions)) {
        const std::string coins = util::formatMottis(static_cast<int64_t>(event.mottis));
        // Long enough to be read; the notification history keeps it after.
        constexpr float duration = 10.0f;
        if (event.kind == wallet::LiteSendEvent::Kind::Expired) {
            wallet::LiteLogBuffer::instance().append("Send expired unmined: " + event.txid);
            ui::Notifications::instance().warning(formatText(tr("send_expired_alert"), coins, event.txid), duration);
        } else if (event.kind == wallet::LiteSendEvent::Kind::Replaced) {
            wallet::LiteLogBuffer::instance().append("Send expired unmined, its inputs spent by " + event.replacedBy +
                                                     ": " + event.txid);
            ui::Notifications::instance().warning(
                formatText(tr("send_replaced_alert"), event.txid, event.replacedBy), duration);
        } else {
            wallet::LiteLogBuffer::instance().append("Send whose status was not known is mined: " + event.txid);
            ui::Notifications::instance().success(formatText(tr("send_unknown_mined_alert"), coins, event.txid),
                                                  duration);
        }
    }
}

namespace {

// Notes chat can pay from: unspent shielded notes, not spent by a pending transaction either,
// that can carry the fee.
bool chatUsable(const wallet::LiteNote& note) {
    return note.kind == wallet::LiteNoteKind::UnspentNote && !note.spent && !note.unconfirmedSpent &&
           note.value >= static_cast<std::uint64_t>(chat::kChatNoteMinimumMottis);
}

}  // namespace

int App::countChatUsableNotes(const wallet::LiteWalletSnapshot& snapshot) const {
    if (!snapshot.hasNotes) return 0;
    return static_cast<int>(std::count_if(snapshot.notes.begin(), snapshot.notes.end(), chatUsable));
}

int App::countChatReadyNotes(const wallet::LiteWalletSnapshot& snapshot) const {
    if (!snapshot.hasNotes || chat_chain_height_ <= 0) return 0;
    const int64_t minimum = chatNoteMinConfirmations();
    return static_cast<int>(std::count_if(snapshot.notes.begin(), snapshot.notes.end(), [&](const wallet::LiteNote& note) {
        return chatUsable(note) && !note.pending && note.createdInBlock &&
               chat_chain_height_ - *note.createdInBlock + 1 >= minimum;
    }));
}

void App::applyChatNoteBudget(const wallet::LiteWalletSnapshot& snapshot) {
    if (!lite_wallet_) return;
    if (snapshot.hasSync && snapshot.totalBlocks != 0) {
        chat_chain_height_ = static_cast<int64_t>(snapshot.totalBlocks);
    } else if (snapshot.hasInfo && snapshot.latestBlockHeight && *snapshot.latestBlockHeight > 0) {
        chat_chain_height_ = *snapshot.latestBlockHeight;
    }
    if (snapshot.hasNotes) {
        chat_budget_known_ = true;
        chat_usable_notes_ = countChatUsableNotes(snapshot);
        chat_verified_notes_ = countChatReadyNotes(snapshot);
    }
    if (snapshot.hasBalances) chat_spendable_mottis_ = static_cast<int64_t>(snapshot.verifiedShieldedBalance);
    applyChatSplitPendingRule();
}

void App::takeLiteBroadcastResult() {
    wallet::LiteBroadcastResult result;
    if (!lite_wallet_->pollBroadcastResult(result)) return;
    const bool failed = result.fate == SendFate::Failed;
    if (failed) {
        wallet::LiteLogBuffer::instance().append("Send/shield failed: " + result.error);
        offerRescanAfterRefusedSend(result.error);
    } else if (result.fate == SendFate::Unknown) {
        wallet::LiteLogBuffer::instance().append("Send/shield status not known (" + result.txid + "): " + result.error);
        lite_send_watch_.follow(result.txid);
    }
    lite_send_error_ = failed ? result.error : std::string();
    const SendOutcome outcome = wallet::liteSendOutcome(result);
    const ChatInFlight sent = std::exchange(chat_in_flight_, ChatInFlight{});
    if (sent.kind == ChatSendKind::Message || sent.kind == ChatSendKind::ContactRequest) {
        // Chat reads the library's own words (a shortfall waits for funds to confirm).
        onChatBroadcastResult(sent, SendOutcome{outcome.fate, result.txid, result.error});
        return;
    }
    if (sent.kind == ChatSendKind::NoteSplit) {
        // The mark stays a minute so the pump does not retry every frame.
        if (failed) chat_split_failed_at_ = ImGui::GetTime();
        return;
    }
    // The keys were sealed again since the last picture (the library relocks them at every
    // save): the send page's own prompt asks for the passphrase, the user stays where they are.
    if (failed && wallet::classifyLiteSendError(result.error).kind == wallet::LiteSendRefusal::Locked) {
        state_.locked = true;
        lite_unlock_requested_ = true;
    }
    if (lite_send_callback_) {
        auto callback = std::move(lite_send_callback_);
        lite_send_callback_ = nullptr;
        callback(outcome);
    }
}

// An encrypted wallet that starts locked asks for its passphrase once per run. The question is
// put to the first state the open wallet reports: a wallet the user encrypts later was plain
// then, and its encryption locking it is no reason to ask.
void App::raiseUnlockPromptOnce() {
    if (unlock_prompt_checked_ || !lite_wallet_->walletOpen() || !state_.encryptionKnown) return;
    unlock_prompt_checked_ = true;
    if (state_.encrypted && state_.locked) lite_unlock_requested_ = true;
}

}  // namespace zentara
