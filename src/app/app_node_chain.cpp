// The lowest block the node can still serve, so that a rescan after a chain bootstrap does not
// start below the history the node holds, and the reconciliation that asks for it.
#include "app/app.h"
#include "app/lowest_block.h"
#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "ui/widgets/notifications.h"

namespace zentara {

LowestBlock findLowestAvailableBlock(int tip, const std::function<BlockProbe(int)>& probe) {
    int lo = 0;
    int hi = tip;
    while (lo < hi) {
        const int mid = lo + ((hi - lo) >> 1);
        const BlockProbe answer = probe(mid);
        if (answer == BlockProbe::Unreachable) return {};
        if (answer == BlockProbe::Missing) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return {true, lo, lo <= 1};
}

BlockProbe probeBlockAt(rpc::RPCClient& client, int height) {
    try {
        const nlohmann::json hash = client.call("getblockhash", nlohmann::json::array({height}));
        if (!hash.is_string()) return BlockProbe::Missing;
        const nlohmann::json block = client.call("getblock", nlohmann::json::array({hash}));
        return block.is_null() ? BlockProbe::Missing : BlockProbe::Present;
    } catch (const rpc::RpcError& error) {
        // A node that is warming up, or an answer without a node error code (an HTTP failure
        // status), says nothing about the block.
        constexpr int32_t kInWarmup = -28;
        if (error.code() == 0 || error.code() == kInWarmup) return BlockProbe::Unreachable;
        return BlockProbe::Missing;
    } catch (const std::exception&) {
        return BlockProbe::Unreachable;
    }
}

// Up to two node calls per halving of the chain, each allowed its time-out: on the main worker,
// never on the UI thread.
void App::detectLowestAvailableBlockHeight(LowestBlockCallback callback) {
    auto report = [&callback](bool found, int height, bool wholeChain) {
        if (callback) callback(found, height, wholeChain);
    };
    if (!rpc_ || !rpc_->isConnected() || !worker_) {
        report(false, 0, false);
        return;
    }
    const int tip = state_.blocks;
    if (tip <= 1) {
        report(false, 0, true);
        return;
    }
    rpc::RPCClient* client = rpc_.get();
    worker_->post([client, tip, callback = std::move(callback)]() -> rpc::RPCWorker::MainCallback {
        LowestBlock result;
        {
            rpc::RpcSourceScope source("Rescan / Lowest available block");
            result = findLowestAvailableBlock(tip, [client](int height) { return probeBlockAt(*client, height); });
        }
        return [callback, result] {
            if (callback) callback(result.found, result.height, result.wholeChain);
        };
    });
}

// Once the node answers after a bootstrap: the wallet is rescanned from the lowest block the
// new chain data holds.
void App::reconcileAfterBootstrap(bool connected, bool locked) {
    if (!bootstrap_reconcile_pending_ || !connected || !state_.connected || state_.warmingUp || locked ||
        state_.rescanning || state_.blocks <= 1) {
        return;
    }
    bootstrap_reconcile_pending_ = false;
    ui::Notifications::instance().info(tr("appx_bootstrap_complete_reconciling"));
    detectLowestAvailableBlockHeight([this](bool found, int height, bool wholeChain) {
        if (found && !wholeChain) {
            rescanFromHeight(height);
        } else {
            notifyFullNodeLifecycleUnavailable();
        }
    });
}

}  // namespace zentara
