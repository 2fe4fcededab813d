/*
 * Reads positional arguments from a JSON-RPC parameter list and turns a missing or ill-typed one
 * into an RpcFailure. The readers go through one lookup, param, and the overloads with a fallback
 * use it only for an absent argument, so a wrong type still fails.
 */
#include <cmath>

#include "method_table.h"

namespace zentarad {

namespace {

// Marked as not returning, so callers can go on to read the value without a branch of their own.
[[noreturn]] void wrongType(const char* name, const char* expected) {
    throw RpcFailure(code::kTypeError, std::string("Expected type ") + expected + " for " + name);
}

}  // namespace

// An explicit null counts as absent, which lets a caller skip an optional argument and still pass
// a later one. The pointer refers into `params` and must not outlive it.
const json* param(const json& params, std::size_t index) {
    if (!params.is_array() || index >= params.size() || params[index].is_null()) return nullptr;
    return &params[index];
}

std::string paramString(const json& params, std::size_t index, const char* name) {
    const json* value = param(params, index);
    if (!value) throw RpcFailure(code::kInvalidParameter, std::string("Missing parameter ") + name);
    if (!value->is_string()) wrongType(name, "string");
    return value->get<std::string>();
}

std::string paramString(const json& params, std::size_t index, const char* name, const std::string& fallback) {
    return param(params, index) ? paramString(params, index, name) : fallback;
}

long long paramInt(const json& params, std::size_t index, const char* name) {
    const json* value = param(params, index);
    if (!value) throw RpcFailure(code::kInvalidParameter, std::string("Missing parameter ") + name);
    // A number written as 1.0 is a floating-point value in JSON and is rejected here, even though
    // it is whole.
    if (!value->is_number_integer()) wrongType(name, "int");
    return value->get<long long>();
}

long long paramInt(const json& params, std::size_t index, const char* name, long long fallback) {
    return param(params, index) ? paramInt(params, index, name) : fallback;
}

bool paramBool(const json& params, std::size_t index, const char* name, bool fallback) {
    const json* value = param(params, index);
    if (!value) return fallback;
    if (!value->is_boolean()) wrongType(name, "bool");
    return value->get<bool>();
}

// Accepts a number or a numeric string and returns whole coins, not mottis.
double paramAmount(const json& params, std::size_t index, const char* name) {
    const json* value = param(params, index);
    if (!value) throw RpcFailure(code::kInvalidParameter, std::string("Missing parameter ") + name);
    double amount = 0;
    if (value->is_number()) {
        amount = value->get<double>();
    } else if (value->is_string()) {
        try {
            std::size_t used = 0;
            const std::string text = value->get<std::string>();
            amount = std::stod(text, &used);
            // stod stops at the first character it cannot use. For "1.5x" it reads 3 of 4
            // characters, and the difference exposes the trailing text.
            if (used != text.size()) throw RpcFailure(code::kTypeError, "Invalid amount");
        } catch (const std::logic_error&) {
            throw RpcFailure(code::kTypeError, "Invalid amount");
        }
    } else {
        wrongType(name, "number");
    }
    // The finite test matters because stod also accepts "nan" and "inf", and comparisons with NaN
    // are false. Both 0 and 21000000 are allowed.
    if (!std::isfinite(amount) || amount < 0 || amount > 21000000.0) throw RpcFailure(code::kTypeError, "Amount out of range");
    return amount;
}

double paramAmount(const json& params, std::size_t index, const char* name, double fallback) {
    return param(params, index) ? paramAmount(params, index, name) : fallback;
}

}  // namespace zentarad
