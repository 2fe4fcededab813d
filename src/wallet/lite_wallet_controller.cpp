/*
 * Runs a wallet through a library bridge while keeping slow library calls off the calling thread.
 * The usual path is a begin or start method that marks a slot busy and launches a worker, the
 * worker publishing its result under the slot's mutex, and a poll method that later takes that
 * result once. Workers capture shared pointers to the bridge, flags, slots and event queue and not
 * the controller, so they can be detached and finish after it is gone. Two loops refresh snapshots
 * and watch the server from startWorker() until stopRefreshWorker(), and idle until markOpen() has
 * been called. What saves did to the wallet's files goes through one shared queue that the caller
 * drains.
 */
#include "wallet/lite_wallet_controller.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "wallet/lite_log_buffer.h"
#include "wallet/lite_secret_text.h"
#include "wallet/lite_worker_thread.h"

namespace zentara::wallet {

namespace {

void liteLog(const std::string& message) { LiteLogBuffer::instance().append(message); }

std::string lowerWord(const std::string& command) {
    std::string word;
    // The cast to unsigned char matters: std::tolower is undefined for a negative char, which a
    // byte above 127 is where char is signed.
    for (char c : command) word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return word;
}

// Commands whose argument is a passphrase or a key: the console keeps only their word.
bool takesSecretArgument(const std::string& command) {
    // Comparing the lowered word means "Import abc" is hidden just as "import abc" is.
    const std::string word = lowerWord(command);
    return word == "encrypt" || word == "decrypt" || word == "unlock" || word == "seed" || word == "import" ||
           word == "timport";
}

// The library saves within `new`, `import` and `timport`: the save after them also brings what
// that save did to the files.
bool savesAfterCommand(const std::string& command) {
    return command == "send" || command == "shield" || command == "import" || command == "timport" ||
           command == "new";
}

// Commands whose reply says what their own saves did to the files.
bool tellsItsSaves(const std::string& command) {
    const std::string word = lowerWord(command);
    return word == "save" || word == "rescan" || word == "unlock";
}

// A reply the library gave as its refusal: a send or shield that was not sent (failed, or its
// status not known), an {"error": ...} or {"result": "error"} object, or a text of usage.
bool refusedByLibrary(const std::string& command, const LiteBridgeResult& reply) {
    if (!reply.ok) return true;
    // Send and shield are judged by the broadcast evaluator alone, so a status that is not known
    // also counts as refused here; the JSON checks below serve the other commands.
    if (command == "send" || command == "shield") return !evaluateLiteBroadcastReply(reply).sent();
    // With exceptions turned off, text that is not JSON parses to a discarded value. That is not
    // an object, so for these commands a plain-text reply counts as accepted.
    const auto doc = nlohmann::json::parse(reply.output, nullptr, false, false);
    if (!doc.is_object()) return false;
    // The mere presence of the key decides, whatever its value.
    if (doc.contains("error")) return true;
    const auto result = doc.find("result");
    return result != doc.end() && result->is_string() && result->get<std::string>() == "error";
}

// The library keeps an encryption change in memory only; the console's change must reach the
// file before it is reported done, however the word is spelled (the library takes any case).
bool changesEncryption(const std::string& command) {
    const std::string word = lowerWord(command);
    return word == "encrypt" || word == "decrypt";
}

// A background `sync` or `rescan` worked only when it answered {"result": "success", ...}; one
// whose server named a tip it did not deliver ({"result": "incomplete", "latest_block": scanned,
// "server_tip": named}) is no success.
bool syncSucceeded(const LiteBridgeResult& reply, std::string& error) {
    // On failure the reason is left in error for the log and the server watch; on success error is
    // not touched.
    if (!reply.ok) {
        error = reply.error;
        return false;
    }
    const auto doc = nlohmann::json::parse(reply.output, nullptr, false, false);
    if (doc.is_object()) {
        const auto result = doc.find("result");
        if (result != doc.end() && result->is_string() && result->get<std::string>() == "success") return true;
        const auto scanned = doc.find("latest_block");
        const auto named = doc.find("server_tip");
        const bool incomplete =
            result != doc.end() && result->is_string() && result->get<std::string>() == "incomplete";
        // This comes before the "error" lookup so that an incomplete scan is told with both
        // heights. With latest_block 100 and server_tip 120 the text is built from (120, 100), the
        // named tip first. If either height is absent or not an unsigned number, the reply falls
        // through to the general cases.
        if (incomplete && scanned != doc.end() && scanned->is_number_unsigned() && named != doc.end() &&
            named->is_number_unsigned()) {
            error = liteUndeliveredTipText(named->get<std::uint64_t>(), scanned->get<std::uint64_t>());
            return false;
        }
        if (const auto e = doc.find("error"); e != doc.end()) {
            // An error that is not a string, such as a nested object, is kept as its JSON text,
            // since get<std::string>() would throw on it.
            error = e->is_string() ? e->get<std::string>() : e->dump();
            return false;
        }
    }
    // A reply of no known shape becomes the error as it stands. An empty reply leaves an empty
    // error, which runSyncThread replaces with its own words in the log.
    error = reply.output;
    return false;
}

// Body of the sync and rescan workers: one library call, then a save, then the finished flag. It
// works on shared pointers and string literals alone, so it may outlive the controller that
// started it. Without a bridge it does nothing but set the flag.
void runSyncThread(std::shared_ptr<LiteClientBridge> bridge, std::shared_ptr<std::atomic<bool>> finished,
                   std::shared_ptr<LiteServerWatch> watch, const char* command, const char* arguments,
                   const char* failedLine, const char* saveFailedLine,
                   std::function<void(const LiteSaveEvents&)> tell) {
    if (bridge) {
        std::string error;
        const LiteBridgeResult reply = bridge->execute(command, arguments);
        if (!syncSucceeded(reply, error)) {
            liteLog(std::string(failedLine) + (error.empty() ? "no answer from the library" : error));
            // Each run ends in one note to the watch, a failure here or an answer below, so the
            // server's health follows the outcome of the scan as well as the polls.
            watch->noteFailure(error, LiteServerWatch::Clock::now());
        } else {
            watch->noteAnswer(LiteServerWatch::Clock::now());
        }
        // A rescan saves as it ends.
        if (reply.ok) tell(parseLiteWalletFileEvents(reply.output));
        // The save is made after a failed scan too, so blocks scanned before the failure need not
        // be scanned again.
        const LiteOperationResult saved = runLiteSave(*bridge);
        if (!saved.ok) liteLog(saveFailedLine);
        tell(saved.walletFiles);
    }
    // Set last, after the save. startRescan() and shutdown() read it as "neither the scan nor its
    // save is still running", and setting it earlier would let another save or rescan start beside
    // this one.
    finished->store(true);
}

// Hands a worker's result to the polling side. The value is stored before busy is cleared, so a
// caller that sees busy false finds the result already in the slot; the other order would let a
// new job empty the slot and then receive the old job's value.
template <typename T>
void publish(const std::shared_ptr<std::mutex>& mutex, const std::shared_ptr<std::optional<T>>& slot, T value,
             const std::shared_ptr<std::atomic<bool>>& busy) {
    {
        std::lock_guard lock(*mutex);
        *slot = std::move(value);
    }
    busy->store(false);
}

// Moves the result out and empties the slot, so a result is delivered once. When nothing waits it
// returns false and leaves out as it was.
template <typename T>
bool take(const std::shared_ptr<std::mutex>& mutex, const std::shared_ptr<std::optional<T>>& slot, T& out) {
    std::lock_guard lock(*mutex);
    if (!slot->has_value()) return false;
    out = std::move(**slot);
    slot->reset();
    return true;
}

// Drops a result nobody polled, so that the next poll cannot return it as the answer to a newer
// job.
template <typename T>
void emptySlot(const std::shared_ptr<std::mutex>& mutex, const std::shared_ptr<std::optional<T>>& slot) {
    std::lock_guard lock(*mutex);
    slot->reset();
}

// The callers here join after they have taken a result or seen busy false, when the thread has
// only its last steps left, so the wait is short.
void joinIfJoinable(std::thread& thread) {
    if (thread.joinable()) thread.join();
}

// Assigning to or destroying a std::thread that is still joinable ends the program, so a thread
// that must not be waited for is let go first.
void detachIfJoinable(std::thread& thread) {
    if (thread.joinable()) thread.detach();
}

}  // namespace

// Splits at the first run of blanks and keeps the rest unparsed. "  send  a b " gives the command
// "send" and the arguments "a b ", with inner and trailing blanks kept.
std::optional<LiteConsoleLine> splitLiteConsoleLine(const std::string& line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0;
    while (begin < line.size() && blank(line[begin])) ++begin;
    // An empty line, or one of spaces and tabs alone, holds no command.
    if (begin == line.size()) return std::nullopt;
    std::size_t end = begin;
    while (end < line.size() && !blank(line[end])) ++end;
    LiteConsoleLine split;
    split.command = line.substr(begin, end - begin);
    std::size_t args = end;
    while (args < line.size() && blank(line[args])) ++args;
    // With nothing after the command, arguments keeps its default value.
    if (args < line.size()) split.arguments = line.substr(args);
    return split;
}

// The context owns a share of the bridge while the two services get a raw pointer to it. The
// pointer is read from the member, because bridgeIn has been moved from by then, so the member
// must be declared ahead of the services. The refresh threads hold the context, which keeps the
// bridge alive for as long as they use it.
LiteRefreshContext::LiteRefreshContext(std::shared_ptr<LiteClientBridge> bridgeIn,
                                       const LiteBuildCapabilities& capabilities, const LiteConnectionConfig& config,
                                       bool bridgeCallsEnabled, std::shared_ptr<std::atomic<bool>> syncFinishedIn,
                                       std::shared_ptr<LiteServerWatch> watchIn)
    : bridge(std::move(bridgeIn)),
      syncService(capabilities, config, bridge.get(), bridgeCallsEnabled),
      refreshService(capabilities, config, bridge.get(), bridgeCallsEnabled),
      syncFinished(std::move(syncFinishedIn)),
      watch(std::move(watchIn)) {}

std::unique_ptr<LiteWalletController> LiteWalletController::create(const LiteBuildCapabilities& capabilities,
                                                                   LiteConnectionConfig config,
                                                                   const LiteAvailability& availability) {
    LiteClientBridge bridge;
    // The entries are bound while the bridge is still a local object; it is then moved into the
    // shared pointer that the controller and its workers hold.
    bridge.bindBuiltinEntries();
    return std::make_unique<LiteWalletController>(std::make_shared<LiteClientBridge>(std::move(bridge)), config,
                                                  capabilities, true, !availability.allowed, availability.message);
}

// The flags, mutexes and result slots are made on the heap and shared because detached workers
// write to them after the controller may have been destroyed. sync_finished_ starts false, so a
// rescan is refused until a first sync has ended.
LiteWalletController::LiteWalletController(std::shared_ptr<LiteClientBridge> bridge, const LiteConnectionConfig& config,
                                           const LiteBuildCapabilities& capabilities, bool bridgeCallsEnabled,
                                           bool rolloutDisabled, std::string availabilityMessage)
    : bridge_(std::move(bridge)),
      chain_name_(config.chainName),
      config_(config),
      capabilities_(capabilities),
      bridge_calls_enabled_(bridgeCallsEnabled),
      rollout_disabled_(rolloutDisabled),
      availability_message_(std::move(availabilityMessage)),
      lifecycle_(capabilities_, config_, bridge_.get(),
                 {bridge_calls_enabled_, rollout_disabled_, availability_message_}),
      sync_finished_(std::make_shared<std::atomic<bool>>(false)),
      broadcast_busy_(std::make_shared<std::atomic<bool>>(false)),
      broadcast_mutex_(std::make_shared<std::mutex>()),
      broadcast_result_(std::make_shared<std::optional<LiteBroadcastResult>>()),
      console_busy_(std::make_shared<std::atomic<bool>>(false)),
      console_mutex_(std::make_shared<std::mutex>()),
      console_result_(std::make_shared<std::optional<LiteConsoleResult>>()),
      open_busy_(std::make_shared<std::atomic<bool>>(false)),
      open_mutex_(std::make_shared<std::mutex>()),
      open_outcome_(std::make_shared<std::optional<OpenOutcome>>()),
      request_busy_(std::make_shared<std::atomic<bool>>(false)),
      request_mutex_(std::make_shared<std::mutex>()),
      request_result_(std::make_shared<std::optional<LiteWalletLifecycleResult>>()),
      watch_(std::make_shared<LiteServerWatch>(config.serverSilenceThreshold)),
      refresh_(std::make_shared<LiteRefreshContext>(bridge_, capabilities_, config_, bridge_calls_enabled_,
                                                    sync_finished_, watch_)) {
    status_ = lifecycle_.availabilityStatus();
}

// shutdown() may have run already. A second run starts no second save, and it detaches only
// threads that are still joinable.
LiteWalletController::~LiteWalletController() { shutdown(); }

// Ends both loops without waiting for them. A loop in the middle of a library call finishes that
// call and then sees the cleared flag.
void LiteWalletController::stopRefreshWorker() {
    if (refresh_->running.exchange(false)) {
        {
            // The empty lock closes a gap: a loop that has just tested the flag, but does not wait
            // yet, holds this mutex. Without the lock the notification could fall between the test
            // and the wait, and the loop would sleep out its full period.
            std::lock_guard lock(refresh_->waitMutex);
        }
        refresh_->waitCv.notify_all();
    }
    detachIfJoinable(worker_thread_);
    detachIfJoinable(watch_thread_);
}

void LiteWalletController::shutdown() {
    // Nothing here waits for library work: a refresh cycle or a save against a server that
    // does not answer can take minutes, and this runs on the UI thread. The threads keep
    // what they use alive and the library shuts down after the last of them.
    stopRefreshWorker();
    // A last save is started only when nothing else covers it or is in its way: no earlier
    // shutdown, no save from beginShutdownSave(), a wallet that is open, no sync running
    // (runSyncThread saves when it ends) and no broadcast in progress.
    if (!shut_down_ && !shutdown_save_.valid() && wallet_open_.load() && sync_finished_->load() &&
        !broadcast_busy_->load() && bridge_) {
        startLiteWorker([bridge = bridge_, tell = fileEventSink(wallet_file_events_)] {
            tell(runLiteSave(*bridge).walletFiles);
        }).detach();
    }
    // From here on startWorker() and noteSendForm() do nothing, so neither the loops nor the
    // prover can be started again behind the shutdown.
    shut_down_ = true;
    takeProverStep(prover_warmth_.close());
    detachIfJoinable(sync_thread_);
    detachIfJoinable(broadcast_thread_);
    detachIfJoinable(console_thread_);
    detachIfJoinable(open_thread_);
    detachIfJoinable(request_thread_);
    detachIfJoinable(unlock_slot_.thread);
    detachIfJoinable(lock_slot_.thread);
    detachIfJoinable(seed_slot_.thread);
    detachIfJoinable(check_slot_.thread);
    detachIfJoinable(key_slot_.thread);
    detachIfJoinable(passphrase_slot_.thread);
    detachIfJoinable(import_slot_.thread);
    wipeWaitingSeed();
    wipeWaitingKeys();
    clearPendingSecret();
}

// Starts the final save on its own thread; waitShutdownSave() then tells how it went. A repeated
// call starts nothing new and returns true, and false means no wallet was ready to be saved.
bool LiteWalletController::beginShutdownSave() {
    if (shutdown_save_.valid()) return true;
    if (!walletReady()) return false;
    // A refresh cycle syncs first: stopped now, it cannot start another one ahead of the save.
    stopRefreshWorker();
    auto promise = std::make_shared<std::promise<LiteOperationResult>>();
    shutdown_save_ = promise->get_future().share();
    liteLog("Saving the wallet before the program ends");
    startLiteWorker([bridge = bridge_, promise, tell = fileEventSink(wallet_file_events_)] {
        LiteOperationResult result;
        try {
            result = runLiteSave(*bridge);
            tell(result.walletFiles);
        } catch (const std::exception& e) {
            // An exception from the save is turned into a failed result, so the promise below
            // still gets its value and the waiting side learns the reason.
            result.error = e.what();
        }
        liteLog(result.ok ? "Wallet saved before the program ends" : "Saving the wallet failed: " + result.error);
        // The promise is fulfilled after the log line and the file events, so whoever sees the
        // save as done finds both in place.
        promise->set_value(std::move(result));
    }).detach();
    return true;
}

// Waits at most limit, so a limit of zero is a plain poll. It can be called again and again,
// because a shared future keeps its value. The error text is written only for Failed, and only
// when a pointer was given.
LiteWalletController::ShutdownSave LiteWalletController::waitShutdownSave(std::chrono::milliseconds limit,
                                                                          std::string* error) const {
    if (!shutdown_save_.valid()) return ShutdownSave::NotBegun;
    if (shutdown_save_.wait_for(limit) != std::future_status::ready) return ShutdownSave::StillRunning;
    const LiteOperationResult& result = shutdown_save_.get();
    if (!result.ok && error) *error = result.error;
    return result.ok ? ShutdownSave::Saved : ShutdownSave::Failed;
}

// Logs each kind of event and then queues the whole set for takeWalletFileEvents(). Empty events
// add nothing to the queue.
void LiteWalletController::noteWalletFileEvents(const std::optional<LiteWalletFileEvents>& events) {
    if (!events) return;
    if (!events->restoredFrom.empty()) liteLog("Wallet restored from its backup " + events->restoredFrom);
    if (events->rebuilding) liteLog("Wallet rebuilt from its keys; its history is scanned again");
    for (const auto& kept : events->kept) liteLog("Wallet file kept aside as " + kept);
    for (const auto& copy : events->plainCopies) liteLog("Copy that may hold the seed in the clear: " + copy);
    for (const auto& name : events->notOwn) liteLog("Not the wallet's own file, the name removed: " + name);
    for (const auto& moved : events->movedAside) liteLog("Folder moved aside from the wallet's name: " + moved);
    // The lock is taken after the logging, so workers that queue their own events are not held up
    // by it.
    std::lock_guard lock(wallet_file_events_->mutex);
    wallet_file_events_->events.push_back(*events);
}

// Takes the queue and not the controller because workers call it, and they may still run when the
// controller is gone.
void LiteWalletController::noteSaveEvents(FileEventQueue& queue, const LiteSaveEvents& events) {
    if (!events) return;
    if (!events->backupError.empty()) liteLog("The wallet's backup could not be written: " + events->backupError);
    for (const auto& moved : events->movedAside) liteLog("Moved aside from a temporary file's name: " + moved);
    for (const auto& name : events->notOwn) liteLog("Not the wallet's own file, the name removed: " + name);
    std::lock_guard lock(queue.mutex);
    queue.events.push_back(*events);
}

// The returned function owns a share of the queue, so a worker can report through it for as long
// as it runs.
std::function<void(const LiteSaveEvents&)> LiteWalletController::fileEventSink(std::shared_ptr<FileEventQueue> queue) {
    return [queue](const LiteSaveEvents& events) { noteSaveEvents(*queue, events); };
}

// Both controllers then share one queue, so events from workers the previous one left behind still
// reach this one's caller. Call it before this controller starts any work: workers capture the
// queue at their start, and one started earlier would go on reporting to the old queue.
void LiteWalletController::adoptWalletFileEvents(const LiteWalletController& previous) {
    wallet_file_events_ = previous.wallet_file_events_;
}

// Wraps the list in an event of its own, so copies found by an encryption reach the caller the
// same way as those found when a wallet opens.
void LiteWalletController::notePlainCopies(FileEventQueue& queue, const std::vector<std::string>& copies) {
    if (copies.empty()) return;
    for (const auto& copy : copies) liteLog("Copy that may hold the seed in the clear: " + copy);
    LiteWalletFileEvents events;
    events.plainCopies = copies;
    std::lock_guard lock(queue.mutex);
    queue.events.push_back(std::move(events));
}

// Gives one event a call, the oldest first; call it until it returns false to drain the queue.
bool LiteWalletController::takeWalletFileEvents(LiteWalletFileEvents& out) {
    std::lock_guard lock(wallet_file_events_->mutex);
    auto& events = wallet_file_events_->events;
    if (events.empty()) return false;
    out = std::move(events.front());
    events.erase(events.begin());
    return true;
}

// A seed nobody took does not stay readable in memory.
void LiteWalletController::wipeWaitingSeed() {
    std::lock_guard lock(*seed_slot_.mutex);
    // The string is overwritten before the reset, since freeing its memory does not clear it.
    if (*seed_slot_.result) secureWipeString((*seed_slot_.result)->seed);
    seed_slot_.result->reset();
}

void LiteWalletController::wipeWaitingKeys() {
    std::lock_guard lock(*key_slot_.mutex);
    // For a key export the secret text is the command's output, so that is the part to overwrite.
    if (*key_slot_.result) secureWipeString((*key_slot_.result)->result.output);
    key_slot_.result->reset();
}

void LiteWalletController::setStatus(std::int32_t state, const std::string& message) {
    status_ = liteStatus(state, message);
}

bool LiteWalletController::walletExists() const { return bridge_ ? bridge_->walletExists(chain_name_) : false; }

void LiteWalletController::startSync() {
    // The exchange lets the first call through and turns later ones into no-ops, even once that
    // sync has ended; startRescan() is the way to scan again.
    if (sync_requested_.exchange(true)) return;
    sync_started_.store(true);
    liteLog("Background sync started");
    sync_thread_ = startLiteWorker(
        [bridge = bridge_, finished = sync_finished_, watch = watch_, sink = fileEventSink(wallet_file_events_)] {
            runSyncThread(bridge, finished, watch, "sync", "", "Background sync failed: ",
                          "save failed after sync — the next launch will re-scan from the checkpoint", sink);
        });
}

// Returns false while no wallet is open or a sync or rescan is still running, so two scans never
// share the finished flag.
bool LiteWalletController::startRescan(RescanFrom from) {
    if (!wallet_open_.load() || !sync_finished_->load()) return false;
    // Cleared before the thread starts, so a second call made at once is refused and shutdown()
    // does not take the wallet for idle.
    sync_finished_->store(false);
    sync_started_.store(true);
    const bool activation = from == RescanFrom::Activation;
    liteLog(activation ? "Block re-download from the Sapling activation height (rescan without a tree state) started"
                       : "Block re-download (rescan) started");
    // The earlier scan has already set its finished flag, so nothing of its work is lost by
    // letting the thread go.
    detachIfJoinable(sync_thread_);
    // The library starts at the activation height for any height at or below it.
    sync_thread_ = startLiteWorker([bridge = bridge_, finished = sync_finished_, watch = watch_, activation,
                                    sink = fileEventSink(wallet_file_events_)] {
        runSyncThread(bridge, finished, watch, "rescan", activation ? "0" : "", "Rescan failed: ",
                      "save failed after rescan — the next launch will re-scan from the checkpoint", sink);
    });
    return true;
}

void LiteWalletController::startWorker() {
    // The exchange makes a second call harmless: the pair of loops is started once until
    // stopRefreshWorker() clears the flag.
    if (shut_down_ || refresh_->running.exchange(true)) return;
    worker_thread_ = startLiteWorker([context = refresh_] {
        while (context->running.load()) {
            if (context->walletOpen.load()) {
                // A cycle that gives no snapshot leaves the previous one waiting. One that gives a
                // snapshot replaces it, so the reader gets the newest and not a backlog.
                if (auto snapshot = runLiteRefreshCycle(*context)) {
                    std::lock_guard lock(context->snapshotMutex);
                    context->latestSnapshot = std::move(snapshot);
                }
            }
            std::unique_lock lock(context->waitMutex);
            // Pauses two seconds between cycles. The predicate ends the pause at once when
            // stopRefreshWorker() clears the flag, and guards against spurious wake-ups.
            context->waitCv.wait_for(lock, std::chrono::seconds(2), [&] { return !context->running.load(); });
        }
    });
    // Beside the refresh, which can wait minutes on a silent server: the watch needs to see
    // the wallet's height move (or not) meanwhile.
    const auto period = std::clamp<std::chrono::milliseconds>(watch_->threshold() / 4, std::chrono::milliseconds(50),
                                                              std::chrono::milliseconds(1000));
    // The period is a quarter of the silence threshold, held between 50 ms and 1 s: a threshold of
    // 2 s polls every 500 ms, one of 20 s every second, and one of 100 ms every 50 ms instead of
    // 25.
    watch_thread_ = startLiteWorker([context = refresh_, period] {
        while (context->running.load()) {
            if (context->walletOpen.load()) runLiteWatchPoll(*context);
            std::unique_lock lock(context->waitMutex);
            context->waitCv.wait_for(lock, period, [&] { return !context->running.load(); });
        }
    });
}

// With no wallet open there is no silence to report, so the answer is Answering.
LiteServerHealth LiteWalletController::serverHealth() {
    if (!wallet_open_.load()) return LiteServerHealth::Answering;
    // While a broadcast holds the wallet, its height cannot show whether the server answers, so
    // the last known health is repeated until the broadcast ends.
    if (!broadcast_busy_->load()) last_health_ = watch_->health(LiteServerWatch::Clock::now());
    return last_health_;
}

// Shared by send and shield, so one of them at a time is in progress. True means that the job was
// started, not that anything was sent; the outcome comes from pollBroadcastResult().
bool LiteWalletController::startBroadcast(std::function<LiteBroadcastResult()> job) {
    bool idle = false;
    // Tests and claims the slot in one atomic step, so two callers cannot both find it free.
    if (!broadcast_busy_->compare_exchange_strong(idle, true)) return false;
    emptySlot(broadcast_mutex_, broadcast_result_);
    detachIfJoinable(broadcast_thread_);
    broadcast_thread_ = startLiteWorker([job = std::move(job), busy = broadcast_busy_, mutex = broadcast_mutex_,
                                     slot = broadcast_result_, watch = watch_,
                                     tell = fileEventSink(wallet_file_events_)] {
        LiteBroadcastResult result;
        try {
            result = job();
        } catch (const std::exception& e) {
            // A fault in the job may come after the broadcast: nothing says the send did not go.
            result = LiteBroadcastResult{SendFate::Unknown, {}, e.what(), std::nullopt};
        }
        // The events are moved out of the result and queued, so they are reported once, through
        // takeWalletFileEvents().
        tell(std::exchange(result.walletFiles, std::nullopt));
        // The send held the wallet and the server took it: the watch starts again from here.
        if (result.sent()) watch->noteAnswer(LiteServerWatch::Clock::now());
        // Publishing comes after the note to the watch because it clears busy, and serverHealth()
        // then reads the watch again. In the other order it could briefly report the silence of
        // the send itself.
        publish(mutex, slot, std::move(result), busy);
    });
    return true;
}

// Runs one typed line on a worker; pollConsoleResult() gives the outcome. False means it was not
// started: no bridge, a command still running, or a blank line.
bool LiteWalletController::runConsoleCommand(std::string line) {
    if (!bridge_ || console_busy_->load()) return false;
    auto split = splitLiteConsoleLine(line);
    if (!split) return false;
    // A passphrase or key on the line must not stay in the console's history.
    std::string shown = takesSecretArgument(split->command) ? split->command : line;
    secureWipeString(line);
    joinIfJoinable(console_thread_);
    emptySlot(console_mutex_, console_result_);
    console_busy_->store(true);
    console_thread_ = startLiteWorker([bridge = bridge_, split = std::move(*split), shown = std::move(shown),
                                   busy = console_busy_, mutex = console_mutex_, slot = console_result_,
                                   files = wallet_file_events_]() mutable {
        LiteConsoleResult result;
        result.command = std::move(shown);
        const LiteBridgeResult reply = bridge->execute(split.command, split.arguments);
        // The arguments may hold a passphrase or key, so they are overwritten as soon as the
        // library has answered.
        secureWipeString(split.arguments);
        result.ok = !refusedByLibrary(split.command, reply);
        result.output = reply.ok ? reply.output : (reply.error.empty() ? "command failed" : reply.error);
        if (reply.ok && (split.command == "send" || split.command == "shield")) {
            // A usage text names no transaction: it refused before anything was built.
            const LiteBroadcastResult broadcast = evaluateLiteBroadcastReply(reply);
            // Unknown with a transaction id stays Unknown, because that transaction may be on its
            // way; Unknown with an empty id becomes Failed.
            result.sendFate = broadcast.fate == SendFate::Unknown && broadcast.txid.empty() ? SendFate::Failed
                                                                                            : broadcast.fate;
            result.ok = *result.sendFate == SendFate::Sent;
        }
        // For these commands the file events come from the reply itself, so no further save is
        // needed to learn them.
        if (reply.ok && tellsItsSaves(split.command)) noteSaveEvents(*files, parseLiteWalletFileEvents(reply.output));
        // A save seals the keys again: a command the library refused changed nothing to save. A
        // send that may have gone is saved as a sent one is.
        if (!result.failed() && savesAfterCommand(split.command)) {
            noteSaveEvents(*files, saveLiteWalletAfterBroadcast(*bridge));
        }
        // The reply must also pass as a success: a refused encrypt or decrypt left nothing new to
        // write.
        if (changesEncryption(split.command) && evaluateLiteSimpleReply(reply).ok) {
            const LiteOperationResult saved = runLiteSave(*bridge);
            noteSaveEvents(*files, saved.walletFiles);
            if (!saved.ok) {
                // A change that did not reach the file must not look done, so the result turns to
                // failed although the library accepted the command. The library's own text is kept
                // and the reason added below it.
                result.ok = false;
                result.output += "\nThe change is in memory only: saving the wallet file failed" +
                                 (saved.error.empty() ? std::string() : ": " + saved.error);
                liteLog("Console " + lowerWord(split.command) + ": saving the wallet file failed");
            } else if (lowerWord(split.command) == "encrypt") {
                // Noted only once the encrypted wallet has been saved.
                notePlainCopies(*files, parseLitePlainCopies(reply.output));
            }
        }
        publish(mutex, slot, std::move(result), busy);
    });
    return true;
}

// Does not join: startBroadcast() and shutdown() detach this thread, so polling never waits for
// it.
bool LiteWalletController::pollBroadcastResult(LiteBroadcastResult& out) {
    return take(broadcast_mutex_, broadcast_result_, out);
}

bool LiteWalletController::pollConsoleResult(LiteConsoleResult& out) {
    if (!take(console_mutex_, console_result_, out)) return false;
    // The join lets the worker finish clearing busy, so a command entered right after this poll is
    // not refused.
    joinIfJoinable(console_thread_);
    return true;
}

// Gives the newest snapshot once, or false if no cycle has produced one since the last call. The
// two locks are taken one after the other and never together, so their order cannot cause a
// deadlock.
bool LiteWalletController::takeWalletSnapshot(LiteWalletSnapshot& out) {
    {
        std::lock_guard lock(refresh_->snapshotMutex);
        if (!refresh_->latestSnapshot) return false;
        out = std::move(*refresh_->latestSnapshot);
        refresh_->latestSnapshot.reset();
    }
    std::lock_guard lock(sent_payments_->mutex);
    // The payments are copied at this moment and not during the refresh cycle, so one sent after
    // the cycle ended is already in the snapshot. The list itself is kept for later snapshots.
    out.sentPayments = sent_payments_->list;
    return true;
}

void LiteWalletController::markOpen() {
    // The watch is reset before the flags are raised: the poll loop begins work as soon as it sees
    // walletOpen, and would otherwise measure silence from an old moment.
    watch_->reset(LiteServerWatch::Clock::now());
    wallet_open_.store(true);
    // The loops read this copy of the flag in the shared context, since they may outlive the
    // controller's own wallet_open_.
    refresh_->walletOpen.store(true);
}

void LiteWalletController::noteSendForm(bool shown, std::chrono::steady_clock::time_point now) {
    // After shutdown the prover has had its closing step; an update arriving late must not prepare
    // it again.
    if (shut_down_) return;
    takeProverStep(prover_warmth_.update(shown, walletReady(), now));
}

void LiteWalletController::takeProverStep(LiteProverWarmth::Step step) {
    // Either hook may be unset, and calling an empty std::function would throw.
    if (step == LiteProverWarmth::Step::Prepare && prover_hooks_.prepare) prover_hooks_.prepare();
    if (step == LiteProverWarmth::Step::LetGo && prover_hooks_.letGo) prover_hooks_.letGo();
}

// Adds one entry per recipient under the same txid, then trims from the front so the newest
// kSentPaymentsKept entries remain. With two entries over the cap, the two oldest are dropped.
void LiteWalletController::SentPayments::record(const std::string& txid, const std::vector<LiteSendRecipient>& paid) {
    std::lock_guard lock(mutex);
    for (const LiteSendRecipient& r : paid) list.push_back({txid, r.address, r.amount});
    if (list.size() > kSentPaymentsKept) {
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kSentPaymentsKept));
    }
}

