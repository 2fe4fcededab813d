// Any reply: the first byte picks the HTTP status (mostly 200), the rest is the body. Parsing a
// reply only ever returns the envelope's result or refuses the reply with the exceptions the
// callers catch, for the typed calls and for the console's raw form alike.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz_check.h"
#include "rpc/rpc_client.h"

namespace {

using zentara::fuzz::require;
using zentara::rpc::json;

// What the envelope says, when the body is JSON at all.
struct Envelope {
    bool parsed = false;  // the body is JSON
    bool error = false;  // an object with an error member that is not null
    json result;         // the result member, null when there is none
};

Envelope readEnvelope(const std::string& body) {
    Envelope envelope;
    try {
        const json document = json::parse(body);
        envelope.parsed = true;
        if (document.is_object()) {
            const auto error = document.find("error");
            envelope.error = error != document.end() && !error->is_null();
            const auto result = document.find("result");
            if (result != document.end()) envelope.result = *result;
        }
    } catch (const json::exception&) {
    }
    return envelope;
}

void checkTypedReply(long status, const std::string& body, bool wipe, const Envelope& envelope) {
    try {
        const json result = zentara::rpc::parseReply(status, body, wipe);
        require(status == 200 && envelope.parsed && !envelope.error);
        require(result == envelope.result);
    } catch (const zentara::rpc::RpcError&) {
        require(status != 200 || envelope.error);
    } catch (const json::exception&) {
        // Only a 200 body that is not an envelope: other statuses always end as RpcError.
        require(status == 200 && !envelope.error);
    } catch (...) {
        require(false);
    }
}

void checkRawReply(long status, const std::string& body, const Envelope& envelope) {
    std::string reply = body;
    try {
        const std::string text = zentara::rpc::rawReplyText(status, reply);
        require(status == 200 && envelope.parsed && !envelope.error);
        require(reply.empty());
        if (envelope.result.is_string()) require(text == envelope.result.get<std::string>());
        if (envelope.result.is_null()) require(text == "null");
    } catch (const json::exception&) {
        require(status == 200 && !envelope.error);
    } catch (const std::runtime_error&) {
        require(status != 200 || envelope.error);
    } catch (...) {
        require(false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const long status = data[0] < 0xC0 ? 200 : 300 + data[0];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const Envelope envelope = readEnvelope(body);
    checkTypedReply(status, body, false, envelope);
    checkTypedReply(status, body, true, envelope);
    checkRawReply(status, body, envelope);
    return 0;
}
