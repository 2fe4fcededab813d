#include "lightlib/lib/litelib.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lightlib/commands/command.h"
#include "lightlib/commands/secret_reply.h"
#include "lightlib/grpcconnector/log.h"
#include "lightlib/lib/blake3.h"
#include "lightlib/lib/client_slot.h"
#include "lightlib/lightclient/config.h"
#include "lightlib/lightclient/file_io.h"
#include "lightlib/lightclient/vector_registers.h"
#include "lightlib/lightwallet/data/serialize.h"

namespace litelib {
namespace {

using lightclient::LightClient;

constexpr const char* kFaultReply = "Error: litelib_execute failed: the command ended with an internal fault";

char* allocate(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (!out) return nullptr;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return out;
}

// Valid UTF-8 unchanged; every invalid sequence becomes U+FFFD. `emit` takes each piece.
template <class Emit>
void decode_utf8(const char* text, std::size_t n, Emit emit) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            std::uint32_t cp = c & (0xFF >> (len + 1));
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            const std::uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= min[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        }
        if (ok) {
            emit(text + i, len);
            i += len;
        } else {
            emit("\xEF\xBF\xBD", 3);
            // One replacement for the lead byte and the continuation bytes that follow it.
            ++i;
            for (int k = 0; k < 3 && i < n && (s[i] & 0xC0) == 0x80; ++k) ++i;
        }
    }
}

// Arguments carry passphrases, seeds and keys: the copy is made at its full length at once, so
// no shorter buffer holding part of it is freed on the way.
std::string read_utf8(const char* text) {
    const std::size_t n = std::strlen(text);
    std::size_t length = 0;
    decode_utf8(text, n, [&](const char*, std::size_t count) { length += count; });
    std::string out;
    out.reserve(length);
    decode_utf8(text, n, [&](const char* piece, std::size_t count) { out.append(piece, count); });
    return out;
}

}  // namespace

ClientSlot& client_slot() {
    // Never destroyed: detached mempool threads may still reach their clients while the
    // process ends.
    static ClientSlot* slot = new ClientSlot;
    return *slot;
}

// Every NUL removed, so the returned text is never cut short. Replies carry seeds and keys:
// `text` is wiped once copied.
char* to_c_string(std::string text) {
    std::erase(text, '\0');
    char* out = allocate(text);
    lightclient::wipe(text);
    return out;
}

char* error_c_string(const std::string& message) { return allocate("Error: " + message); }

using Configured = std::variant<lightclient::ConnectedConfig, std::string>;

Configured configure(bool no_cert_verification, const char* server) {
    const auto uri = lightclient::server_uri(read_utf8(server));
    if (!uri) return "Invalid server address '" + read_utf8(server) + "'";
    auto created = lightclient::create(*uri, no_cert_verification);
    if (auto* error = std::get_if<std::string>(&created)) return *error;
    auto& connected = std::get<lightclient::ConnectedConfig>(created);
    // An unknown chain or an unusable data folder ends here, not in a later command.
    lightclient::data_dir(connected.config);
    return std::move(connected);
}

// "OK", or, when opening or creating the wallet set files aside or took the backup, an object
// saying so: {"result": "OK", "wallet_files": {...}}.
// What the opening did to the wallet's files, with what its saves did and the folders moved
// aside from the log's name when the log was opened.
lightclient::Json opening_events(LightClient& client) {
    auto events = client.file_events_json();
    auto saved = client.take_save_events_json();
    if (saved.is_null()) return events;
    if (events.is_null()) return saved;
    events.update(saved);
    return events;
}

std::string ok_reply(LightClient& client) {
    auto events = opening_events(client);
    if (events.is_null()) return "OK";
    return lightclient::Json{{"result", "OK"}, {"wallet_files", std::move(events)}}.dump(
        -1, ' ', false, lightclient::Json::error_handler_t::replace);
}

void install(std::shared_ptr<LightClient> client, const char* start_failure_prefix) {
    // The monitor's threads would start with what the seed's copies left in this thread's
    // registers.
    lightclient::clear_vector_registers();
    try {
        client->start_mempool_monitor();
        grpcconnector::print_out("Starting Mempool\n");
    } catch (const std::exception& e) {
        grpcconnector::print_out(std::string(start_failure_prefix) + e.what() + "\n");
    }
    // A replaced client's monitor would otherwise poll its server for good.
    if (auto previous = client_slot().replace(std::move(client))) previous->shutdown();
}

}  // namespace litelib

using namespace litelib;

