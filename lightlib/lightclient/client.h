#pragma once

// The light client: one wallet tied to one configuration, with the lock that keeps syncs,
// saves, sends and shields apart, the sync status and the shutdown flag of the client's mempool
// threads. The Sapling prover is the process's (lightwallet::sapling_prover).
//
// Lock order: `sync_lock` before the wallet's lock.

#include <atomic>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lightlib/grpcconnector/mempool.h"
#include "lightlib/lightclient/config.h"
#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/rwlock.h"

namespace grpcconnector {
class WorkerPool;
}

namespace lightclient {

struct AttemptState;
class OwnFile;
class RepeatedFaults;

using Json = nlohmann::ordered_json;

// What a send or a shield came to. Sent: the server took it. Failed: nothing left the wallet, or
// the server refused it; a new one may be sent. Unknown: it may have reached the server (no sure
// answer, or the server named another transaction); the wallet follows it until it is mined or
// expires, and sending again could pay twice.
enum class SendStatus { Sent, Failed, Unknown };

// The reply's word for it: "sent", "failed", "unknown".
const char* send_status_name(SendStatus status);

struct SendResult {
    SendStatus status = SendStatus::Failed;
    std::string txid;   // the wallet's own id (Sent, Unknown)
    std::string error;  // what went wrong (Failed), or what left it open (Unknown)
};

struct WalletStatus {
    bool is_syncing = false;
    std::uint64_t total_blocks = 0;
    std::uint64_t synced_blocks = 0;
};

// Where the last sync attempt's time went. Work that runs side by side on the pool is summed
// over its threads; the rest is the time of the one thread that did it.
struct SyncTimes {
    // The block downloads, from each request to its last block.
    std::chrono::nanoseconds download{0};
    // Decoding and trial-decrypting the blocks, summed over the pool's threads.
    std::chrono::nanoseconds trial_decryption{0};
    // The scan thread's batches: their commitment trees, the notes' witnesses and the rest
    // (chain checks, spends, notes and kept blocks into the wallet).
    std::chrono::nanoseconds tree{0};
    std::chrono::nanoseconds witnesses{0};
    std::chrono::nanoseconds wallet{0};
    // The scan thread waiting for prepared blocks.
    std::chrono::nanoseconds waiting{0};
    // The transparent addresses' transactions, then the full transactions of the blocks that
    // touched the wallet.
    std::chrono::nanoseconds transparent{0};
    std::chrono::nanoseconds transactions{0};
    std::uint64_t blocks = 0;
    std::uint64_t batches = 0;
    std::size_t threads = 0;
};

// The pauses between sync attempts are 2, 4, 8, 16 and 32 times `unit`.
struct RetryPause {
    std::chrono::milliseconds unit{1000};
};

// The light server's tree state at a wallet's starting height that failed a check: the wallet
// scans from `scans_from` (the Sapling activation height) instead, and the user hears why.
struct StartTreeRefused {
    std::uint64_t height = 0;
    std::uint64_t scans_from = 0;
    std::string why;
};

// What opening or creating a wallet did to the files it found, for the program to tell the user.
struct WalletFileEvents {
    // The backup the wallet came from, when the wallet file could not be used.
    std::optional<std::filesystem::path> restored_from;
    // Why the wallet file could not be used; empty when it was missing.
    std::string problem;
    // The same as a word the program says in the user's words: what the file held ("empty",
    // "not_a_wallet", "damaged", "newer_version"), or why it could not be read at all (a file
    // problem's reason, file_io.h: "os_error" with `problem_os_error`, "unsteady" ...).
    std::string problem_reason;
    int problem_os_error = 0;
    // The keys were kept and what the wallet knew of the chain is scanned again.
    bool rebuilding = false;
    // Files set aside under new names, never to be written again.
    std::vector<std::filesystem::path> kept;
    // Of an encrypted wallet: the files beside it that may still hold its seed in the clear.
    std::vector<std::filesystem::path> plain_copies;
    // The starting tree a new, restored or rebuilt wallet did not take from the server.
    std::optional<StartTreeRefused> start_tree;
    // The wallet's names at which something other than a file of its own stood (a link, a second
    // name of another file, a FIFO ...): never read, each lost the name.
    std::vector<std::filesystem::path> not_own;
    // Folders with content that stood at the wallet's names, moved there whole.
    std::vector<std::filesystem::path> moved_aside;

