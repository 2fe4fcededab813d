#pragma once

// Reply texts that carry a seed or keys, written without leaving a copy of them behind.

#include <string>

#include <nlohmann/json.hpp>

namespace commands {

// `value` as `value.dump(indent)` writes it (invalid UTF-8 replaced), in a text of exactly its
// length: it never grows, so no shorter buffer holding part of it is freed on the way, and the
// writer's own buffer is wiped. Every string of `value` is wiped afterwards.
std::string dump_secret(nlohmann::ordered_json& value, int indent);

// Zeroes and empties every string value of `value`, at any depth.
void wipe_strings(nlohmann::ordered_json& value);

}  // namespace commands
