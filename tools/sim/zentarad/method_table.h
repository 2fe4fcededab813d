#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace zentarad {

using json = nlohmann::ordered_json;

class NodeState;

// A JSON-RPC failure as the node reports it: the error object {"code", "message"}.
struct RpcFailure : std::runtime_error {
    RpcFailure(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

// The node's own error codes (the Bitcoin family's numbering).
namespace code {
constexpr int kMisc = -1;
constexpr int kTypeError = -3;
constexpr int kWalletError = -4;
constexpr int kInvalidAddress = -5;
constexpr int kInsufficientFunds = -6;
constexpr int kInvalidParameter = -8;
constexpr int kInWarmup = -28;
constexpr int kUnlockNeeded = -13;
constexpr int kWrongPassphrase = -14;
constexpr int kWrongEncState = -15;
constexpr int kClientNodeAlreadyAdded = -23;
constexpr int kClientInvalidIpOrSubnet = -30;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
}  // namespace code

// A method runs with the state's lock held and returns the "result" value.
using Handler = std::function<json(NodeState&, const json& params)>;
using MethodTable = std::map<std::string, Handler>;

void registerChainMethods(MethodTable& table);
void registerNetworkMethods(MethodTable& table);
void registerWalletMethods(MethodTable& table);
void registerKeyMethods(MethodTable& table);
void registerOperationMethods(MethodTable& table);

// Parameter readers in the node's manner: a missing optional parameter takes its default,
// a parameter of the wrong JSON type is error -1/-3 with the node's wording.
const json* param(const json& params, std::size_t index);
std::string paramString(const json& params, std::size_t index, const char* name);
std::string paramString(const json& params, std::size_t index, const char* name, const std::string& fallback);
long long paramInt(const json& params, std::size_t index, const char* name, long long fallback);
long long paramInt(const json& params, std::size_t index, const char* name);
bool paramBool(const json& params, std::size_t index, const char* name, bool fallback);
double paramAmount(const json& params, std::size_t index, const char* name, double fallback);
double paramAmount(const json& params, std::size_t index, const char* name);

}  // namespace zentarad