    bool empty() const {
        return !restored_from && !rebuilding && kept.empty() && plain_copies.empty() && !start_tree &&
               not_own.empty() && moved_aside.empty();
    }
};

// What saves did that the user must hear of: a backup that could not be written (the reason,
// when the last backup a save tried failed), one written again after a failure told before,
// folders moved aside from the names a save writes, and what else stood at those names in place
// of the wallet's own files and lost them.
struct SaveEvents {
    std::string backup_error;
    // Its reason as a word (file_io.h's), and the system's error number with "os_error".
    std::string backup_error_reason;
    int backup_os_error = 0;
    bool backup_written = false;
    std::vector<std::filesystem::path> kept;
    std::vector<std::filesystem::path> not_own;
    // A clear's starting tree not taken from the server (told with the saves, which a rescan
    // ends with).
    std::optional<StartTreeRefused> start_tree;
};

// The wallet behind the client's reader-writer lock.
class WalletCell {
public:
    explicit WalletCell(std::unique_ptr<lightwallet::LightWallet> wallet) : wallet_(std::move(wallet)) {}

    class Read {
    public:
        explicit Read(const WalletCell& cell) : lock_(cell.lock_), wallet_(cell.wallet_.get()) {}
        const lightwallet::LightWallet& operator*() const { return *wallet_; }
        const lightwallet::LightWallet* operator->() const { return wallet_; }
        // The wallet's own collections carry their locks; scans run under the shared lock.
        lightwallet::LightWallet& mut() const { return *wallet_; }

    private:
        std::shared_lock<lightwallet::RwLock> lock_;
        lightwallet::LightWallet* wallet_;
    };
    class Write {
    public:
        explicit Write(WalletCell& cell) : lock_(cell.lock_), wallet_(cell.wallet_.get()) {}
        lightwallet::LightWallet& operator*() const { return *wallet_; }
        lightwallet::LightWallet* operator->() const { return wallet_; }

    private:
        std::unique_lock<lightwallet::RwLock> lock_;
        lightwallet::LightWallet* wallet_;
    };

    Read read() const { return Read(*this); }
    Write write() { return Write(*this); }
    // Puts another wallet in the place of the one `held` writes to (which ends here, and
    // `held` is not used again).
    void replace(const Write& held, std::unique_ptr<lightwallet::LightWallet> wallet) {
        (void)held;
        wallet_ = std::move(wallet);
    }

private:
    mutable lightwallet::RwLock lock_;
    std::unique_ptr<lightwallet::LightWallet> wallet_;
};

class LightClient : public std::enable_shared_from_this<LightClient> {
public:
    using Created = std::variant<std::shared_ptr<LightClient>, std::string>;

    // A new wallet with a fresh seed, born the anchor offset below `latest_block` (the server's
    // tip); refuses an existing file.
    static Created create_new(const LightClientConfig& config, std::uint64_t latest_block);
    // A wallet restored from a phrase; refuses an existing file unless `overwrite`, in which
    // case the old file is moved aside first.
    static Created new_from_phrase(const std::string& phrase, const LightClientConfig& config,
                                   std::uint64_t birthday, std::uint64_t number, bool overwrite);
    // Both creating constructors set a backup they find aside first: a new wallet's saves would
    // replace it.
    //
    // The wallet file, when it reads and passes its integrity check. Otherwise its backup, when
    // that passes and lacks none of the file's keys; otherwise the one of the two whose keys are
    // sound, with what it knew of the chain dropped for a rescan (saved at once). A file that was
    // not used as it was is kept aside under a new name; `file_events` tells what happened.
    static Created read_from_disk(const LightClientConfig& config);
    // The wallet file of the chain that has one, opened while the server at `server` does not
    // answer: its state stays readable, and the first sync asks the server for the chain's
    // facts before anything else (`connect`).
    static Created read_from_disk_offline(const std::string& server, bool no_cert_verification);

    LightClient(const LightClientConfig& config, std::unique_ptr<lightwallet::LightWallet> wallet);
    ~LightClient();

