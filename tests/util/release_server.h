#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/websvc_sim.h"
#include "support/test_env.h"

namespace zentara::test {

// A test signer: one of the key pairs under tests/fixtures/updaters.
struct TestSigner {
    std::string publicKey;  // base64, as an updater pins it
    std::string seed;       // base64 of the 32-byte seed
    static TestSigner miner();
    static TestSigner node();
    // The 64 raw bytes of an Ed25519 signature over `message`.
    std::string sign(const std::string& message) const;
};

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // stored name, content

// A ZIP archive (deflated entries) of `entries`, in their order.
std::string makeZip(const ZipEntries& entries);

std::string sha256HexOf(const std::string& bytes);

// One release of the feed with an archive, its ".sig" (base64 text) and the archive's digest
// in the notes, served by the simulator under /assets/<tag>/.
struct PublishedRelease {
    std::string tag;
    std::string archiveName;
    std::string archive;
    nlohmann::json json;  // the feed's release object
};

// The status once the updater's job has ended (or after kMustComeWithin).
template <class Updater>
auto waitForJob(const Updater& updater) {
    waitFor([&] { return !updater.isBusy(); });
    return updater.getStatus();
}

PublishedRelease publishSignedRelease(WebSvcSim& sim, const std::string& tag, const std::string& archiveName,
                                      const std::string& archive, const TestSigner& signer);

}  // namespace zentara::test
