#include "lightlib/grpcconnector/scan_completions.h"

namespace lightclient {

grpcconnector::Result<std::uint64_t> wait_for_scan_completions(grpcconnector::Receiver<Completion>& receiver,
                                                               std::uint64_t count) {
    std::uint64_t successes = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        auto item = receiver.receive();
        if (!item) break;
        if (*item) return grpcconnector::ErrorText{**item};
        ++successes;
    }
    return successes;
}

}  // namespace lightclient
