#include "lightlib/lightclient/client.h"

#include <chrono>

#include "lightlib/lightclient/file_io.h"
#include "lightlib/lightclient/log_file.h"
#include "lightlib/lightwallet/prover/sapling_params.h"

namespace lightclient {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWalletExists = "Cannot create a new wallet from seed, because a wallet already exists";

std::string unix_seconds_text() {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::variant<std::unique_ptr<lightwallet::LightWallet>, std::string> read_wallet_file(
    const std::filesystem::path& path, const LightClientConfig& config) {
    auto bytes = read_file(path);
    if (auto* error = std::get_if<std::string>(&bytes)) return *error;
    auto& data = std::get<lightwallet::Bytes>(bytes);
    sapling::SpanReader reader(data);
    auto wallet = lightwallet::LightWallet::read(reader, config);
    wipe(data);
    if (!wallet) return wallet.error().message;
    return std::move(wallet.value());
}

// The common tail of the two creating constructors.
LightClient::Created finish_creation(const LightClientConfig& config, std::unique_ptr<lightwallet::LightWallet> wallet,
                                     std::uint64_t starting_height, const char* first_line,
                                     const std::function<std::optional<std::string>()>& before_save) {
    auto client = std::make_shared<LightClient>(config, std::move(wallet));
    client->set_wallet_initial_state(starting_height);
    client->read_sapling_params();
    log_info(first_line);
    log_info("Created LightClient to " + config.server);
    if (before_save) {
        if (auto error = before_save()) return *error;
    }
    if (auto error = client->save()) return *error;
    return client;
}

}  // namespace

LightClient::LightClient(const LightClientConfig& config, std::unique_ptr<lightwallet::LightWallet> wallet)
    : config_(config),
      wallet_(std::make_shared<WalletCell>(std::move(wallet))),
      activation_height_(config.sapling_activation_height) {}

LightClient::~LightClient() = default;

LightClient::Created LightClient::create_new(const LightClientConfig& config, std::uint64_t latest_block) {
    if (wallet_exists(config)) return std::string(kWalletExists);
    // Born the anchor offset below the tip: a short reorg of the tip leaves its first block standing.
    const std::uint64_t birthday = latest_block > config.anchor_offset ? latest_block - config.anchor_offset : 0;
    auto wallet = lightwallet::LightWallet::create(std::nullopt, config, birthday, 0);
    if (!wallet) return wallet.error().message;
    return finish_creation(config, std::move(wallet.value()), birthday, "Created new wallet with a new seed!", {});
}

LightClient::Created LightClient::new_from_phrase(const std::string& phrase, const LightClientConfig& config,
                                                  std::uint64_t birthday, std::uint64_t number, bool overwrite) {
    if (!overwrite && wallet_exists(config)) return std::string(kWalletExists);
    auto wallet = lightwallet::LightWallet::create(phrase, config, birthday, number);
    if (!wallet) return wallet.error().message;
    // The backup alone would not keep another seed's wallet: the next save replaces it.
    auto move_old_aside = [&config]() -> std::optional<std::string> {
        const auto stamp = unix_seconds_text();
        const auto w = wallet_path(config);
        const auto b = wallet_companion(config, "dat.bak");
        for (const auto& [from, to] : {std::pair{w, wallet_companion(config, "dat.replaced-" + stamp)},
                                       std::pair{b, wallet_companion(config, "dat.bak.replaced-" + stamp)}}) {
            std::error_code ec;
            if (!std::filesystem::exists(from, ec)) continue;
            auto moved = move_aside(from, to);
            if (auto* error = std::get_if<std::string>(&moved)) return "Couldn't move the previous wallet aside: " + *error;
            log_warn("Moved the previous wallet file aside to " + std::get<fs::path>(moved).string());
        }
        return std::nullopt;
    };
    return finish_creation(config, std::move(wallet.value()), birthday, "Created new wallet!",
                           overwrite ? std::function<std::optional<std::string>()>(move_old_aside) : nullptr);
}

LightClient::Created LightClient::read_from_disk(const LightClientConfig& config) {
    const auto w = wallet_path(config);
    const auto b = wallet_companion(config, "dat.bak");
    std::error_code ec;
    if (!std::filesystem::exists(w, ec)) {
        if (!std::filesystem::exists(b, ec)) return "Cannot read wallet. No file at " + w.string();
        log_warn("Wallet file missing but backup found, attempting recovery from " + b.string());
        if (auto error = copy_file_private(b, w)) return *error;
        log_info("Wallet recovered from backup");
    }
    auto read = read_wallet_file(w, config);
    if (auto* error = std::get_if<std::string>(&read)) {
        log_warn("Failed to read wallet file: " + *error + ", trying backup");
        if (!std::filesystem::exists(b, ec)) return *error;
        // The backup may be damaged too: the original stays aside, never overwritten.
        auto moved = move_aside(w, wallet_companion(config, "dat.corrupt-" + unix_seconds_text()));
        if (auto* failure = std::get_if<std::string>(&moved)) return *failure;
        log_warn("Kept the unreadable wallet file as " + std::get<fs::path>(moved).string());
        if (auto copied = copy_file_private(b, w)) return *copied;
        read = read_wallet_file(w, config);
        if (auto* second = std::get_if<std::string>(&read)) return *second;
    }
    auto client = std::make_shared<LightClient>(config, std::move(std::get<0>(read)));
    client->read_sapling_params();
    {
        auto wallet = client->wallet().read();
        client->disk_encrypted_ = wallet->is_encrypted();
        log_info("Read wallet with birthday " + std::to_string(wallet->birthday()));
    }
    log_info("Created LightClient to " + config.server);
    return client;
}

void LightClient::read_sapling_params() {
    log_info("Sapling parameters: " + lightwallet::describe_sapling_params(sapling::parameters::inUse()));
}

std::optional<std::string> LightClient::init_logging() const { return install_log(log_config(log_path(config_))); }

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
    if (auto error = write_file_synced(t, bytes)) {
        std::error_code ec;
        std::filesystem::remove(t, ec);
        return "Failed to create temp file: " + *error;
    }
    std::error_code ec;
    if (std::filesystem::exists(w, ec)) {
        // A backup of a plain file beside a newly encrypted wallet would keep the seed in clear.
        const bool keep_previous = disk_encrypted_ || !encrypted;
        auto error = keep_previous ? copy_file_private(w, b) : write_file_synced(b, bytes);
        if (error) log_warn("Failed to create wallet backup: " + *error);
    } else if (encrypted && std::filesystem::exists(b, ec)) {
        if (auto error = write_file_synced(b, bytes)) log_warn("Failed to create wallet backup: " + *error);
    }
    if (auto renamed = rename_synced(t, w)) {
        log_error("Failed to rename temp wallet file: " + *renamed);
        auto copied = copy_file_private(t, w);
        std::filesystem::remove(t, ec);
        if (copied) return "Failed to save wallet: " + *renamed + " / " + *copied;
    }
    disk_encrypted_ = encrypted;
    return std::nullopt;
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
