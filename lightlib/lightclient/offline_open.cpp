// A wallet that opens while its server does not answer, and what it takes from the server once
// it does.
#include "lightlib/grpcconnector/unary.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/file_io.h"
#include "lightlib/lightclient/log_file.h"
#include "sapling/tree/serialize.h"

namespace lightclient {

// Tells silence from an answer by case-sensitive substrings of the error text: "status:
// Unavailable" counts as silence, while a text with none of these marks counts as a server that
// did reply.
bool is_server_silence(std::string_view error) {
    for (const std::string_view mark : {"transport error", "DeadlineExceeded", "Unavailable", "Cancelled",
                                        "Couldn't resolve server", "Temporary failure in name resolution"}) {
        if (error.find(mark) != std::string_view::npos) return true;
    }
    return false;
}

// Null means the call succeeded. Both success and an error that is_server_silence does not
// recognise clear the flag, since either way the server was heard.
void LightClient::note_server_reply(const std::string* error) const {
    server_silent_.store(error != nullptr && is_server_silence(*error));
}

LightClient::Created LightClient::read_from_disk_offline(const std::string& server, bool no_cert_verification) {
    const auto chain = chain_with_wallet();
    if (!chain) return std::string("No wallet file to open without the server");
    auto config = create_unconnected(*chain);
    config.server = server;
    config.no_cert_verification = no_cert_verification;
    auto created = read_from_disk(config);
    // Only a client that was really opened is marked as unconnected and its server as silent; a
    // failed read goes back to the caller as it is.
    if (auto* client = std::get_if<std::shared_ptr<LightClient>>(&created)) {
        (*client)->connected_.store(false);
        (*client)->server_silent_.store(true);
        log_warn("Opened the wallet without the server at " + server + "; the sync waits for it to answer");
    }
    return created;
}

// Each early return leaves config_ and connected_ as they were, so the call can be made again
// until the server answers for the right chain.
std::optional<std::string> LightClient::connect() {
    auto reached = create(config_.server, config_.no_cert_verification);
    if (auto* error = std::get_if<std::string>(&reached)) {
        note_server_reply(error);
        return *error;
    }
    // Before the chain is compared: a server of another chain is refused below, but it is not
    // silent.
    note_server_reply(nullptr);
    const auto& facts = std::get<ConnectedConfig>(reached).config;
    if (facts.chain_name != config_.chain_name) {
        const auto text = "The server at " + config_.server + " serves the chain \"" + facts.chain_name +
                          "\", this wallet belongs to \"" + config_.chain_name + "\"";
        log_error(text);
        return text;
    }
    // Held to the end, so the check for blocks, the replacement and the new heights are one step
    // to others who lock the wallet.
    auto wallet = wallet_->write();
    const bool no_blocks = wallet->blocks().read()->empty();
    if (no_blocks && facts.sapling_activation_height != config_.sapling_activation_height) {
        // A wallet without blocks counts its first one from the activation height it was read
        // with: it is read again under the server's.
        auto reread_config = config_;
        reread_config.sapling_activation_height = facts.sapling_activation_height;
        reread_config.consensus_branch_id = facts.consensus_branch_id;
        // Locked before it is serialised, so the bytes below are taken from the wallet in its
        // locked state.
        if (wallet->is_encrypted() && wallet->is_unlocked()) {
            if (auto error = wallet->lock()) return error->message;
        }
        lightwallet::Bytes bytes;
        if (auto error = wallet->write(bytes)) return error->message;
        sapling::SpanReader reader(bytes);
        auto reread = lightwallet::LightWallet::read(reader, reread_config);
        // Wiped before the result is looked at, so a failed read does not leave the serialised
        // wallet in this buffer either.
        wipe(bytes);
        if (!reread) return reread.error().message;
        wallet_->replace(wallet, std::move(reread.value()));
    }
    config_.sapling_activation_height = facts.sapling_activation_height;
    config_.consensus_branch_id = facts.consensus_branch_id;
    activation_height_.store(facts.sapling_activation_height);
    // Stored after the activation height, so a thread that sees connected_ true also finds the
    // server's height in activation_height_.
    connected_.store(true);
    log_info("The server at " + config_.server + " answered; the wallet follows its chain again");
    return std::nullopt;
}

}  // namespace lightclient
