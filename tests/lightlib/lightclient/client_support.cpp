/*
 * Builds what the client tests share: a fresh data folder, a config for the simulated server and a
 * wallet restored from a repeatable phrase. A test makes its TestDataHome first, then passes the
 * config from connect to restore. On an error both record a test failure and return an empty
 * value, so callers check the pointer before using it.
 */
#include "client_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/bip39.h"
#include "support/test_env.h"

namespace lightclient::test {

TestDataHome::TestDataHome() : path_(zentara::test::makeTempDir("data")) {
    ::setenv("XDG_DATA_HOME", path_.c_str(), 1);
}

// 256 bits of entropy plus BIP 39's 8-bit checksum make 264 bits, or 24 words of 11 bits. Equal
// fills give equal phrases.
std::string phrase(std::uint8_t fill) {
    const std::vector<std::uint8_t> entropy(32, fill);
    return *sapling::transparent::mnemonicFromEntropy(entropy);
}

LightClientConfig connect(const zentara::sim::lightd::LightServer& server) {
    auto created = create(server.uri(), false);
    if (auto* error = std::get_if<std::string>(&created)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return std::get<ConnectedConfig>(created).config;
}

std::shared_ptr<LightClient> restore(const LightClientConfig& config, std::uint64_t birthday, std::uint8_t fill,
                                     bool overwrite) {
    auto created = LightClient::new_from_phrase(phrase(fill), config, birthday, 0, overwrite);
    if (auto* error = std::get_if<std::string>(&created)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::get<std::shared_ptr<LightClient>>(created);
}

sapling::PaymentAddress first_zaddr(const LightClient& client) {
    auto wallet = client.wallet().read();
    const auto text = wallet->all_zaddresses().front();
    return *sapling::decodePaymentAddress("zs", text);
}

std::string first_taddr(const LightClient& client) {
    auto wallet = client.wallet().read();
    return wallet->all_taddresses().front();
}

// An error text comes back unchanged and Json as its dump, so a test can print or search either
// outcome.
std::string text_of(const std::variant<Json, std::string>& result) {
    if (const auto* json = std::get_if<Json>(&result)) return json->dump();
    return std::get<std::string>(result);
}

}  // namespace lightclient::test
