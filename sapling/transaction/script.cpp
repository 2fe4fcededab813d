/*
 * Builds the two standard locking scripts from a 20-byte hash and recognises them again by exact
 * length and opcodes. The builders and the matcher must agree byte for byte, so that an address
 * turned into a script reads back as the same address.
 */
#include "sapling/transaction/script.h"

#include <algorithm>

namespace sapling {
namespace {

constexpr std::uint8_t kOpDup = 0x76;
constexpr std::uint8_t kOpHash160 = 0xa9;
constexpr std::uint8_t kOpEqual = 0x87;
constexpr std::uint8_t kOpEqualVerify = 0x88;
constexpr std::uint8_t kOpCheckSig = 0xac;
// Pushes the next 20 bytes, the length of the hash, on the stack.
constexpr std::uint8_t kPush20 = 0x14;

}  // namespace

// Three opcode bytes, the 20-byte hash and two closing opcodes make 25 bytes.
Script p2pkhScript(const transparent::Hash160& keyHash) {
    Script s;
    s.bytes = {kOpDup, kOpHash160, kPush20};
    s.bytes.insert(s.bytes.end(), keyHash.begin(), keyHash.end());
    s.bytes.push_back(kOpEqualVerify);
    s.bytes.push_back(kOpCheckSig);
    return s;
}

Script p2shScript(const transparent::Hash160& scriptHash) {
    Script s;
    s.bytes = {kOpHash160, kPush20};
    s.bytes.insert(s.bytes.end(), scriptHash.begin(), scriptHash.end());
    s.bytes.push_back(kOpEqual);
    return s;
}

Script TransparentAddress::script() const { return kind == Kind::PublicKeyHash ? p2pkhScript(hash) : p2shScript(hash); }

std::optional<TransparentAddress> TransparentAddress::fromScript(const Script& script) {
    const auto& b = script.bytes;
    TransparentAddress address;
    // The size is tested first, which keeps the fixed indexes within the script. The hash lies at
    // offsets 3 to 22, so the closing opcodes are at 23 and 24.
    if (b.size() == 25 && b[0] == kOpDup && b[1] == kOpHash160 && b[2] == kPush20 && b[23] == kOpEqualVerify &&
        b[24] == kOpCheckSig) {
        address.kind = Kind::PublicKeyHash;
        std::copy(b.begin() + 3, b.begin() + 23, address.hash.begin());
        return address;
    }
    // Here the hash starts one byte earlier, at offsets 2 to 21, with the closing opcode at 22.
    if (b.size() == 23 && b[0] == kOpHash160 && b[1] == kPush20 && b[22] == kOpEqual) {
        address.kind = Kind::ScriptHash;
        std::copy(b.begin() + 2, b.begin() + 22, address.hash.begin());
        return address;
    }
    return std::nullopt;
}

}  // namespace sapling