bool LiteWalletController::sendTransaction(const LiteSendRequest& request) {
    if (!walletReady()) return false;
    return startBroadcast([bridge = bridge_, recipients = request.recipients, from = request.from,
                           sent = sent_payments_] {
        LiteBroadcastResult result = runLiteSend(*bridge, recipients, from);
        // A send of unknown fate is recorded as well when it has a txid, because it may have gone
        // out; a failed one is not.
        if (result.fate != SendFate::Failed && !result.txid.empty()) sent->record(result.txid, recipients);
        return result;
    });
}

bool LiteWalletController::shieldTransparent(const std::string& to, std::uint64_t moving) {
    if (!walletReady()) return false;
    return startBroadcast([bridge = bridge_, to, moving, sent = sent_payments_] {
        LiteBroadcastResult result = runLiteShield(*bridge, to);
        // A shield has no recipient list, so one entry is built from the target address and the
        // amount the caller gave. An amount of zero records nothing.
        if (result.fate != SendFate::Failed && !result.txid.empty() && moving > 0) {
            sent->record(result.txid, {{to, moving, ""}});
        }
        return result;
    });
}

// Runs the library call on the caller's thread, unlike the begin methods, so it returns only when
// the library has answered.
LiteCommandResult LiteWalletController::newAddress(bool shielded) {
    if (!walletReady()) return {false, {}, "no wallet is open"};
    LiteCommandResult result = runLiteNewAddress(*bridge_, shielded);
    // Moves the events out of the result into the shared queue, so the caller does not get them a
    // second time with the result.
    noteSaveEvents(*wallet_file_events_, std::exchange(result.walletFiles, std::nullopt));
    return result;
}

