// Tolerant readers of the node's JSON: a member that is missing, of another type, or out of the
// target type's range gives no value, never an exception.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "services/network_refresh_service.h"

namespace zentara::services {

namespace {

const json* member(const json& value, const char* key) {
    if (!value.is_object()) return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

// A number cut toward zero, or a boolean as 1 or 0, when the target type can hold it.
template <typename Int>
std::optional<Int> readWhole(const json& value, const char* key) {
    const json* field = member(value, key);
    if (!field) return std::nullopt;
    if (field->is_boolean()) return static_cast<Int>(field->get<bool>() ? 1 : 0);
    if (field->is_number_integer() && !field->is_number_unsigned()) {
        const int64_t number = field->get<int64_t>();
        if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) return std::nullopt;
        return static_cast<Int>(number);
    }
    if (field->is_number_unsigned()) {
        const uint64_t number = field->get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
        return static_cast<Int>(number);
    }
    if (field->is_number_float()) {
        const double number = std::trunc(field->get<double>());
        // The bounds are exact powers of two, so the comparison is exact in double.
        if (!std::isfinite(number) || number < static_cast<double>(std::numeric_limits<Int>::min()) ||
            number >= -static_cast<double>(std::numeric_limits<Int>::min())) {
            return std::nullopt;
        }
        return static_cast<Int>(number);
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> NetworkRefreshService::readOptionalInt(const json& value, const char* key) {
    return readWhole<int>(value, key);
}

std::optional<int64_t> NetworkRefreshService::readOptionalInt64(const json& value, const char* key) {
    return readWhole<int64_t>(value, key);
}

std::optional<double> NetworkRefreshService::readOptionalDouble(const json& value, const char* key) {
    const json* field = member(value, key);
    if (!field) return std::nullopt;
    if (field->is_boolean()) return field->get<bool>() ? 1.0 : 0.0;
    if (field->is_number()) return field->get<double>();
    return std::nullopt;
}

std::optional<bool> NetworkRefreshService::readOptionalBool(const json& value, const char* key) {
    const json* field = member(value, key);
    if (!field || !field->is_boolean()) return std::nullopt;
    return field->get<bool>();
}

std::optional<std::string> NetworkRefreshService::readOptionalString(const json& value, const char* key) {
    const json* field = member(value, key);
    if (!field || !field->is_string()) return std::nullopt;
    return field->get<std::string>();
}

std::optional<double> NetworkRefreshService::readOptionalAmount(const json& value, const char* key) {
    const json* field = member(value, key);
    if (!field || !field->is_string()) return std::nullopt;
    const std::string& text = field->get_ref<const std::string&>();
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text.c_str(), &end);
    // "nan", "inf" and overflow are no amount.
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace zentara::services
