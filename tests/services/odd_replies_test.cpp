/*
 * Feeds malformed answers and failing calls to the collectors of NetworkRefreshService and to the
 * transaction collectors. A stub gateway gives one fixed answer to every method, so each collector
 * meets shapes it did not ask for. The collectors must absorb these and still return a result.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "services/transaction_refresh.h"

namespace zentara::services {
namespace {

using Service = NetworkRefreshService;

// A node that answers every method with one value, or fails every call.
class OneAnswerGateway : public Service::RefreshRpcGateway {
public:
    explicit OneAnswerGateway(json answer, bool fail = false) : answer_(std::move(answer)), fail_(fail) {}
    // Every method gets the same value whatever its parameters; in failing mode the call throws
    // before any answer is given.
    json call(const std::string& method, const json&) override {
        ++calls;
        if (fail_) throw std::runtime_error("RPC request failed: " + method);
        return answer_;
    }
    int calls = 0;

private:
    json answer_;
    bool fail_;
};

// Whatever the node answers, the collectors return a result and never let an error out.
TEST(OddReplies, CollectorsAbsorbEveryShapeOfAnswer) {
    // Covers null, scalars and empty containers, then containers whose members have the wrong
    // types, such as a numeric txid or a text as amount.
    const json answers[] = {
        json(), json("text"), json(42), json(-1.5), json(true), json::object(), json::array(),
        json::array({json(), 1, "x", json::array({1}), json::object({{"txid", 5}, {"amount", "big"}})}),
        json::object({{"txid", json::array()}, {"sends", "none"}, {"outputs", 3}, {"spends", json::object()}}),
    };
    TransactionInput input;
    input.z_addresses = {"zs1a", "zs1b"};
    input.send_txids = {"s"};
    // A row known from an earlier refresh, at one of the wallet's shielded addresses. It must
    // survive even when the node's answers are useless.
    TransactionInfo previous;
    previous.txid = "p";
    previous.type = "receive";
    previous.address = "zs1a";
    input.previous_rows = {previous};
    for (const auto& answer : answers) {
        // Nine answers, each with and without failure, make 18 rounds, each with a gateway of its
        // own.
        for (bool fail : {false, true}) {
            OneAnswerGateway gateway(answer, fail);
            // An exception ends the block at once, so the collectors after the one that threw are
            // not run in that round.
            EXPECT_NO_THROW({
                Service::collectCoreData(gateway, true);
                Service::collectInfo(gateway);
                Service::collectConnectInfo(gateway, std::nullopt);
                Service::collectAddresses(gateway, {{"zs1a", true}});
                Service::collectMiningInfo(gateway, 0, true, true);
                Service::collectPeers(gateway);
                const auto full = collectTransactions(gateway, input, 100, 25);
                EXPECT_FALSE(full.rows.empty()) << answer.dump();  // the shielded row is kept
                collectRecentTransactions(gateway, input, 100, 100);
            }) << answer.dump();
        }
    }
}

}  // namespace
}  // namespace zentara::services
