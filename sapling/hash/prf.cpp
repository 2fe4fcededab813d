/*
 * Thin wrappers that feed byte strings, in a fixed order, to BLAKE2 under a separate
 * personalisation for each purpose.
 */
#include "sapling/hash/prf.h"

#include <sodium.h>

namespace sapling {

Hash512 prfExpand(ByteSpan sk, ByteSpan t) { return blake2b512("Zcash_ExpandSeed", {sk, t}); }

Fs toScalar(const Hash512& wide) { return Fs::fromBytesWide(wide); }

Fs crhIvk(const Hash256& akBytes, const Hash256& nkBytes) {
    Hash256 h = blake2s256("Zcashivk", {akBytes, nkBytes});
    // Keeps the low 3 bits of the last byte (0xff becomes 0x07), so fromBytes always has a value
    // to dereference.
    h[31] &= 0x07;
    const Fs ivk = *Fs::fromBytes(h);  // below 2^251, hence canonical
    // The digest is the key in byte form.
    sodium_memzero(h.data(), h.size());
    return ivk;
}

Hash256 prfNf(const Hash256& nkBytes, const Hash256& rhoBytes) { return blake2s256("Zcash_nf", {nkBytes, rhoBytes}); }

Hash256 prfOck(const Hash256& ovk, const Hash256& cv, const Hash256& cmu, const Hash256& epk) {
    return blake2b256("Zcash_Derive_ock", {ovk, cv, cmu, epk});
}

Hash256 kdfSapling(const JubjubPoint& sharedSecret, const Hash256& epkBytes) {
    const Hash256 shared = sharedSecret.toBytes();
    return blake2b256("Zcash_SaplingKDF", {shared, epkBytes});
}

}  // namespace sapling
