/*
 * Builds and checks the unlocking scripts of pay-to-public-key-hash inputs. p2pkhScriptSig signs
 * with ecdsaSignDer, adds the hash type byte and pushes the result ahead of the compressed key;
 * checkP2pkhScriptSig takes the same layout apart, so a change to one needs the matching change in
 * the other. Both are handed the signature hash, which the caller computes beforehand.
 */
#include "sapling/transaction/transparent_signing.h"

#include <secp256k1.h>
#include <sodium.h>

#include <cstdlib>

#include "sapling/transaction/sighash.h"
#include "sapling/transparent/secp256k1_context.h"

namespace sapling {
namespace {

void push(Script& s, std::span<const std::uint8_t> data) {
    // Every push here (a signature of at most 73 bytes, a 33-byte key) fits a one-byte opcode.
    s.bytes.push_back(static_cast<std::uint8_t>(data.size()));
    s.bytes.insert(s.bytes.end(), data.begin(), data.end());
}

}  // namespace

std::vector<std::uint8_t> ecdsaSignDer(const transparent::SecretKey& key, const Hash256& digest) {
    secp256k1_ecdsa_signature sig;
    if (secp256k1_ecdsa_sign(transparent::signingContext(), &sig, digest.data(), key.bytes().data(), nullptr, nullptr) != 1) {
        std::abort();  // a SecretKey is always a valid key
    }
    // Two integers of at most 33 bytes with their headers need at most 2 + 2 * 35 = 72 bytes; the
    // serialiser sets len to the real size.
    std::vector<std::uint8_t> der(72);
    std::size_t len = der.size();
    secp256k1_ecdsa_signature_serialize_der(secp256k1_context_static, der.data(), &len, &sig);
    der.resize(len);
    return der;
}

Script p2pkhScriptSig(const transparent::SecretKey& key, const Hash256& sighash) {
    std::vector<std::uint8_t> sig = ecdsaSignDer(key, sighash);
    sig.push_back(static_cast<std::uint8_t>(kSighashAll));
    Script s;
    push(s, sig);
    push(s, key.publicKeyCompressed());
    return s;
}

bool checkP2pkhScriptSig(const Script& scriptSig, const Script& scriptPubKey, const Hash256& sighash) {
    const auto address = TransparentAddress::fromScript(scriptPubKey);
    if (!address || address->kind != TransparentAddress::Kind::PublicKeyHash) return false;
    const auto& b = scriptSig.bytes;
    // With b[0] = 72 the script must be 1 + 72 + 1 + 33 = 107 bytes, with the key's length at
    // b[73]. The size is compared first, so that index is in bounds.
    if (b.empty() || b[0] < 9 || b[0] > 73 || b.size() != 1u + b[0] + 1 + 33 || b[1u + b[0]] != 33) return false;
    const std::span<const std::uint8_t> sigWithType(b.data() + 1, b[0]);
    const std::span<const std::uint8_t> pubkey(b.data() + 2 + b[0], 33);
    if (sigWithType.back() != kSighashAll) return false;
    // The output commits only to a hash of the key, so without this a valid signature by any other
    // key would pass.
    if (transparent::hash160(pubkey) != address->hash) return false;

    secp256k1_pubkey pk;
    secp256k1_ecdsa_signature sig;
    if (secp256k1_ec_pubkey_parse(secp256k1_context_static, &pk, pubkey.data(), pubkey.size()) != 1) return false;
    // The last byte is the hash type and not part of the DER, hence the size less one.
    if (secp256k1_ecdsa_signature_parse_der(secp256k1_context_static, &sig, sigWithType.data(),
                                            sigWithType.size() - 1) != 1) {
        return false;
    }
    return secp256k1_ecdsa_verify(secp256k1_context_static, &sig, sighash.data(), &pk) == 1;
}

}  // namespace sapling