LiteImportResult LiteWalletController::importKey(std::string& key) {
    if (!walletReady()) {
        // The key is overwritten even when nothing is done with it, so a refusal does not leave it
        // in the caller's string.
        secureWipeString(key);
        return {false, {}, "no wallet is open"};
    }
    LiteImportResult result = runLiteImportKey(*bridge_, key);
    noteSaveEvents(*wallet_file_events_, std::exchange(result.walletFiles, std::nullopt));
    return result;
}

LiteCommandResult LiteWalletController::exportKeys(const std::string& argument) {
    if (!walletReady()) return {false, {}, "no wallet is open"};
    return runLiteExportKeys(*bridge_, argument);
}

LiteSeedExport LiteWalletController::exportSeed() {
    if (!walletReady()) return {false, {}, 0, "no wallet is open"};
    return runLiteExportSeed(*bridge_);
}

LiteEncryptionStatus LiteWalletController::queryEncryptionStatus() {
    if (!walletReady()) return {false, false, false, "no wallet is open"};
    return runLiteEncryptionStatus(*bridge_);
}

LiteOperationResult LiteWalletController::encryptWallet(std::string& passphrase) {
    if (!walletReady()) {
        secureWipeString(passphrase);
        return {false, "no wallet is open"};
    }
    // The last argument picks the direction: false encrypts here, true decrypts in
    // decryptWallet().
    LiteOperationResult result = runLiteEncrypt(*bridge_, passphrase, false);
    notePlainCopies(*wallet_file_events_, result.plainCopies);
    noteSaveEvents(*wallet_file_events_, std::exchange(result.walletFiles, std::nullopt));
    return result;
}

