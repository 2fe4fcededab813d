#pragma once

// Gathering the completions of scan jobs: each job sends one item, nothing for success or
// its error text.

#include <cstdint>
#include <optional>
#include <string>

#include "lightlib/grpcconnector/channel.h"
#include "lightlib/grpcconnector/result.h"

namespace lightclient {

using Completion = std::optional<std::string>;

// Receives at most `count` completions and returns how many succeeded, or the first error
// text, leaving what follows it unread. A channel that closes early ends the count there.
grpcconnector::Result<std::uint64_t> wait_for_scan_completions(grpcconnector::Receiver<Completion>& receiver,
                                                               std::uint64_t count);

}  // namespace lightclient
