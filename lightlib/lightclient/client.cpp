#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/pending_sends.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "lightlib/lightclient/file_io.h"
#include "lightlib/lightclient/log_file.h"
#include "lightlib/lightclient/scan_jobs.h"
#include "lightlib/lightwallet/integrity.h"
#include "lightlib/lightwallet/prover/sapling_params.h"

namespace lightclient {
namespace {

namespace fs = std::filesystem;
using Digest = std::array<std::uint8_t, 32>;

constexpr const char* kWalletExists = "Cannot create a new wallet from seed, because a wallet already exists";

std::string unix_seconds_text() {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

Digest digest_of(std::span<const std::uint8_t> bytes) {
    Digest digest{};
    crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
    return digest;
}

// Whether anything stands at `path`; a link is not followed.
bool file_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// What stood at the wallet's names in place of its own files and lost them, logged, and taken
// into the lists the user hears of.
void note_freed(const FreedNames& freed, std::vector<fs::path>& not_own, std::vector<fs::path>& moved_aside) {
    for (const auto& name : freed) {
        if (name.kept.empty()) {
            log_warn("Removed " + name.what + " that stood at " + name.path.string() +
                     " in place of a file of the wallet's own; it was not read");
            not_own.push_back(name.path);
        } else {
            log_warn("Moved the folder that stood at " + name.path.string() + " aside to " + name.kept.string());
            moved_aside.push_back(name.kept);
        }
    }
}

// `paths` as the array `key` of `out`, when there are any.
void add_paths(Json& out, const char* key, const std::vector<fs::path>& paths) {
    if (paths.empty()) return;
    out[key] = Json::array();
    for (const auto& path : paths) out[key].push_back(path.string());
}

// An open that found no wallet tells, in a line of its own, what it freed on the way:
// "Wallet files: {"not_own": [paths], "moved_aside": [paths]}".
std::string freed_line(const FreedNames& freed) {
    if (freed.empty()) return {};
    std::vector<fs::path> not_own;
    std::vector<fs::path> moved_aside;
    note_freed(freed, not_own, moved_aside);
    Json events = Json::object();
    add_paths(events, "not_own", not_own);
    add_paths(events, "moved_aside", moved_aside);
    return "\nWallet files: " + events.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json start_tree_json(const StartTreeRefused& refused) {
    return Json{{"height", refused.height}, {"scans_from", refused.scans_from}, {"why", refused.why}};
}

// Why a wallet file could not be read, for the program to say in the user's words.
constexpr const char* kEmpty = "empty";
constexpr const char* kNotAWallet = "not_a_wallet";
constexpr const char* kDamaged = "damaged";
constexpr const char* kNewerVersion = "newer_version";

// The versions a later release could write: one a release at most, and far fewer releases than
// this. A version field above it (random bytes, another kind of file) says nothing of a release.
constexpr std::uint64_t kLatestConceivableVersion = lightwallet::LightWallet::file_version() + 1000;

// A wallet file read and checked: the wallet, or why it cannot be used as it is.
struct Loaded {
    std::unique_ptr<lightwallet::LightWallet> wallet;
    lightwallet::IntegrityReport report;
    std::string error;
    const char* reason = nullptr;  // one of the reasons above when the file cannot be used
    FileProblem unread;  // why it could not be read, when it could not
    Digest digest{};
    OwnFile file;  // what was read, still open: only it is ever copied or kept aside

    bool usable() const { return wallet && report.sound(); }
    bool keys_usable() const { return wallet && report.keys_sound(); }
};

// The wallet's own file at `path` read and checked; nothing when none stands there (what else
// stood at the name lost it, into `freed`).
std::optional<Loaded> load_checked(const fs::path& path, const LightClientConfig& config, FreedNames& freed) {
    Loaded loaded;
    auto opened = open_own(path, wallet_path(config), &freed);
    if (auto* error = std::get_if<std::string>(&opened)) {
        loaded.error = *error;
        loaded.unread = file_problem_of(*error);
        return loaded;
    }
    loaded.file = std::move(std::get<OwnFile>(opened));
    if (!loaded.file) return std::nullopt;
    auto bytes = read_file(loaded.file);
    if (auto* error = std::get_if<std::string>(&bytes)) {
        loaded.error = *error;
        loaded.unread = file_problem_of(*error);
        return loaded;
    }
    auto& data = std::get<lightwallet::Bytes>(bytes);
    loaded.digest = digest_of(data);
    if (data.empty()) {
        loaded.error = "the file is empty";
        loaded.reason = kEmpty;
        return loaded;
    }
    std::uint64_t version = 0;
    for (std::size_t i = 0; i < 8 && i < data.size(); ++i) version |= std::uint64_t{data[i]} << (8 * i);
    sapling::SpanReader reader(data);
    auto wallet = lightwallet::LightWallet::read(reader, config);
    const std::size_t size = data.size();
    wipe(data);
    if (!wallet) {
        loaded.error = wallet.error().message;
        loaded.reason = size < 8 || version > kLatestConceivableVersion ? kNotAWallet
                        : version > lightwallet::LightWallet::file_version() ? kNewerVersion
                                                                             : kDamaged;
        return loaded;
    }
    loaded.wallet = std::move(wallet.value());
    loaded.report = lightwallet::check_integrity(*loaded.wallet);
    if (!loaded.report.sound()) {
        loaded.reason = kDamaged;
        loaded.error = "The wallet file failed its integrity check: " + loaded.report.summary();
        log_warn(path.string() + ": " + loaded.error);
    }
    return loaded;
}

// Keys the wallet file holds that the backup lacks (a key made or imported by the last save).
bool lacks_keys(const Loaded& backup, const Loaded& file) {
    if (!file.keys_usable()) return false;
    const auto have = lightwallet::key_identities(*backup.wallet);
    for (const auto& key : lightwallet::key_identities(*file.wallet)) {
        if (!have.count(key)) return true;
    }
    return false;
}

// Renames the wallet's own file at `path` (of the family of the wallet file `family`) to
// `<its name>.<suffix><unix seconds>`; the name it got, an empty path when nothing of the
// wallet's own stood there (what else did lost the name, into `freed`), or the error text.
std::variant<fs::path, std::string> keep_aside(const fs::path& path, const fs::path& family, const std::string& suffix,
                                               FreedNames& freed) {
    auto moved = move_aside(path, path.string() + "." + suffix + unix_seconds_text(), family, &freed);
    if (auto* kept = std::get_if<fs::path>(&moved); kept && !kept->empty()) {
        log_warn("Kept " + path.string() + " as " + kept->string());
    }
    return moved;
}

// Whether the first bytes of the wallet's own file at `path` show its seed in the clear (an
// empty file shows nothing, nor does anything else at the name).
bool shows_seed_plain(const fs::path& path, const fs::path& family) {
    auto opened = open_own(path, family);
    const auto* file = std::get_if<OwnFile>(&opened);
    if (!file || !*file) return false;
    lightwallet::Bytes head(65536);
    std::size_t got = 0;
    while (got < head.size()) {
        const auto n = ::read(file->fd(), head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    const bool plain = !head.empty() && !lightwallet::LightWallet::file_seed_sealed(head).value_or(false);
    wipe(head);
    return plain;
}

// A backup left plain beside an encrypted wallet (its sealed rewrite failed) is the next save's
// to replace: offered for deletion under its own name, the deletion would take the sealed backup
// that save puts there. It gets a name of its own, offered with the other plain copies, and the
// sealed backup is written at once from the wallet file, which opened whole.
std::optional<std::string> seal_plain_backup(const LightClientConfig& config, Aside* aside, FreedNames& freed) {
    const auto w = wallet_path(config);
    const auto b = wallet_companion(config, "dat.bak");
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(b, ec)) || ec || !shows_seed_plain(b, w)) return std::nullopt;
    auto kept = keep_aside(b, w, "plain-", freed);
    if (auto* error = std::get_if<std::string>(&kept)) return *error;
    auto opened = open_own(w, w);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    const auto& file = std::get<OwnFile>(opened);
    if (!file) return "The wallet file " + w.string() + " is gone";
    return replace_with_copy(file, b, wallet_companion(config, "dat.bak.tmp"), aside);
}

// A file of the folder whose name begins with `prefix` and whose bytes are those of `path`
// (`digest` is theirs); the files of `live` (a backup a save replaces) do not count.
std::optional<fs::path> kept_already(const fs::path& path, const fs::path& family, const std::string& prefix,
                                     const Digest& digest, const std::vector<fs::path>& live = {}) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const auto& kept = it->path();
        if (kept == path || kept.filename().string().rfind(prefix, 0) != 0) continue;
        if (std::find(live.begin(), live.end(), kept) != live.end()) continue;
        std::error_code kind;
        if (!fs::is_regular_file(fs::symlink_status(kept, kind)) || kind || fs::file_size(kept, kind) != size) continue;
        const auto found = file_sha256(kept, family);
        if (const auto* same = std::get_if<Digest>(&found); same && *same == digest) return kept;
    }
    return std::nullopt;
}

// A copy of `path` kept aside as `<its name>.corrupt-<unix seconds>`, unless one with the same
// bytes is kept already: a file that keeps failing to open is kept once, however often it is
// tried. The file itself stays as it is. The kept copy's name, or the error text.
std::variant<fs::path, std::string> keep_copy_once(const fs::path& path, const OwnFile& file, const fs::path& family,
                                                   const Digest& digest, Aside* aside) {
    if (auto kept = kept_already(path, family, path.filename().string() + ".corrupt-", digest)) return *kept;
    std::error_code ec;
    // Copied under a temporary name and given its kept name whole: a kill leaves no part copy.
    const fs::path temporary = path.string() + ".tmp";
    auto temp = TempFile::copy(file, temporary, aside);
    if (auto* error = std::get_if<std::string>(&temp)) return *error;
    auto kept = link_aside(temporary, path.string() + ".corrupt-" + unix_seconds_text(), family);
    fs::remove(temporary, ec);
    if (auto* name = std::get_if<fs::path>(&kept)) log_warn("Kept a copy of " + path.string() + " as " + name->string());
    return kept;
}

constexpr const char* kNeitherReadable = "Neither the wallet file nor its backup can be read";

// The answer when neither file can serve: both stay as they are, a copy of each is kept aside
// once, and the text names why and where the copies are, one "Kept: " line each, and ends with
// the line "Unreadable: " and a JSON object of why, in words the program translates:
// {"wallet_file": reason, "backup": reason}, each "missing", "empty", "not_a_wallet", "damaged"
// or "newer_version".
std::string neither_readable(const fs::path& w, const std::optional<Loaded>& file, const fs::path& b,
                             const std::optional<Loaded>& backup, const FreedNames& freed) {
    std::string text = std::string(kNeitherReadable) + " (wallet file: " + (file ? file->error : "missing") +
                       "; backup: " + (backup ? backup->error : "missing") + ")";
    log_warn(text);
    const std::pair<const fs::path*, const std::optional<Loaded>*> both[] = {{&w, &file}, {&b, &backup}};
    for (const auto& [path, loaded] : both) {
        if (!*loaded) continue;
        if (!(*loaded)->file) {
            log_warn("Couldn't keep a copy of " + path->string() + ": " + (*loaded)->error);
            continue;
        }
        Aside aside;
        auto kept = keep_copy_once(*path, (*loaded)->file, w, (*loaded)->digest, &aside);
        for (const auto& folder : aside) text += "\nKept: " + folder.string();
        if (auto* name = std::get_if<fs::path>(&kept)) {
            text += "\nKept: " + name->string();
        } else {
            log_warn("Couldn't keep a copy of " + path->string() + ": " + std::get<std::string>(kept));
        }
    }
    const auto reason = [](const std::optional<Loaded>& loaded) {
        return !loaded ? "missing" : loaded->reason ? loaded->reason : kDamaged;
    };
    text += "\nUnreadable: " + Json{{"wallet_file", reason(file)}, {"backup", reason(backup)}}.dump();
    return text + freed_line(freed);
}

}  // namespace

LightClient::LightClient(const LightClientConfig& config, std::unique_ptr<lightwallet::LightWallet> wallet)
    : config_(config),
      wallet_(std::make_shared<WalletCell>(std::move(wallet))),
      repeated_faults_(std::make_shared<RepeatedFaults>()),
      activation_height_(config.sapling_activation_height) {}

LightClient::~LightClient() = default;

// Gives the wallet file (when `overwrite`) and its backup kept names before a new wallet's first
// save. They keep their own names until that save has replaced the file, so a crash on the way
// leaves the previous wallet where it was.
std::optional<std::string> LightClient::keep_previous_files(bool overwrite) {
    const auto stamp = unix_seconds_text();
    const auto w = wallet_path(config_);
    FreedNames freed;
    struct Told {
        FreedNames& freed;
        WalletFileEvents& events;
        ~Told() { note_freed(freed, events.not_own, events.moved_aside); }
    } told{freed, file_events_};
    // Not kept without `overwrite`, where nothing of the wallet's own stands there: what else
    // does loses the name before the new wallet takes it.
    if (!overwrite) {
        const auto opened = open_own(w, w, &freed);
        if (auto* error = std::get_if<std::string>(&opened)) {
            return "Couldn't move what stands at the wallet's name aside: " + *error;
        }
    }
    std::vector<std::pair<fs::path, fs::path>> keeps;
    if (overwrite) keeps.emplace_back(w, wallet_companion(config_, "dat.replaced-" + stamp));
    keeps.emplace_back(wallet_companion(config_, "dat.bak"), wallet_companion(config_, "dat.bak.replaced-" + stamp));
    const std::string copies = w.filename().string() + ".";
    for (const auto& [from, to] : keeps) {
        auto opened = open_own(from, w, &freed);
        if (auto* error = std::get_if<std::string>(&opened)) return "Couldn't move the previous wallet aside: " + *error;
        const auto& file = std::get<OwnFile>(opened);
        if (!file) continue;
        skip_backup_once_ = true;
        previous_set_aside_ = true;
        // An empty file holds nothing to keep, and bytes a copy beside it holds (one an open that
        // failed kept) are not kept twice.
        struct stat st {};
        if (::fstat(file.fd(), &st) == 0 && st.st_size == 0) {
            log_info("The previous wallet file " + from.string() + " is empty: nothing to keep");
            continue;
        }
        if (const auto digest = file_sha256(file); const auto* bytes = std::get_if<Digest>(&digest)) {
            const std::vector<fs::path> live{wallet_companion(config_, "dat.bak"), wallet_companion(config_, "dat.tmp"),
                                             wallet_companion(config_, "dat.bak.tmp")};
            if (const auto copy = kept_already(from, w, copies, *bytes, live)) {
                log_info("The previous wallet file " + from.string() + " is kept already as " + copy->string());
                continue;
            }
        }
        auto kept = link_aside(from, to, w, &freed);
        if (auto* error = std::get_if<std::string>(&kept)) return "Couldn't move the previous wallet aside: " + *error;
        if (std::get<fs::path>(kept).empty()) continue;
        log_warn("Moved the previous wallet file aside to " + std::get<fs::path>(kept).string());
        file_events_.kept.push_back(std::get<fs::path>(kept));
    }
    return std::nullopt;
}

// The common tail of the two creating constructors.
LightClient::Created LightClient::finish_creation(const LightClientConfig& config,
                                                  std::unique_ptr<lightwallet::LightWallet> wallet,
                                                  std::uint64_t starting_height, const char* first_line,
                                                  bool overwrite) {
    auto client = std::make_shared<LightClient>(config, std::move(wallet));
    client->set_wallet_initial_state(starting_height);
    // Told in the reply of the creation, with the files.
    client->file_events_.start_tree = std::exchange(client->save_events_.start_tree, std::nullopt);
    client->read_sapling_params();
    log_info(first_line);
    log_info("Created LightClient to " + config.server);
    if (auto error = client->keep_previous_files(overwrite)) return *error;
    if (auto error = client->save()) return *error;
    // The previous wallet's backup is another wallet's: it lives on under its kept name only.
    const auto b = wallet_companion(config, "dat.bak");
    if (client->previous_set_aside_ && file_exists(b)) {
        std::error_code ec;
        fs::remove(b, ec);
        if (ec) log_warn("Failed to remove the previous wallet's backup: " + ec.message());
    }
    return client;
}

LightClient::Created LightClient::create_new(const LightClientConfig& config, std::uint64_t latest_block) {
    if (wallet_exists(config)) return std::string(kWalletExists);
    // Born the anchor offset below the tip: a short reorg of the tip leaves its first block standing.
    const std::uint64_t birthday = latest_block > config.anchor_offset ? latest_block - config.anchor_offset : 0;
    auto wallet = lightwallet::LightWallet::create(std::nullopt, config, birthday, 0);
    if (!wallet) return wallet.error().message;
    return finish_creation(config, std::move(wallet.value()), birthday, "Created new wallet with a new seed!", false);
}

LightClient::Created LightClient::new_from_phrase(const std::string& phrase, const LightClientConfig& config,
                                                  std::uint64_t birthday, std::uint64_t number, bool overwrite) {
    if (!overwrite && wallet_exists(config)) return std::string(kWalletExists);
    auto wallet = lightwallet::LightWallet::create(phrase, config, birthday, number);
    if (!wallet) return wallet.error().message;
    return finish_creation(config, std::move(wallet.value()), birthday, "Created new wallet!", overwrite);
}

LightClient::Created LightClient::read_from_disk(const LightClientConfig& config) {
    const auto w = wallet_path(config);
    const auto b = wallet_companion(config, "dat.bak");
    // What stands at the two names in place of the wallet's own files is never read: it loses
    // the name, and the user hears of it.
    FreedNames freed;
    std::optional<Loaded> file = load_checked(w, config, freed);
    if (file && file->usable()) {
        // The backup is not read, but a save would replace what stands at its name unheard of. A
        // folder there is left for the saves, whose backups it makes fail, and which say so.
        std::error_code kind;
        if (!fs::is_directory(fs::symlink_status(b, kind))) {
            const auto backup = open_own(b, w, &freed);
            if (auto* error = std::get_if<std::string>(&backup)) log_warn(*error);
        }
        WalletFileEvents events;
        note_freed(freed, events.not_own, events.moved_aside);
        const Digest digest = file->digest;
        return open_read(config, std::move(file->wallet), digest, std::move(events));
    }
    if (file) log_warn("Failed to read wallet file: " + file->error + ", trying backup");
    std::optional<Loaded> backup = load_checked(b, config, freed);
    if (!file) {
        if (!backup) return "Cannot read wallet. No file at " + w.string() + freed_line(freed);
        log_warn("Wallet file missing but backup found, attempting recovery from " + b.string());
    }

    WalletFileEvents events;
    events.problem = file ? file->error : std::string();
    if (file) {
        events.problem_reason = file->reason ? file->reason : file->unread.reason;
        events.problem_os_error = file->reason ? 0 : file->unread.os_error;
    }
    // A file that failed gets a name of its own before anything replaces it, so it never becomes
    // the backup and nothing it held is lost; its old name is replaced only by a whole file, so
    // a crash on the way leaves everything as it was found.
    auto keep = [&](const fs::path& path) -> std::optional<std::string> {
        auto kept = link_aside(path, path.string() + ".corrupt-" + unix_seconds_text(), w, &freed);
        if (auto* error = std::get_if<std::string>(&kept)) return *error;
        if (std::get<fs::path>(kept).empty()) return std::nullopt;
        log_warn("Kept " + path.string() + " as " + std::get<fs::path>(kept).string());
        events.kept.push_back(std::get<fs::path>(kept));
        return std::nullopt;
    };
    struct Told {
        FreedNames& freed;
        WalletFileEvents& events;
        ~Told() { note_freed(freed, events.not_own, events.moved_aside); }
    };

    if (backup && backup->usable() && !(file && lacks_keys(*backup, *file))) {
        {
            Told told{freed, events};
            if (file) {
                if (auto error = keep(w)) return *error;
            }
            if (auto error = replace_with_copy(backup->file, w, wallet_companion(config, "dat.tmp"), &events.kept)) {
                return *error;
            }
        }
        log_info("Wallet recovered from backup");
        events.restored_from = b;
        return open_read(config, std::move(backup->wallet), backup->digest, std::move(events));
    }

    Loaded* source = file && file->keys_usable()         ? &*file
                     : backup && backup->keys_usable() ? &*backup
                                                       : nullptr;
    // Neither holds sound keys: nothing here can be opened, and nothing is changed.
    if (!source) return neither_readable(w, file, b, backup, freed);
    {
        Told told{freed, events};
        if (file) {
            if (auto error = keep(w)) return *error;
        }
    }
    if (backup && source == &*backup) events.restored_from = b;
    events.rebuilding = true;
    log_warn("Rebuilding the wallet from its keys: what it knew of the chain is scanned again");
    const bool backup_failed = backup && !backup->usable();
    auto opened = open_read(config, std::move(source->wallet), std::nullopt, std::move(events));
    auto& client = std::get<std::shared_ptr<LightClient>>(opened);
    client->clear_state();
    client->file_events_.start_tree = std::exchange(client->save_events_.start_tree, std::nullopt);
    // The damaged file has its kept name: the save replaces it without making it the backup.
    client->skip_backup_once_ = true;
    if (auto error = client->save()) return *error;
    if (backup_failed) {
        FreedNames gone;
        auto kept = keep_aside(b, w, "corrupt-", gone);
        note_freed(gone, client->file_events_.not_own, client->file_events_.moved_aside);
        if (auto* error = std::get_if<std::string>(&kept)) return *error;
        if (!std::get<fs::path>(kept).empty()) client->file_events_.kept.push_back(std::get<fs::path>(kept));
    }
    return opened;
}

LightClient::Created LightClient::open_read(const LightClientConfig& config,
                                            std::unique_ptr<lightwallet::LightWallet> wallet,
                                            std::optional<std::array<std::uint8_t, 32>> digest, WalletFileEvents events) {
    auto client = std::make_shared<LightClient>(config, std::move(wallet));
    client->read_sapling_params();
    {
        auto wallet = client->wallet().read();
        client->disk_encrypted_ = wallet->is_encrypted();
        log_info("Read wallet with birthday " + std::to_string(wallet->birthday()));
    }
    client->disk_digest_ = digest;
    client->file_events_ = std::move(events);
    client->load_pending_sends();
    // The wallet opened whole: what a save cut short by a kill left behind serves nothing, and may
    // hold the seed in the clear.
    for (const char* leftover : {"dat.tmp", "dat.bak.tmp"}) {
        const auto path = wallet_companion(config, leftover);
        if (auto error = discard_leftover(path)) log_warn("Couldn't remove " + path.string() + ": " + *error);
    }
    if (client->disk_encrypted_) {
        FreedNames freed;
        if (auto error = seal_plain_backup(config, &client->file_events_.kept, freed)) {
            log_warn("Couldn't seal the wallet's backup: " + *error);
        }
        note_freed(freed, client->file_events_.not_own, client->file_events_.moved_aside);
        client->file_events_.plain_copies = client->plain_copies(false);
        for (const auto& path : client->file_events_.plain_copies) {
            log_warn("An encrypted wallet's copy may hold its seed in the clear: " + path.string());
        }
    }
    log_info("Created LightClient to " + config.server);
    return client;
}

std::vector<std::filesystem::path> LightClient::plain_copies(bool after_next_save) const {
    const auto w = wallet_path(config_);
    const std::string prefix = w.filename().string() + ".";
    std::vector<fs::path> left_out{w};
    if (after_next_save) {
        left_out.push_back(wallet_companion(config_, "dat.bak"));
        left_out.push_back(wallet_companion(config_, "dat.tmp"));
        left_out.push_back(wallet_companion(config_, "dat.bak.tmp"));
    }
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(w.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        if (path.filename().string().rfind(prefix, 0) != 0) continue;
        if (std::find(left_out.begin(), left_out.end(), path) != left_out.end()) continue;
        std::error_code kind;
        if (!fs::is_regular_file(fs::symlink_status(path, kind)) || kind) continue;
        // An empty file holds nothing; one that does not show its seed sealed may hold it plain.
        if (shows_seed_plain(path, w)) found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    return found;
}

Json LightClient::file_events_json() const {
    const auto& events = file_events_;
    if (events.empty()) return nullptr;
    Json out = Json::object();
    if (events.restored_from) out["restored_from"] = events.restored_from->string();
    if (!events.problem.empty()) out["problem"] = events.problem;
    if (!events.problem_reason.empty()) out["problem_reason"] = events.problem_reason;
    if (events.problem_os_error != 0) out["problem_os_error"] = events.problem_os_error;
    if (events.rebuilding) out["rebuilding"] = true;
    add_paths(out, "kept", events.kept);
    add_paths(out, "plain_copies", events.plain_copies);
    if (events.start_tree) out["start_tree"] = start_tree_json(*events.start_tree);
    add_paths(out, "not_own", events.not_own);
    add_paths(out, "moved_aside", events.moved_aside);
    return out;
}

void LightClient::read_sapling_params() {
    const auto selection = sapling::parameters::inUse();
    log_info("Sapling parameters: " + lightwallet::describe_sapling_params(selection));
    for (const auto& passed : selection.passedOver) {
        log_info("Sapling parameter file " + passed.file.string() + " found but not used: " + passed.why);
    }
}

std::optional<std::string> LightClient::init_logging(const LightClientConfig& config) {
    return install_log(log_config(log_path(config)));
}

std::optional<std::string> LightClient::save() {
    {
        auto wallet = wallet_->write();
        if (wallet->is_encrypted() && wallet->is_unlocked()) {
            if (auto error = wallet->lock()) {
                log_error("ERR: " + error->message);
                return error->message;
            }
        }
    }
    std::lock_guard sync(sync_lock_);
    auto wallet = wallet_->write();
    lightwallet::Bytes bytes;
    bytes.reserve(written_size_ + written_size_ / 8 + 65536);
    if (auto error = wallet->write(bytes)) {
        log_error("ERR: " + error->message);
        return error->message;
    }
    // The bytes may hold the seed in clear.
    struct Wiped {
        lightwallet::Bytes& bytes;
        ~Wiped() { wipe(bytes); }
    } wiped{bytes};
    const bool encrypted = wallet->is_encrypted();
    const auto w = wallet_path(config_);
    const auto t = wallet_companion(config_, "dat.tmp");
    const auto b = wallet_companion(config_, "dat.bak");
    // The backup is replaced as the wallet file is: whole, so that a kill never leaves it cut short.
    const auto bt = wallet_companion(config_, "dat.bak.tmp");
    Aside aside;
    FreedNames freed;
    // Folders in the way of the files a save writes are kept aside, and what else stood at the
    // wallet's names in place of its own files lost them: the user is told where, and what.
    struct Told {
        Aside& aside;
        FreedNames& freed;
        SaveEvents& events;
        ~Told() {
            for (const auto& folder : aside) {
                log_warn("Moved a folder that stood at a temporary name aside to " + folder.string());
                events.kept.push_back(folder);
            }
            note_freed(freed, events.not_own, events.kept);
        }
    } told{aside, freed, save_events_};
    auto temp = TempFile::write(t, bytes, &aside);
    if (auto* error = std::get_if<std::string>(&temp)) return "Failed to create temp file: " + *error;
    std::error_code ec;
    // A backup of a plain file beside a newly encrypted wallet would keep the seed in clear.
    const bool newly_encrypted = encrypted && !disk_encrypted_;
    std::optional<std::string> backup_error;
    bool backup_tried = true;
    if (skip_backup_once_) {
        // The file on disk is a damaged one that has its kept name already.
        backup_tried = false;
    } else if (auto current = open_own(w, w, &freed); std::holds_alternative<std::string>(current) ||
                                                      std::get<OwnFile>(current)) {
        const auto* file = std::get_if<OwnFile>(&current);
        if (newly_encrypted) {
            backup_error = replace_file_synced(b, bt, bytes, &aside);
        } else if (!file || !holds_what_was_last_read_or_written(*file)) {
            // Not what this client knows the file to hold: damaged, or changed by someone else.
            // It must not take the backup's place, and what it holds is kept.
            backup_tried = false;
            auto kept = keep_aside(w, w, "changed-", freed);
            if (auto* failure = std::get_if<std::string>(&kept)) backup_error = *failure;
        } else {
            backup_error = replace_with_copy(*file, b, bt, &aside);
        }
    } else if (encrypted && std::filesystem::exists(b, ec)) {
        backup_error = replace_file_synced(b, bt, bytes, &aside);
    } else {
        backup_tried = false;
    }
    if (backup_error) {
        const FileProblem why = file_problem_of(*backup_error);
        log_warn("Failed to create wallet backup: " + *backup_error);
        save_events_.backup_error = *backup_error;
        save_events_.backup_error_reason = why.reason;
        save_events_.backup_os_error = why.os_error;
        backup_failing_ = true;
    } else if (backup_tried && backup_failing_) {
        // Mended: the user, told of the failure, hears that backups are written again, and a
        // failure that comes later is told anew.
        log_info("The wallet's backup is written again");
        save_events_.backup_error.clear();
        save_events_.backup_error_reason.clear();
        save_events_.backup_os_error = 0;
        save_events_.backup_written = true;
        backup_failing_ = false;
    }
    auto renamed = std::get<TempFile>(temp).rename_over(w);
    if (renamed) {
        // The temporary name was taken over on the way: the wallet is written once more, anew.
        log_warn("Saving the wallet again: " + *renamed);
        renamed = replace_file_synced(w, t, bytes, &aside);
    }
    if (renamed) {
        log_error("Failed to rename temp wallet file: " + *renamed);
        disk_digest_.reset();
        return "Failed to save wallet: " + *renamed;
    }
    disk_digest_ = digest_of(bytes);
    written_size_ = bytes.size();
    disk_encrypted_ = encrypted;
    skip_backup_once_ = false;
    return save_pending_sends(*wallet);
}

std::optional<std::string> LightClient::save_pending_sends(const lightwallet::LightWallet& wallet) {
    auto bytes = pending_sends_bytes(wallet);
    if (sends_written_ && *sends_written_ == bytes) return std::nullopt;
    Aside aside;
    if (auto error = replace_file_synced(wallet_companion(config_, "sends"), wallet_companion(config_, "sends.tmp"),
                                         bytes, &aside)) {
        log_error("Failed to save the pending sends: " + *error);
        return "Failed to save the pending sends: " + *error;
    }
    for (const auto& folder : aside) {
        log_warn("Moved a folder that stood at a temporary name aside to " + folder.string());
        save_events_.kept.push_back(folder);
    }
    sends_written_ = std::move(bytes);
    return std::nullopt;
}

void LightClient::load_pending_sends() {
    const auto path = wallet_companion(config_, "sends");
    FreedNames freed;
    auto opened = open_own(path, {}, &freed);
    note_freed(freed, file_events_.not_own, file_events_.moved_aside);
    auto* file = std::get_if<OwnFile>(&opened);
    if (!file) {
        log_warn("Couldn't open the pending sends " + path.string() + ": " + std::get<std::string>(opened));
        return;
    }
    if (!*file) return;
    auto bytes = read_file(*file);
    std::string why;
    if (auto* error = std::get_if<std::string>(&bytes)) {
        why = *error;
    } else {
        auto read = read_pending_sends(std::get<lightwallet::Bytes>(bytes));
        if (auto* sends = std::get_if<PendingSends>(&read)) {
            const auto count = sends->pending.size();
            {
                auto wallet = wallet_->read();
                restore_pending_sends(wallet.mut(), std::move(*sends));
            }
            if (count) log_info("Following " + std::to_string(count) + " pending sends again");
            sends_written_ = std::move(std::get<lightwallet::Bytes>(bytes));
            return;
        }
        why = std::get<std::string>(read);
    }
    // Kept for whoever looks into it; the sends it held are no longer followed.
    log_warn("The pending sends " + path.string() + " do not read: " + why);
    auto kept = keep_aside(path, {}, "damaged-", freed);
    note_freed(freed, file_events_.not_own, file_events_.moved_aside);
    if (auto* copy = std::get_if<fs::path>(&kept); copy && !copy->empty()) file_events_.kept.push_back(*copy);
}

Json LightClient::take_save_events_json() {
    std::lock_guard sync(sync_lock_);
    const auto log_folders = take_log_folders_kept();
    if (save_events_.kept.empty() && save_events_.backup_error.empty() && !save_events_.backup_written &&
        !save_events_.start_tree && save_events_.not_own.empty() && log_folders.empty()) {
        return nullptr;
    }
    Json out = Json::object();
    if (!save_events_.backup_error.empty()) {
        out["backup_error"] = save_events_.backup_error;
        out["backup_error_reason"] = save_events_.backup_error_reason;
        if (save_events_.backup_os_error != 0) out["backup_os_error"] = save_events_.backup_os_error;
    }
    if (save_events_.backup_written) out["backup_written"] = true;
    add_paths(out, "moved_aside", save_events_.kept);
    add_paths(out, "not_own", save_events_.not_own);
    add_paths(out, "folders_moved_aside", log_folders);
    if (save_events_.start_tree) out["start_tree"] = start_tree_json(*save_events_.start_tree);
    save_events_ = {};
    return out;
}

bool LightClient::holds_what_was_last_read_or_written(const OwnFile& file) const {
    if (!disk_digest_) return false;
    const auto digest = file_sha256(file);
    const auto* found = std::get_if<Digest>(&digest);
    return found && *found == *disk_digest_;
}

WalletStatus LightClient::status() const {
    std::shared_lock lock(status_mutex_);
    return status_;
}

bool LightClient::is_locked() const {
    auto wallet = wallet_->read();
    return !wallet->is_unlocked();
}

}  // namespace lightclient