LiteOperationResult LiteWalletController::decryptWallet(std::string& passphrase) {
    if (!walletReady()) {
        secureWipeString(passphrase);
        return {false, "no wallet is open"};
    }
    LiteOperationResult result = runLiteEncrypt(*bridge_, passphrase, true);
    noteSaveEvents(*wallet_file_events_, std::exchange(result.walletFiles, std::nullopt));
    return result;
}

// Gives a bare yes or no, so a refusal because the wallet is open already looks like a wrong
// passphrase; beginUnlockAsync() with pollUnlockOutcome() tells the two apart.
bool LiteWalletController::unlockWallet(std::string& passphrase) {
    if (!walletReady()) {
        secureWipeString(passphrase);
        return false;
    }
    LiteSaveEvents saved;
    const bool unlocked = runLiteUnlock(*bridge_, passphrase, &saved);
    noteSaveEvents(*wallet_file_events_, saved);
    return unlocked;
}

// A refused unlock asks the encryption status: an open wallet refuses to be unlocked again.
LiteUnlockOutcome LiteWalletController::unlockReadingStatus(const LiteClientBridge& bridge, std::string& passphrase,
                                                            FileEventQueue& files) {
    LiteUnlockOutcome outcome;
    LiteSaveEvents saved;
    outcome.unlocked = runLiteUnlock(bridge, passphrase, &saved);
    noteSaveEvents(files, saved);
    if (!outcome.unlocked) {
        const LiteEncryptionStatus status = runLiteEncryptionStatus(bridge);
        // Encrypted and not locked means the passphrase was not needed. A wallet without
        // encryption, or a status that could not be read, leaves openAlready false.
        outcome.openAlready = status.ok && status.encrypted && !status.locked;
    }
    return outcome;
}

