#pragma once

// The keyed hashes of Sapling (§concreteprfs, §concretecrhivk, §concretesaplingkdf).

#include "sapling/field/fs.h"
#include "sapling/hash/blake2.h"
#include "sapling/jubjub/point.h"

namespace sapling {

// PRF^expand(sk, t) = BLAKE2b-512("Zcash_ExpandSeed", sk || t).
Hash512 prfExpand(ByteSpan sk, ByteSpan t);

// ToScalar(x) = LEOS2IP_512(x) mod r_J (§saplingkeycomponents).
Fs toScalar(const Hash512& wide);

// CRH^ivk(ak, nk): BLAKE2s-256("Zcashivk", repr(ak) || repr(nk)) with the top 5 bits cleared,
// read as a little-endian integer below 2^251 < r_J.
Fs crhIvk(const Hash256& akBytes, const Hash256& nkBytes);

// PRF^nf(nk, rho) = BLAKE2s-256("Zcash_nf", repr(nk) || repr(rho)).
Hash256 prfNf(const Hash256& nkBytes, const Hash256& rhoBytes);

// PRF^ock(ovk, cv, cmu, ephemeralKey) = BLAKE2b-256("Zcash_Derive_ock", ovk || cv || cmu || epk).
Hash256 prfOck(const Hash256& ovk, const Hash256& cv, const Hash256& cmu, const Hash256& epk);

// KDF^Sapling(sharedSecret, epk) = BLAKE2b-256("Zcash_SaplingKDF", repr(sharedSecret) || repr(epk)).
Hash256 kdfSapling(const JubjubPoint& sharedSecret, const Hash256& epkBytes);

}  // namespace sapling
