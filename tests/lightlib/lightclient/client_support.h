#pragma once

// Helpers of the tests that run the light client against the light-server simulator.

#include <filesystem>
#include <memory>
#include <string>

#include "lightlib/lightclient/client.h"
#include "sapling/keys/sapling_keys.h"
#include "tools/sim/lightd/server.h"

namespace lightclient::test {

// Points the data folder at a fresh folder for the life of the object.
class TestDataHome {
public:
    TestDataHome();
    const std::filesystem::path& path() const { return path_; }
    // The main chain's wallet folder below it.
    std::filesystem::path wallet_folder() const { return path_ / "hollinzentaralite"; }

private:
    std::filesystem::path path_;
};

// 24 words of a fixed seed (every entropy byte `fill`).
std::string phrase(std::uint8_t fill = 1);

LightClientConfig connect(const zentara::sim::lightd::LightServer& server);

// A client restored from `phrase(fill)`; fails the test when it cannot be made.
std::shared_ptr<LightClient> restore(const LightClientConfig& config, std::uint64_t birthday = 0,
                                     std::uint8_t fill = 1, bool overwrite = false);

sapling::PaymentAddress first_zaddr(const LightClient& client);
std::string first_taddr(const LightClient& client);

std::string text_of(const std::variant<Json, std::string>& result);

}  // namespace lightclient::test