// Common start for jobs that need a passphrase or key. The caller's string is overwritten whether
// the job starts or not, so a caller that wants to retry must ask for the secret again. False
// means no wallet ready, an empty secret, or a job still running in this slot. Testing busy and
// setting it are separate steps, so callers are expected on one thread.
template <typename T, typename Job>
bool LiteWalletController::beginSecretJob(Slot<T>& slot, std::string& secret, Job job) {
    if (!walletReady() || secret.empty() || slot.busy->load()) {
        secureWipeString(secret);
        return false;
    }
    joinIfJoinable(slot.thread);
    emptySlot(slot.mutex, slot.result);
    // Set before the thread starts; set afterwards, it could overwrite the false that a quick job
    // had already stored and leave the slot busy for good.
    slot.busy->store(true);
    std::string copy = secret;
    secureWipeString(secret);
    slot.thread = startLiteWorker([job = std::move(job), copy = std::move(copy), busy = slot.busy, mutex = slot.mutex,
                               result = slot.result]() mutable {
        T value = job(copy);
        // Jobs get the secret by reference and may change or overwrite it; this wipe covers those
        // that do not.
        secureWipeString(copy);
        publish(mutex, result, std::move(value), busy);
    });
    return true;
}

bool LiteWalletController::beginUnlockAsync(std::string& passphrase) {
    return beginSecretJob(unlock_slot_, passphrase,
                          [bridge = bridge_, afterLock = lock_done_, files = wallet_file_events_](std::string& secret) {
                              // Waits for a lock begun before this call, so that lock followed by
                              // unlock ends with the wallet open. The future was captured when the
                              // unlock was asked for, so a later lock is not waited for; it is not
                              // valid if no lock was ever begun.
                              if (afterLock.valid()) afterLock.wait();
                              return unlockReadingStatus(*bridge, secret, *files);
                          });
}

