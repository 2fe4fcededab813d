#pragma once

#include <exception>
#include <string>

#include "rpc/rpc_client.h"
#include "rpc/rpc_trace.h"

namespace zentara {

// One node call of the security workflows, labelled `source` in the call trace. False, with
// the reason in `error`, when there is no client or the call throws.
template <typename Call>
bool guardedCall(rpc::RPCClient* client, const std::string& source, std::string& error, Call call) {
    if (!client) {
        error = "RPC client unavailable";
        return false;
    }
    try {
        rpc::RpcSourceScope label(source);
        call(*client);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace zentara
