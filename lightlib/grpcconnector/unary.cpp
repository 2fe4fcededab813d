#include "lightlib/grpcconnector/unary.h"

#include "lightlib/grpcconnector/call.h"
#include "lightlib/grpcconnector/log.h"

namespace grpcconnector {

Result<BlockId> get_latest_block(const std::string& uri, bool no_cert_verification) {
    auto reply = unary_call<BlockId>(uri, no_cert_verification, "GetLatestBlock", ChainSpec{});
    if (auto* error = std::get_if<CallError>(&reply)) {
        std::string text = "Error getting latest block " + display(*error);
        log(LogLevel::Error, kLogTarget, text);
        return ErrorText{std::move(text)};
    }
    return std::get<BlockId>(std::move(reply));
}

std::string txid_from_send_message(const std::string& message) {
    // A lone double quote both begins and ends with one but has nothing inside; it stays.
    if (message.size() >= 2 && message.front() == '"' && message.back() == '"') {
        return message.substr(1, message.size() - 2);
    }
    return message;
}

SendReply send_transaction(const std::string& uri, bool no_cert_verification,
                           std::span<const std::uint8_t> transaction) {
    // Nothing has gone out while there is no connection.
    auto connected = get_client(uri, no_cert_verification);
    if (auto* error = std::get_if<TransportError>(&connected)) return {SendFate::NotTaken, display(*error)};
    RawTransaction request;
    request.data.assign(transaction.begin(), transaction.end());
    request.height = 0;
    auto reply = unary_call<SendResponse>(*std::get<std::unique_ptr<Client>>(connected), "SendTransaction", request,
                                          call_limits().send_deadline);
    // Once the request went out, no status the call ends with proves the server kept nothing: a
    // server may take the transaction and still end the call with a refusal, a deadline or a reset.
    // Only its own answer in the reply refuses.
    if (auto* error = std::get_if<CallError>(&reply)) return {SendFate::Unknown, display(*error)};
    const auto& response = std::get<SendResponse>(reply);
    if (response.error_code != 0) return {SendFate::NotTaken, "Error: " + debug_string(response)};
    return {SendFate::Accepted, txid_from_send_message(response.error_message)};
}

Result<LightdInfo> get_info(const std::string& uri, bool no_cert_verification) {
    auto reply = unary_call<LightdInfo>(uri, no_cert_verification, "GetLightdInfo", Empty{});
    if (auto* error = std::get_if<CallError>(&reply)) return ErrorText{display(*error)};
    return std::get<LightdInfo>(std::move(reply));
}

Result<Coinsupply> get_coinsupply(const std::string& uri, bool no_cert_verification) {
    auto reply = unary_call<Coinsupply>(uri, no_cert_verification, "GetCoinsupply", Empty{});
    if (auto* error = std::get_if<CallError>(&reply)) return ErrorText{display(*error)};
    return std::get<Coinsupply>(std::move(reply));
}

Result<TreeState> get_tree_state(const std::string& uri, bool no_cert_verification, std::uint64_t height) {
    BlockId request;
    request.height = height;
    auto reply = unary_call<TreeState>(uri, no_cert_verification, "GetTreeState", request);
    if (auto* error = std::get_if<CallError>(&reply)) return ErrorText{display(*error)};
    return std::get<TreeState>(std::move(reply));
}

Result<CompactBlock> get_block(const std::string& uri, bool no_cert_verification, std::uint64_t height) {
    BlockId request;
    request.height = height;
    auto reply = unary_call<CompactBlock>(uri, no_cert_verification, "GetBlock", request);
    if (auto* error = std::get_if<CallError>(&reply)) return ErrorText{display(*error)};
    return std::get<CompactBlock>(std::move(reply));
}

}  // namespace grpcconnector
