#include "sim_requests.h"

#include <algorithm>

#include "service.pb.h"

namespace grpcconnector::test {

std::vector<std::pair<std::uint64_t, std::uint64_t>> block_ranges(const zentara::sim::lightd::LightServer& server) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (const auto& record : server.requests()) {
        if (record.method != "GetBlockRange") continue;
        ::cash::z::wallet::sdk::rpc::BlockRange range;
        range.ParseFromArray(record.request.data(), static_cast<int>(record.request.size()));
        ranges.emplace_back(range.start().height(), range.end().height());
    }
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

}  // namespace grpcconnector::test