bool LiteWalletController::pollUnlockOutcome(LiteUnlockOutcome& out) {
    if (!take(unlock_slot_.mutex, unlock_slot_.result, out)) return false;
    joinIfJoinable(unlock_slot_.thread);
    return true;
}

// Reads the same slot as pollUnlockOutcome(), so whichever is called first takes the result. The
// openAlready detail is dropped here.
bool LiteWalletController::pollUnlockResult(bool& unlocked) {
    LiteUnlockOutcome outcome;
    if (!pollUnlockOutcome(outcome)) return false;
    unlocked = outcome.unlocked;
    return true;
}

// Locks on a worker and leaves in lock_done_ a future that later unlocks and passphrase actions
// wait on, which keeps them in the order they were asked for.
bool LiteWalletController::beginLockAsync() {
    if (!walletReady() || lock_slot_.busy->load()) return false;
    joinIfJoinable(lock_slot_.thread);
    emptySlot(lock_slot_.mutex, lock_slot_.result);
    lock_slot_.busy->store(true);
    auto done = std::make_shared<std::promise<void>>();
    // Replaced before the thread starts, so an unlock begun straight after this call waits for
    // this lock and not an earlier one.
    lock_done_ = done->get_future().share();
    lock_slot_.thread = startLiteWorker([bridge = bridge_, done, busy = lock_slot_.busy, mutex = lock_slot_.mutex,
                                     slot = lock_slot_.result] {
        bool locked = runLiteLock(*bridge);
        // A wallet that is locked already refuses the lock, and that is no failure.
        if (!locked) {
            const LiteEncryptionStatus status = runLiteEncryptionStatus(*bridge);
            locked = status.ok && status.encrypted && status.locked;
        }
        publish(mutex, slot, locked, busy);
        // Reached after the status check too, so a waiting unlock is released whether the lock
        // worked or was refused.
        done->set_value();
    });
    return true;
}