    const LightClientConfig& config() const { return config_; }
    const WalletFileEvents& file_events() const { return file_events_; }
    // {"restored_from": path, "problem": text, "rebuilding": bool, "kept": [paths],
    // "plain_copies": [paths], "start_tree": {"height", "scans_from", "why"}, "not_own": [paths],
    // "moved_aside": [paths]}, the members that apply; null when there is nothing to tell.
    Json file_events_json() const;
    // The files in the wallet's folder, other than the wallet file itself, that are named after
    // it (its temporary file, its backup, the copies kept aside) and whose bytes do not show the
    // seed sealed: they may hold it in the clear. `after_next_save` leaves out the two files the
    // next save of an encrypted wallet writes sealed (the backup and the temporary file).
    std::vector<std::filesystem::path> plain_copies(bool after_next_save) const;
    WalletCell& wallet() { return *wallet_; }
    const WalletCell& wallet() const { return *wallet_; }

    // --- saving and logging ---
    // The wallet file becomes the backup only when it still holds what this client last read or
    // wrote; a file changed on disk meanwhile is set aside instead.
    std::optional<std::string> save();
    // {"backup_error": text, "backup_error_reason": word, "backup_os_error": number,
    // "backup_written": true, "moved_aside": [paths], "not_own": [paths], "start_tree": {...},
    // "folders_moved_aside": [paths]}, what the saves and clears since the
    // last call did that the user must hear of, with the folders moved aside from the log's name
    // meanwhile; null when nothing.
    Json take_save_events_json();
    // Seeds the wallet's blocks at `height` (initial_state.cpp): from the carried checkpoint with a
    // tree at or below it, else from the light server's tree state at that height once checked;
    // failing both, the wallet scans from the Sapling activation height. A tree state that failed
    // a check is kept in the save events for the user to hear of. The caller holds `sync_lock`,
    // or the client is not shared yet.
    void set_wallet_initial_state(std::uint64_t height);
    // Settles and logs the Sapling parameter set this process proves with; the prover itself is
    // decoded at the first send (lightwallet::sapling_prover).
    void read_sapling_params();
    // Installs the log file of `config`'s data folder; the entry points call it before they
    // open, create or restore a wallet, so that what those write reaches the file.
    static std::optional<std::string> init_logging(const LightClientConfig& config);

    // --- syncing (sync_loop.cpp) ---
    std::variant<Json, std::string> sync(bool show_progress);
    // From the birthday, as a clear does; with `from`, from that height instead (at or below the
    // Sapling activation height no tree state is taken from the server: the tree is built from
    // the blocks).
    std::variant<Json, std::string> rescan(std::optional<std::uint64_t> from = std::nullopt);
    void clear_state();
    void clear_state_to(std::uint64_t height);
    WalletStatus status() const;
    // Of the last sync attempt that fetched blocks.
    SyncTimes last_sync_times() const;
    void set_retry_pause(RetryPause pause) { retry_pause_ = pause; }
    // Whether the server's chain facts are known (false for a wallet opened offline until its
    // server first answers).
    bool connected() const { return connected_.load(); }
    // Whether the last call to the server found nobody answering (no connection, no reply in
    // time); a server that answers, even wrongly, is not silent.
    bool server_silent() const { return server_silent_.load(); }

    // --- background threads (scan_jobs.cpp) ---
    void start_mempool_monitor();
    void shutdown();
    void set_monitor_pause(MonitorPause pause) { monitor_pause_ = pause; }

    // --- replies (replies.cpp) ---
    Json balance_json() const;
    Json addresses_json() const;
    Json notes_json(bool all) const;
    Json transactions_json() const;
    std::string info_json() const;
    std::string coinsupply_json() const;
    Json sapling_tree_json() const;
    std::variant<Json, std::string> seed_json() const;
    // The seed reply of an encrypted wallet read with its passphrase, locked or not; the text of
    // the refusal otherwise. The passphrase is wiped.
    std::variant<Json, std::string> seed_json_with(std::string passphrase) const;
    Json encryption_status_json() const;
    std::variant<Json, std::string> export_keys(const std::optional<std::string>& address) const;
    std::int32_t last_scanned_height() const;

