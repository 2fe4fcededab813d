// The console's raw call: the node's member order, plain error texts, a text to print.
#include "rpc/rpc_client.h"

namespace zentara::rpc {

// Two paths by HTTP status: a 200 body must parse and may still carry an error member, while for
// any other status the body is only searched for a message.
std::string rawReplyText(long status, std::string& reply) {
    if (status == 200) {
        nlohmann::ordered_json document = nlohmann::ordered_json::parse(reply);
        if (document.is_object()) {
            const auto error = document.find("error");
            // An error member that is present but null means success, so both tests are needed.
            if (error != document.end() && !error->is_null()) {
                std::string message;
                const bool hasTextMessage =
                    error->is_object() && error->contains("message") && (*error)["message"].is_string();
                // An error object with the message "bad" gives "RPC error: bad"; an error that is
                // the bare text "busy" is dumped as JSON, so its quotes stay: RPC error: "busy".
                message = hasTextMessage ? (*error)["message"].get<std::string>() : error->dump();
                throw std::runtime_error("RPC error: " + message);
            }
        }
        nlohmann::ordered_json result;
        if (document.is_object()) {
            const auto found = document.find("result");
            // This copies the value out of the document, which is why both are wiped below.
            // Without a result member it stays null and prints as "null".
            if (found != document.end()) result = *found;
        } else if (!document.is_null()) {
            result = document["result"];  // the JSON library's type error for arrays, texts, numbers
        }

        std::string text;
        if (result.is_null()) {
            text = "null";
        } else if (result.is_string()) {
            text = result.get<std::string>();
        } else {
            text = result.dump(4);
        }
        // The display text is complete by now and holds its own characters, so wiping the sources
        // cannot change it.
        wipeJsonStrings(result);
        wipeJsonStrings(document);
        wipeString(reply);
        return text;
    }

    // Only JSON exceptions are swallowed here. The std::runtime_error thrown inside is not one of
    // them, so the node's message leaves the function without a prefix.
    try {
        const json document = json::parse(reply);
        if (document.is_object() && document.contains("error") && !document["error"].is_null()) {
            // A missing or non-text message fails here with a JSON error, which ends below.
            throw std::runtime_error(document["error"].at("message").get<std::string>());
        }
    } catch (const json::exception&) {
    }
    // Reached when the body is not JSON or has no usable error message: a 401 with an HTML page
    // ends as "RPC error: HTTP 401".
    throw std::runtime_error("RPC error: HTTP " + std::to_string(status));
}

std::string RPCClient::callRaw(const std::string& method, const json& params) {
    // Held until the reply has been turned into text, since performRequest expects its caller to
    // own the lock.
    std::lock_guard lock(mutex_);
    requireHandle();
    // The reply is a local, modifiable copy because rawReplyText erases it in place.
    auto [reply, status] = performRequest(method, params);
    return rawReplyText(status, reply);
}

}  // namespace zentara::rpc
