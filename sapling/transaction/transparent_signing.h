#pragma once

// Signing transparent pay-to-public-key-hash inputs with libsecp256k1: an ECDSA signature
// (DER, low S) over the input's signature hash, SIGHASH_ALL, and the unlocking script
// <signature || 0x01> <compressed public key>.

#include <optional>
#include <vector>

#include "sapling/hash/blake2.h"
#include "sapling/transaction/script.h"
#include "sapling/transparent/bip32.h"

namespace sapling {

// The DER encoding of an ECDSA signature of the 32-byte digest (RFC 6979 nonce).
std::vector<std::uint8_t> ecdsaSignDer(const transparent::SecretKey& key, const Hash256& digest);

// The unlocking script of a pay-to-public-key-hash input signed with SIGHASH_ALL.
Script p2pkhScriptSig(const transparent::SecretKey& key, const Hash256& sighash);

// Whether `scriptSig` unlocks the pay-to-public-key-hash `scriptPubKey` for `sighash`: exactly two
// pushes, a SIGHASH_ALL signature that verifies, and a compressed key of the script's hash.
bool checkP2pkhScriptSig(const Script& scriptSig, const Script& scriptPubKey, const Hash256& sighash);

}  // namespace sapling