bool LiteWalletController::pollLockResult(bool& locked) {
    if (!take(lock_slot_.mutex, lock_slot_.result, locked)) return false;
    joinIfJoinable(lock_slot_.thread);
    return true;
}

bool LiteWalletController::beginSeedExportAsync() {
    if (!walletReady() || seed_slot_.busy->load()) return false;
    joinIfJoinable(seed_slot_.thread);
    // Used in place of emptySlot() because an earlier seed nobody took must be overwritten, not
    // just dropped.
    wipeWaitingSeed();
    seed_slot_.busy->store(true);
    seed_slot_.thread = startLiteWorker([bridge = bridge_, busy = seed_slot_.busy, mutex = seed_slot_.mutex,
                                     slot = seed_slot_.result] {
        publish(mutex, slot, runLiteExportSeed(*bridge), busy);
    });
    return true;
}

// Exports with what the user typed. If unseal is given, it turns the typed text into the
// passphrase in place, on the worker; without it the typed text is used as it is.
bool LiteWalletController::beginSeedExportAsync(std::string& secret, std::function<bool(std::string&)> unseal) {
    if (seed_slot_.busy->load()) {
        secureWipeString(secret);
        return false;
    }
    // Done before beginSecretJob(), whose emptySlot() resets the slot without overwriting the seed
    // in it.
    wipeWaitingSeed();
    return beginSecretJob(seed_slot_, secret, [bridge = bridge_, unseal = std::move(unseal)](std::string& typed) {
        // A refusal ends here without asking the library. It is marked wrongSecret so the caller
        // can treat it like a wrong passphrase.
        if (unseal && !unseal(typed)) {
            secureWipeString(typed);
            LiteSeedExport refused;
            refused.wrongSecret = true;
            refused.error = "PIN refused";
            return refused;
        }
        return runLiteExportSeed(*bridge, typed);
    });
}

