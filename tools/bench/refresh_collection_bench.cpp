// Row assembly of a transaction refresh for a large wallet: 20,000 transparent entries and
// 5,000 shielded notes over 50 addresses, served from memory so only our own work is timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "services/transaction_refresh.h"

namespace {

using zentara::services::json;
using zentara::services::NetworkRefreshService;

constexpr int kListed = 20000;
constexpr int kNotes = 5000;
constexpr int kAddresses = 50;

std::string txid(const char* prefix, int i) {
    std::string id = prefix + std::to_string(i);
    id.resize(64, '0');
    return id;
}

// Answers the calls of the refresh from data built once in the constructor. call() returns copies
// and changes nothing, so each iteration sees the same wallet.
class MemoryGateway : public NetworkRefreshService::RefreshRpcGateway {
public:
    MemoryGateway() {
        // Entries are stored with rising times, so the oldest is first. Every third one is a send:
        // 6,667 sends and 13,333 receives out of 20,000.
        for (int i = 0; i < kListed; ++i) {
            listed_.push_back({{"txid", txid("t", i)},
                               {"category", i % 3 == 0 ? "send" : "receive"},
                               {"amount", 0.5 + i % 7},
                               {"time", 1700000000 + i},
                               {"confirmations", 10 + i % 50},
                               {"address", "t1Address" + std::to_string(i % 40)}});
        }
        // The number at the end of the address is its index into notes_; call() parses it back, so
        // the prefix here and the one there must stay the same.
        for (int a = 0; a < kAddresses; ++a) addresses_.push_back("zs1address" + std::to_string(a));
        // Starts each address with an empty array, since a default json value is null and not a
        // list.
        notes_.resize(kAddresses, json::array());
        for (int i = 0; i < kNotes; ++i) {
            // Deals the notes out in turn, 100 to each address: note 57 goes to address 7. The "z"
            // prefix keeps these ids apart from the "t" ids of the listed entries.
            notes_[i % kAddresses].push_back({{"txid", txid("z", i)},
                                              {"amount", 1.25},
                                              {"outindex", 0},
                                              {"confirmations", 20},
                                              {"time", 1690000000 + i},
                                              {"memoStr", i % 4 == 0 ? "thanks" : ""},
                                              {"change", false}});
        }
    }

    json call(const std::string& method, const json& params) override {
        if (method == "listtransactions") {
            // The parameters are positional: the count comes at index 1 and the skip at index 2. A
            // skip of 19,500 with a count of 1,000 returns the last 500 entries, and a skip at or
            // past the end returns an empty page.
            const size_t skip = params[2].get<size_t>();
            const size_t count = params[1].get<size_t>();
            json page = json::array();
            for (size_t i = skip; i < std::min(listed_.size(), skip + count); ++i) page.push_back(listed_[i]);
            return page;
        }
        if (method == "z_listreceivedbyaddress") {
            const std::string address = params[0].get<std::string>();
            // "zs1address7" gives index 7. The index is not checked against the size, so callers
            // must ask for addresses taken from addresses().
            return notes_[std::stoul(address.substr(std::string("zs1address").size()))];
        }
        if (method == "z_viewtransaction") {
            // The same answer for every id: a spend from the first address and one outgoing output
            // to an address outside the wallet.
            return {{"spends", json::array({{{"address", addresses_[0]}}})},
                    {"outputs", json::array({{{"address", "zs1elsewhere"}, {"value", 1.0}, {"outgoing", true}}})}};
        }
        if (method == "gettransaction") return {{"time", 1700000000}, {"confirmations", 5}};
        // A method not handled above gets an empty list rather than an exception.
        return json::array();
    }

    const std::vector<std::string>& addresses() const { return addresses_; }

private:
    std::vector<json> listed_;
    std::vector<std::string> addresses_;
    std::vector<json> notes_;
};

void BM_FullCollection(benchmark::State& state) {
    MemoryGateway gateway;
    zentara::services::TransactionInput input;
    input.z_addresses = gateway.addresses();
    for (auto _ : state) {
        auto result = zentara::services::collectTransactions(gateway, input, 1000, 25);
        benchmark::DoNotOptimize(result.rows.data());
    }
    // Counts source entries, 20,000 + 5,000 per iteration, not the rows that come out.
    state.SetItemsProcessed(state.iterations() * (kListed + kNotes));
}
BENCHMARK(BM_FullCollection)->Unit(benchmark::kMillisecond);

void BM_RecentPollOverAFullList(benchmark::State& state) {
    MemoryGateway gateway;
    zentara::services::TransactionInput input;
    input.z_addresses = gateway.addresses();
    // One full collection, outside the timed loop, supplies the rows the poll starts from. The
    // result of a poll is not fed back into the input, so every iteration begins with the same
    // full list.
    input.previous_rows = zentara::services::collectTransactions(gateway, input, 1000, 25).rows;
    // Set after the full collection above, which must run without this limit.
    input.max_addresses_per_run = 1;
    for (auto _ : state) {
        auto result = zentara::services::collectRecentTransactions(gateway, input, 1000, 100);
        benchmark::DoNotOptimize(result.rows.data());
    }
}
BENCHMARK(BM_RecentPollOverAFullList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