    // --- operations (operations.cpp) ---
    std::variant<Json, std::string> new_address(const std::string& type);
    std::variant<Json, std::string> new_vossel_address(const std::string& type);
    std::variant<Json, std::string> import_key(const std::string& key, std::uint64_t birthday);
    std::variant<Json, std::string> import_spending_key(const std::string& key, std::uint64_t birthday);
    std::variant<Json, std::string> import_viewing_key(const std::string& key, std::uint64_t birthday);
    std::variant<Json, std::string> import_tkey(const std::string& key, std::uint64_t birthday);
    // `from`: the address whose notes or coins the send spends (see build_and_broadcast_tx);
    // without, the whole wallet's.
    SendResult send(std::vector<lightwallet::Payment> payments, std::uint64_t fee,
                    const std::optional<std::string>& from = std::nullopt);
    SendResult shield(const std::optional<std::string>& address);

private:
    static Created finish_creation(const LightClientConfig& config, std::unique_ptr<lightwallet::LightWallet> wallet,
                                   std::uint64_t starting_height, const char* first_line, bool overwrite);
    std::optional<std::string> keep_previous_files(bool overwrite);
    bool holds_what_was_last_read_or_written(const OwnFile& file) const;
    static Created open_read(const LightClientConfig& config, std::unique_ptr<lightwallet::LightWallet> wallet,
                             std::optional<std::array<std::uint8_t, 32>> digest, WalletFileEvents events);
    std::variant<Json, std::string> sync_attempt(bool show_progress, int attempt);
    std::optional<std::string> fetch_transactions(grpcconnector::WorkerPool& pool, AttemptState& state);
    // Asks the server for its chain facts and takes them; the caller holds `sync_lock`.
    std::optional<std::string> connect();
    void note_server_reply(const std::string* error) const;
    bool is_locked() const;
    std::variant<Json, std::string> import_with(const std::string& key, std::uint64_t birthday,
                                                std::string (lightwallet::LightWallet::*import)(const std::string&,
                                                                                                std::uint64_t));
    lightwallet::Broadcaster broadcaster() const;
    SendResult build_and_broadcast(lightwallet::LightWallet& wallet, std::vector<lightwallet::Payment> payments,
                                   std::uint64_t fee, const std::optional<std::string>& from = std::nullopt);
    std::variant<Json, std::string> keep_new_address(const std::string& address, const std::string& prefix);
    // Writes the followed and expired own sends beside the wallet file when they changed since the
    // last write; the caller holds `sync_lock` and no lock of the wallet's collections.
    std::optional<std::string> save_pending_sends(const lightwallet::LightWallet& wallet);
    // Brings the sends of that file back into the opened wallet; a file that does not read is kept
    // aside (in `file_events_`) and a new one begins.
    void load_pending_sends();

    LightClientConfig config_;
    std::shared_ptr<WalletCell> wallet_;
    // Whether the file on disk holds the wallet encrypted: a save of a newly encrypted wallet
    // must not leave the plain file behind as the backup.
    bool disk_encrypted_ = false;
    // SHA-256 of the wallet file as this client last read (and found sound) or wrote it.
    std::optional<std::array<std::uint8_t, 32>> disk_digest_;
    // The size of the last file written: the next save's buffer is made that large and a little
    // more at once, not grown by copies (each of which would leave the old bytes unwiped).
    std::size_t written_size_ = 0;
    // The wallet file on disk is one set aside already: the next save replaces it and keeps no
    // backup of it.
    bool skip_backup_once_ = false;
    // A creating constructor found a previous wallet's files: kept aside, or kept already.
    bool previous_set_aside_ = false;
    WalletFileEvents file_events_;
    SaveEvents save_events_;  // under sync_lock_
    bool backup_failing_ = false;  // the last backup a save tried failed; under sync_lock_
    std::optional<lightwallet::Bytes> sends_written_;  // the sends file as last written or read; under sync_lock_
    std::mutex sync_lock_;
    mutable std::shared_mutex status_mutex_;
    WalletStatus status_;
    SyncTimes sync_times_;  // under status_mutex_
    std::shared_ptr<std::atomic<bool>> shutdown_flag_ = std::make_shared<std::atomic<bool>>(false);
    RetryPause retry_pause_;
    MonitorPause monitor_pause_;
    std::shared_ptr<RepeatedFaults> repeated_faults_;
    std::atomic<bool> connected_{true};
    mutable std::atomic<bool> server_silent_{false};
    // The chain's Sapling activation height: written by `connect` while readers may ask the
    // wallet's height.
    std::atomic<std::uint64_t> activation_height_{0};
};

// Whether a light-server error text says that nobody answered (no connection, refused,
// unavailable, out of time) rather than that the server answered wrongly.
bool is_server_silence(std::string_view error);

// The fee of a send whose recipients name no other, and of every shield (mottis).
inline constexpr std::uint64_t kDefaultFee = 10000;

}  // namespace lightclient