// Moves the seed to the caller and empties the slot; from then on it is the caller's to overwrite.
bool LiteWalletController::pollSeedExport(LiteSeedExport& out) {
    if (!take(seed_slot_.mutex, seed_slot_.result, out)) return false;
    joinIfJoinable(seed_slot_.thread);
    return true;
}

bool LiteWalletController::beginPassphraseCheckAsync(std::string& passphrase) {
    return beginSecretJob(check_slot_, passphrase, [bridge = bridge_](std::string& secret) {
        // The passphrase is tested by a seed export that needs it. The seed is overwritten at once
        // and only the yes or no leaves the worker.
        LiteSeedExport opened = runLiteExportSeed(*bridge, secret);
        secureWipeString(opened.seed);
        return opened.ok;
    });
}

bool LiteWalletController::pollPassphraseCheck(bool& matches) {
    if (!take(check_slot_.mutex, check_slot_.result, matches)) return false;
    joinIfJoinable(check_slot_.thread);
    return true;
}

bool LiteWalletController::beginKeyExportAsync(const std::string& argument) {
    if (!walletReady() || key_slot_.busy->load()) return false;
    joinIfJoinable(key_slot_.thread);
    wipeWaitingKeys();
    key_slot_.busy->store(true);
    key_slot_.thread = startLiteWorker([bridge = bridge_, argument, busy = key_slot_.busy, mutex = key_slot_.mutex,
                                    slot = key_slot_.result] {
        // The argument travels with the result, so the polling side knows which export the keys
        // belong to.
        publish(mutex, slot, KeyExport{argument, runLiteExportKeys(*bridge, argument)}, busy);
    });
    return true;
}

bool LiteWalletController::pollKeyExport(std::string& argument, LiteCommandResult& out) {
    KeyExport done;
    if (!take(key_slot_.mutex, key_slot_.result, done)) return false;
    joinIfJoinable(key_slot_.thread);
    argument = std::move(done.argument);
    out = std::move(done.result);
    return true;
}

bool LiteWalletController::beginPassphraseActionAsync(PassphraseAction action, std::string& passphrase) {
    auto files = wallet_file_events_;
    return beginSecretJob(passphrase_slot_, passphrase,
                          [bridge = bridge_, action, afterLock = lock_done_, files](std::string& secret) {
                              if (afterLock.valid()) afterLock.wait();
                              PassphraseOutcome outcome{action, {}};
                              if (action == PassphraseAction::Unlock) {
                                  const LiteUnlockOutcome unlock = unlockReadingStatus(*bridge, secret, *files);
                                  // An unlock of a wallet that is already open counts as done,
                                  // since the wanted state is reached. A refused one leaves the
                                  // error text empty.
                                  outcome.result.ok = unlock.unlocked || unlock.openAlready;
                              } else {
                                  // Actions other than Unlock end here, and all but
                                  // RemoveEncryption encrypt.
                                  outcome.result =
                                      runLiteEncrypt(*bridge, secret, action == PassphraseAction::RemoveEncryption);
                                  notePlainCopies(*files, outcome.result.plainCopies);
                                  noteSaveEvents(*files, std::exchange(outcome.result.walletFiles, std::nullopt));
                              }
                              return outcome;
                          });
}

bool LiteWalletController::pollPassphraseAction(PassphraseAction& action, LiteOperationResult& out) {
    PassphraseOutcome done;
    if (!take(passphrase_slot_.mutex, passphrase_slot_.result, done)) return false;
    joinIfJoinable(passphrase_slot_.thread);
    // The action is handed back because all passphrase actions share one slot, and the caller
    // needs it to know what the result is about.
    action = done.action;
    out = std::move(done.result);
    return true;
}

bool LiteWalletController::beginImportKeyAsync(std::string& key) {
    return beginSecretJob(import_slot_, key, [bridge = bridge_, files = wallet_file_events_](std::string& secret) {
        LiteImportResult result = runLiteImportKey(*bridge, secret);
        // Queued before the result is published, so the events are already there when
        // pollImportKey() succeeds.
        noteSaveEvents(*files, std::exchange(result.walletFiles, std::nullopt));
        return result;
    });
}

bool LiteWalletController::pollImportKey(LiteImportResult& out) {
    if (!take(import_slot_.mutex, import_slot_.result, out)) return false;
    joinIfJoinable(import_slot_.thread);
    return true;
}

// The readiness test comes first so the bridge is not touched without a wallet. There is no status
// check as in beginLockAsync(), so a wallet that refuses because it is locked already gives false.
bool LiteWalletController::lockWallet() { return walletReady() && runLiteLock(*bridge_); }

}  // namespace zentara::wallet
