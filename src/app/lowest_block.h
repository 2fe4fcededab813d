#pragma once

#include <functional>

#include "rpc/rpc_client.h"

namespace zentara {

// What one height's probe learnt: the node served the block, told us it has none, or could not
// be asked (no answer, or not ready to answer).
enum class BlockProbe { Present, Missing, Unreachable };

struct LowestBlock {
    bool found = false;
    int height = 0;
    bool wholeChain = false;
};

// The lowest height h at or below `tip` such that the probed heights from h up answered and
// the ones below did not: a binary search on the lower middle, at most log2(tip + 1) probes.
// An unreachable node ends it with nothing found: a lost node is not a missing block.
LowestBlock findLowestAvailableBlock(int tip, const std::function<BlockProbe(int)>& probe);

// getblockhash, then getblock, of `height` through `client`.
BlockProbe probeBlockAt(rpc::RPCClient& client, int height);

}  // namespace zentara
