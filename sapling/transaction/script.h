#pragma once

// Transparent locking scripts (§addressandkeyencoding): the two standard forms a wallet pays to
// and recognises, pay-to-public-key-hash (25 bytes) and pay-to-script-hash (23 bytes).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sapling/transparent/encoding.h"

namespace sapling {

struct Script {
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Script&, const Script&) = default;
};

// A transparent destination: the 20-byte hash and which of the two forms it stands for.
struct TransparentAddress {
    enum class Kind { PublicKeyHash, ScriptHash };
    Kind kind = Kind::PublicKeyHash;
    transparent::Hash160 hash{};

    // OP_DUP OP_HASH160 <20> OP_EQUALVERIFY OP_CHECKSIG, or OP_HASH160 <20> OP_EQUAL.
    Script script() const;
    // The address a script pays to; nothing for any other script.
    static std::optional<TransparentAddress> fromScript(const Script& script);
    friend bool operator==(const TransparentAddress&, const TransparentAddress&) = default;
};

Script p2pkhScript(const transparent::Hash160& keyHash);
Script p2shScript(const transparent::Hash160& scriptHash);

}  // namespace sapling
