/*
 * Serves a JSON control channel over loopback HTTP and turns each request into calls on a
 * LightServer that somebody else owns. POST bodies pass through guarded, which parses them, runs
 * the handler and answers with its JSON, or with a 400 when anything throws. Amounts come in as
 * ZNTA text or as whole mottis and are carried as integer mottis from then on. The constructor
 * registers the routes, binds, and only then starts the listening thread, which the destructor
 * stops and joins. The LightServer has to outlive the channel, because the routes work on it by
 * reference.
 */
#include "tools/sim/lightd/control.h"

#include <httplib.h>

#include "../exclusive_port.h"

#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "sapling/transaction/amount.h"
#include "tools/sim/lightd/tree_state.h"

namespace zentara::sim::lightd {
namespace {

using json = nlohmann::ordered_json;

// One ZNTA is 10^8 mottis. The limit of eight decimals in parse_znta and the padding to eight
// digits in format_znta both follow from this value and must change with it.
constexpr std::uint64_t kMottisPerZnta = 100000000;

void reply(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// A handler's JSON answer, or 400 with the reason of whatever it throws.
template <typename Handler>
httplib::Server::Handler guarded(Handler handler) {
    // The handler is captured by copy, since the lambda given at registration is a temporary and
    // the route is called long after it is gone.
    return [handler](const httplib::Request& req, httplib::Response& res) {
        try {
            // An empty body counts as {}, so a bare POST runs with the defaults, such as mining
            // one block. Malformed JSON throws here and gets the same 400 as a refused value.
            const json body = req.body.empty() ? json::object() : json::parse(req.body);
            reply(res, handler(body));
        } catch (const std::exception& error) {
            reply(res, json{{"error", error.what()}}, 400);
        }
    };
}

std::uint64_t amount_of(const json& body) {
    // When a body holds both keys, "mottis" wins and "znta" is not looked at.
    if (body.contains("mottis")) {
        const json& mottis = body["mottis"];
        if (!mottis.is_number_unsigned()) throw std::invalid_argument("\"mottis\" must be a whole number above 0");
        return mottis.get<std::uint64_t>();
    }
    if (body.contains("znta")) {
        const json& znta = body["znta"];
        // A JSON number is written back to text so that it meets the same decimal parser as a
        // string: 1.5 becomes "1.5". Very small numbers are written with an exponent (0.00000001
        // becomes 1e-08), which parse_znta refuses, so such amounts have to come as text or as
        // mottis. Other JSON types become empty text and are refused too.
        const std::string text = znta.is_string() ? znta.get<std::string>() : znta.is_number() ? znta.dump() : "";
        if (const auto mottis = parse_znta(text)) return *mottis;
        throw std::invalid_argument("not an amount of ZNTA: " + (znta.is_string() ? text : znta.dump()));
    }
    throw std::invalid_argument("give the amount as \"znta\" or \"mottis\"");
}

std::string text_of(const json& body, const char* key) {
    // A missing key and an empty text look the same to the callers, which treat both as "not
    // given". A key with null or a number is an error instead.
    if (!body.contains(key)) return {};
    if (!body[key].is_string()) throw std::invalid_argument(std::string("\"") + key + "\" must be a text");
    return body[key].get<std::string>();
}

PaymentOutput payment_output(const json& body) {
    if (!body.is_object()) throw std::invalid_argument("an output is an object with \"address\" and an amount");
    return PaymentOutput{text_of(body, "address"), amount_of(body), text_of(body, "memo")};
}

// One output at the top level, or a list of them under "outputs": one transaction either way.
std::vector<PaymentOutput> payment_outputs(const json& body) {
    // Once "outputs" is present, an address or amount at the top level is ignored.
    if (!body.contains("outputs")) return {payment_output(body)};
    const json& list = body["outputs"];
    if (!list.is_array() || list.empty()) throw std::invalid_argument("\"outputs\" must be a list of outputs");
    std::vector<PaymentOutput> outputs;
    for (const json& output : list) outputs.push_back(payment_output(output));
    return outputs;
}

// The targets of a stall that names no method. A method the server gains later has to be added
// here before such a stall reaches it.
constexpr const char* kServedMethods[] = {"GetLatestBlock",  "GetBlock",         "GetBlockRange",
                                          "GetTransaction",  "SendTransaction",  "GetAddressTxids",
                                          "GetMempoolStream", "GetLightdInfo",   "GetCoinsupply"};

// The methods a fault names: one given as "method", else `fallback` (empty: every method).
std::vector<std::string> fault_methods(const json& body, const std::string& fallback) {
    const std::string named = text_of(body, "method");
    if (!named.empty()) return {named};
    if (!fallback.empty()) return {fallback};
    return {std::begin(kServedMethods), std::end(kServedMethods)};
}

// The fallback stands in for a missing key only. A negative number, a fraction, null or a quoted
// number is refused.
std::uint64_t whole_number(const json& body, const char* key, std::uint64_t fallback) {
    if (!body.contains(key)) return fallback;
    if (!body[key].is_number_unsigned()) throw std::invalid_argument(std::string("\"") + key + "\" must be a whole number");
    return body[key].get<std::uint64_t>();
}

// Bytes that no reply message decodes from: a field header whose length runs past the end.
const Bytes kGarbage = {0x0a, 0xff, 0xff, 0xff, 0x0f, 0x01, 0x02};

// Each branch reads and checks its fields before it calls the server, so a request refused here
// leaves the earlier faults as they were.
json apply_fault(LightServer& server, const json& body) {
    const std::string fault = text_of(body, "fault");
    if (fault == "stall") {
        // Without "ms" the stall lasts 3,600,000 ms, one hour.
        const auto delay = std::chrono::milliseconds(whole_number(body, "ms", 3'600'000));
        const auto before = static_cast<std::size_t>(whole_number(body, "before", 0));
        for (const auto& method : fault_methods(body, "")) server.set_stall(method, before, delay);
    } else if (fault == "garbage") {
        for (const auto& method : fault_methods(body, "GetBlockRange")) server.set_raw_replies(method, {kGarbage});
    } else if (fault == "stream_error") {
        const auto after = static_cast<std::size_t>(whole_number(body, "after", 1));
        const auto code = static_cast<int>(whole_number(body, "code", 14));
        std::string message = text_of(body, "message");
        if (message.empty()) message = "the stream broke";
        for (const auto& method : fault_methods(body, "GetBlockRange")) {
            server.set_stream_error(method, after, code, message);
        }
    } else if (fault == "forged_block") {
        // Without "height" the block at the current tip is the one forged.
        server.forge_block(whole_number(body, "height", server.tip_height()));
    } else if (fault == "no_header") {
        const std::string named = text_of(body, "method");
        server.serve_without_headers(named.empty() ? "GetBlock" : named);
    } else if (fault == "cut") {
        server.cut();
    } else if (fault == "regrow") {
        server.regrow();
    } else if (fault == "tree_state") {
        const auto answer = tree_state_fault_named(text_of(body, "answer"));
        if (!answer) {
            throw std::invalid_argument(
                "\"answer\" must be wrong-hash, unparsable-tree, wrong-height, next-tree or none");
        }
        server.set_tree_state_fault(*answer);
    } else if (fault == "transaction") {
        const std::string answer = text_of(body, "answer");
        if (answer == "other") {
            server.set_transaction_fault(TransactionFault::Other);
        } else if (answer == "empty") {
            server.set_transaction_fault(TransactionFault::Empty);
        } else {
            throw std::invalid_argument("\"answer\" must be other or empty");
        }
    } else if (fault == "tip_above") {
        const std::uint64_t blocks = whole_number(body, "blocks", 10);
        if (blocks < 1 || blocks > 1000) throw std::invalid_argument("\"blocks\" must be 1 to 1000");
        server.set_tip_above_chain(blocks);
    } else if (fault == "transparent_in_no_block") {
        const std::uint64_t mottis = amount_of(body);
        // amount_of lets 0 through, so this branch has to refuse it itself.
        if (mottis == 0) throw std::invalid_argument("a payment of nothing is no payment");
        // Stays empty when the request names no height, so the server can tell that case from a
        // given one. The fallback of 0 below is not reached, because the key is known to be there.
        std::optional<std::uint64_t> height;
        if (body.contains("height")) height = whole_number(body, "height", 0);
        // With the tip at 200, heights 1 to 200 pass, while 0 and 201 are refused.
        if (height && (*height == 0 || *height > server.tip_height())) {
            throw std::invalid_argument("\"height\" must be a height of the chain, 1 to " +
                                        std::to_string(server.tip_height()));
        }
        const Hash32 txid = server.serve_transparent_payment_in_no_block(text_of(body, "address"),
                                                                         static_cast<std::int64_t>(mottis), height);
        return json{{"fault", fault},
                    {"cut", server.is_cut()},
                    {"tip", server.tip_height()},
                    {"txid", sapling::txidToText(txid)}};
    } else if (fault == "clear") {
        server.clear_faults();
    } else {
        throw std::invalid_argument(
            "\"fault\" must be stall, garbage, stream_error, forged_block, tree_state, no_header, transaction, "
            "tip_above, transparent_in_no_block, cut, regrow or clear");
    }
    // Tip and cut state are read after the fault was applied, so the reply shows what the fault
    // did to them.
    return json{{"fault", fault}, {"cut", server.is_cut()}, {"tip", server.tip_height()}};
}

}  // namespace

// Works in integers throughout, so no amount is rounded. For "1.5" the whole part gives 1 *
// 100000000, then the digit 5 is worth 5 * 10000000, which makes 150000000.
std::optional<std::uint64_t> parse_znta(std::string_view text) {
    const std::size_t point = text.find('.');
    // Without a point, find returns npos and substr takes the whole text. Only the first point
    // splits: in "1.2.3" the fraction is "2.3", whose point fails the digit check.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // One side may be empty, so "5." and ".5" pass, but "." and "" do not. Eight whole digits at
    // most keep the product below 10^16, far inside 64 bits, so the limit on money can wait until
    // the end.
    if ((whole.empty() && fraction.empty()) || fraction.size() > 8 || whole.size() > 8) return std::nullopt;
    std::uint64_t mottis = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        mottis = mottis * 10 + static_cast<std::uint64_t>(c - '0');
    }
    std::uint64_t scale = kMottisPerZnta;
    mottis *= scale;
    for (char c : fraction) {
        if (c < '0' || c > '9') return std::nullopt;
        // Dividing before adding makes the first decimal worth 10000000 mottis and the eighth
        // worth 1.
        scale /= 10;
        mottis += scale * static_cast<std::uint64_t>(c - '0');
    }
    if (mottis > static_cast<std::uint64_t>(sapling::kMaxMoney)) return std::nullopt;
    return mottis;
}

std::string format_znta(std::uint64_t mottis) {
    std::string text = std::to_string(mottis / kMottisPerZnta);
    std::string fraction = std::to_string(mottis % kMottisPerZnta);
    // Returning here for whole amounts also guarantees the loop below a digit other than 0 to stop
    // at.
    if (fraction == "0") return text;
    // Restores the leading zeros that to_string drops. 5000000 mottis give "5000000", padded to
    // "05000000" and trimmed to "05", so the text is "0.05"; unpadded it would read "0.5".
    fraction.insert(0, 8 - fraction.size(), '0');
    while (fraction.back() == '0') fraction.pop_back();
    return text + "." + fraction;
}

ControlChannel::ControlChannel(LightServer& server, std::uint16_t port)
    : server_(server), http_(std::make_unique<httplib::Server>()) {
    http_->Get("/control/state", [this](const httplib::Request&, httplib::Response& res) {
        reply(res, json{{"uri", server_.uri()},
                        {"address", server_.own_address()},
                        {"tip", server_.tip_height()},
                        {"balance", server_.own_balance()}});
    });
    http_->Post("/control/pay", guarded([this](const json& body) -> json {
                    const std::vector<PaymentOutput> outputs = payment_outputs(body);
                    std::uint64_t mottis = 0;
                    // Summed only for the reply, so that the caller sees the total of all outputs.
                    for (const auto& output : outputs) mottis += output.value;
                    const Payment paid = server_.pay(outputs);
                    return json{{"txid", sapling::txidToText(paid.txid)}, {"height", paid.height}, {"mottis", mottis}};
                }));
    http_->Get("/control/received", [this](const httplib::Request&, httplib::Response& res) {
        json notes = json::array();
        for (const auto& note : server_.received()) {
            notes.push_back(json{{"txid", sapling::txidToText(note.txid)},
                                 {"height", note.height},
                                 {"output", note.output},
                                 {"mottis", note.value},
                                 {"memo", note.memo}});
        }
        reply(res, json{{"notes", std::move(notes)}});
    });
    http_->Post("/control/mine", guarded([this](const json& body) -> json {
                    const int blocks = body.value("blocks", 1);
                    if (blocks < 1 || blocks > 1000) throw std::invalid_argument("\"blocks\" must be 1 to 1000");
                    for (int i = 0; i < blocks; ++i) server_.mine_block();
                    return json{{"tip", server_.tip_height()}};
                }));

    http_->Post("/control/fault", guarded([this](const json& body) -> json { return apply_fault(server_, body); }));

    // Must come before the bind, because the options are applied to the socket as it is created.
    sim::holdPortAlone(*http_);
    // Both ways of binding end in one number: the port obtained, or a value not above 0 on
    // failure.
    const int bound = port == 0 ? http_->bind_to_any_port("127.0.0.1") : (http_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("the control channel cannot listen on 127.0.0.1:" + std::to_string(port));
    port_ = static_cast<std::uint16_t>(bound);
    // Binding is already done on the constructor's thread, so port_ is known and a taken port
    // throws to the caller before there is a thread to clean up.
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // stop() only ends a listener that has started.
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ControlChannel::~ControlChannel() {
    // Makes listen_after_bind return, without which the join would wait forever. The join must
    // come before the members go, since the thread still uses http_ and a std::thread destroyed
    // while joinable ends the program.
    http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace zentara::sim::lightd