extern "C" {

bool litelib_wallet_exists(const char* chain_name) {
    if (!chain_name) {
        grpcconnector::print_err("assertion failed: !chain_name.is_null()\n");
        return false;
    }
    try {
        // A wallet whose file is gone but whose backup is there opens too: the opening recovers it.
        // Whatever else stands at either name is opened too, which frees the name and says so.
        const auto config = lightclient::create_unconnected(read_utf8(chain_name));
        const bool exists = lightclient::name_to_open(lightclient::wallet_path(config)) ||
                            lightclient::name_to_open(lightclient::wallet_companion(config, "dat.bak"));
        grpcconnector::print_out(std::string("Wallet exists: ") + (exists ? "true" : "false") + "\n");
        return exists;
    } catch (const std::exception& e) {
        grpcconnector::print_err(std::string(e.what()) + "\n");
        return false;
    }
}

char* litelib_initialize_new(bool no_cert_verification, const char* server) {
    if (!server) return error_c_string("assertion failed: !server.is_null()");
    try {
        auto configured = configure(no_cert_verification, server);
        if (auto* error = std::get_if<std::string>(&configured)) return error_c_string(*error);
        const auto& connected = std::get<lightclient::ConnectedConfig>(configured);
        LightClient::init_logging(connected.config);
        auto created = LightClient::create_new(connected.config, connected.latest_block_height);
        if (auto* error = std::get_if<std::string>(&created)) return error_c_string(*error);
        auto client = std::get<std::shared_ptr<LightClient>>(std::move(created));
        auto seed = client->seed_json();
        if (auto* error = std::get_if<std::string>(&seed)) return error_c_string(*error);
        auto& reply = std::get<lightclient::Json>(seed);
        if (auto events = opening_events(*client); !events.is_null()) reply["wallet_files"] = std::move(events);
        std::string text = commands::dump_secret(reply, -1);
        install(std::move(client), "Couldnt start mempool ");
        return to_c_string(std::move(text));
    } catch (const std::exception& e) {
        return error_c_string(e.what());
    }
}

char* litelib_initialize_from_seed(bool no_cert_verification, const char* server, const char* seed,
                                   uint64_t birthday, uint64_t number, bool overwrite) {
    if (!server || !seed) {
        grpcconnector::print_out("Server or seed is null\n");
        return nullptr;
    }
    try {
        if (overwrite) {
            if (auto previous = client_slot().get()) previous->shutdown();
        }
        auto configured = configure(no_cert_verification, server);
        if (auto* error = std::get_if<std::string>(&configured)) {
            grpcconnector::print_out("Error creating config: " + *error + "\n");
            return error_c_string(*error);
        }
        grpcconnector::print_out("Config created successfully\n");
        const auto& connected = std::get<lightclient::ConnectedConfig>(configured);
        LightClient::init_logging(connected.config);
        std::string phrase = read_utf8(seed);
        auto created = LightClient::new_from_phrase(phrase, connected.config, birthday, number, overwrite);
        lightclient::wipe(phrase);
        if (auto* error = std::get_if<std::string>(&created)) {
            grpcconnector::print_out("Error creating LightClient: " + *error + "\n");
            const std::string text = "Error: " + *error;
            if (text.find('\0') != std::string::npos) return allocate("Error creating CString");
            return allocate(text);
        }
        grpcconnector::print_out("LightClient created successfully\n");
        auto client = std::get<std::shared_ptr<LightClient>>(std::move(created));
        const auto reply = ok_reply(*client);
        install(std::move(client), "Could not start mempool: ");
        return to_c_string(reply);
    } catch (const std::exception& e) {
        return error_c_string(e.what());
    }
}

char* litelib_initialize_existing(bool no_cert_verification, const char* server) {
    if (!server) return error_c_string("assertion failed: !server.is_null()");
    try {
        auto configured = configure(no_cert_verification, server);
        LightClient::Created created;
        if (auto* error = std::get_if<std::string>(&configured)) {
            // The wallet file opens without its server: what it holds stays readable, and the
            // sync waits for the server.
            const auto uri = lightclient::server_uri(read_utf8(server));
            const auto chain = lightclient::chain_with_wallet();
            if (!uri || !chain) return error_c_string(*error);
            LightClient::init_logging(lightclient::create_unconnected(*chain));
            created = LightClient::read_from_disk_offline(*uri, no_cert_verification);
        } else {
            const auto& config = std::get<lightclient::ConnectedConfig>(configured).config;
            LightClient::init_logging(config);
            created = LightClient::read_from_disk(config);
        }
        if (auto* error = std::get_if<std::string>(&created)) return error_c_string(*error);
        auto client = std::get<std::shared_ptr<LightClient>>(std::move(created));
        const auto reply = ok_reply(*client);
        install(std::move(client), "Couldnt start mempool ");
        return to_c_string(reply);
    } catch (const std::exception& e) {
        return error_c_string(e.what());
    }
}

char* litelib_execute(const char* cmd, const char* args) {
    try {
        if (!cmd || !args) throw std::invalid_argument(!cmd ? "assertion failed: !cmd.is_null()" : "assertion failed: !args.is_null()");
        auto client = client_slot().get();
        if (!client) return to_c_string("Error: Light Client is not initialized");
        std::vector<std::string> arguments;
        std::string text = read_utf8(args);
        if (!text.empty()) arguments.push_back(std::move(text));
        auto reply = commands::dispatch_command(read_utf8(cmd), arguments, *client);
        for (auto& argument : arguments) lightclient::wipe(argument);
        return to_c_string(std::move(reply));
    } catch (...) {
        return to_c_string(kFaultReply);
    }
}

void litelib_free_string(char* text) {
    if (!text) return;
    // Replies carry seeds and keys.
    const std::size_t n = std::strlen(text);
    volatile char* p = text;
    for (std::size_t i = 0; i < n; ++i) p[i] = 0;
    std::free(text);
    lightclient::clear_vector_registers();
}

bool litelib_check_server(const char* server) {
    if (!server) return false;
    try {
        const auto uri = lightclient::server_uri(read_utf8(server));
        if (!uri) return false;
        return std::holds_alternative<lightclient::ConnectedConfig>(lightclient::create(*uri, false));
    } catch (...) {
        return false;
    }
}

void litelib_shutdown(void) {
    if (auto client = client_slot().get()) client->shutdown();
}

char* litelib_password_hash(const char* pw) {
    if (!pw) return error_c_string("assertion failed: !pw.is_null()");
    std::string text = read_utf8(pw);
    const auto digest = blake3(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    lightclient::wipe(text);
    grpcconnector::print_out("\nBlake3 Hash calculated\n");
    return allocate(lightwallet::to_hex(digest));
}

}  // extern "C"
