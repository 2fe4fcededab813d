// What scripts/run --local offers a new user, with the light library's own entry points in
// place of the window: a new wallet syncs from the simulator, is paid with a memo through its
// pay, spends after five more blocks back to the simulator, whose received lists it, and sends it
// a pair of memos without value.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "lightlib/lib/litelib.h"
#include "lightlib/lightclient/client_support.h"
#include "support/test_env.h"
#include "tools/sim/lightd/server.h"

namespace zentara::sim::lightd {
namespace {

using json = nlohmann::json;

std::string take(char* text) {
    if (!text) return "<null>";
    std::string copy = text;
    litelib_free_string(text);
    return copy;
}

json run(const std::string& command, const std::string& args = "") {
    const std::string reply = take(litelib_execute(command.c_str(), args.c_str()));
    const json parsed = json::parse(reply, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << command << ": " << reply;
    return parsed;
}

TEST(LocalChainWallet, PaidWithAMemoSpendsBackToTheSimulator) {
    lightclient::test::TestDataHome home;
    ServerOptions options;
    options.funds = 100000000000;
    LightServer server(options);
    const auto created = json::parse(take(litelib_initialize_new(false, server.uri().c_str())));
    ASSERT_TRUE(created.contains("seed")) << created.dump();
    run("sync");
    const std::string mine = run("addresses")["z_addresses"].at(0).get<std::string>();

    const Payment paid = server.pay(mine, 1000000000, "hello");
    run("sync");
    bool seen = false;
    for (const auto& entry : run("list")) {
        if (entry.value("txid", "") == sapling::txidToText(paid.txid)) {
            seen = true;
            EXPECT_EQ(entry["amount"], 1000000000);
            EXPECT_EQ(entry["memo"], "hello");
        }
    }
    EXPECT_TRUE(seen) << run("list").dump();
    EXPECT_EQ(run("balance")["zbalance"], 1000000000);

    for (int i = 0; i < 5; ++i) server.mine_block();
    run("sync");
    EXPECT_EQ(run("balance")["spendable_zbalance"], 1000000000) << "five confirmations";
    const json sent = run("send", json::array({{{"address", server.own_address()}, {"amount", 150000000},
                                                {"memo", "thanks"}}})
                                      .dump());
    ASSERT_TRUE(sent.contains("txid")) << sent.dump();
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(sapling::txidToText(received[0].txid), sent["txid"].get<std::string>());
    EXPECT_EQ(received[0].value, 150000000u);
    EXPECT_EQ(received[0].memo, "thanks");
    run("sync");
    EXPECT_EQ(run("balance")["zbalance"], 849990000) << "8.4999 ZNTA after the fee";

    // Outputs of nothing but a memo, as a chat message leaves: the fee is all it costs.
    for (int i = 0; i < 5; ++i) server.mine_block();
    run("sync");
    const json memos = run("send", json::array({{{"address", server.own_address()}, {"amount", 0}, {"memo", "header"}},
                                                {{"address", server.own_address()}, {"amount", 0}, {"memo", "payload"}}})
                                       .dump());
    ASSERT_TRUE(memos.contains("txid")) << memos.dump();
    std::vector<std::pair<std::uint64_t, std::string>> arrived;
    for (const auto& note : server.received()) {
        if (sapling::txidToText(note.txid) == memos["txid"].get<std::string>()) arrived.emplace_back(note.value, note.memo);
    }
    std::sort(arrived.begin(), arrived.end());
    EXPECT_EQ(arrived, (std::vector<std::pair<std::uint64_t, std::string>>{{0, "header"}, {0, "payload"}}));
    run("sync");
    EXPECT_EQ(run("balance")["zbalance"], 849980000);

    litelib_shutdown();
    // The mempool monitor's thread ends with its stream: none is left working as the test ends.
    const auto log = home.wallet_folder() / "hollinzentaralite-wallet.debug.log";
    EXPECT_TRUE(zentara::test::waitFor([&] {
        server.end_mempool_streams();
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("Mempool monitor shutting down") != std::string::npos;
    }));
}

}  // namespace
}  // namespace zentara::sim::lightd
