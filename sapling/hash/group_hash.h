#pragma once

// Group hash into Jubjub (§concretegrouphashjubjub) and the fixed generators of Sapling derived
// from it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sapling/hash/blake2.h"
#include "sapling/jubjub/point.h"

namespace sapling {

// GroupHash^URS(D, M): a point of order r_J, or nothing.
std::optional<JubjubPoint> groupHash(std::string_view personal8, ByteSpan message);

// FindGroupHash(D, M): GroupHash(D, M || [i]) for the least byte i that gives a point.
// Nothing only for the rare message whose 256 tries all fail.
std::optional<JubjubPoint> findGroupHash(std::string_view personal8, ByteSpan message);

// DiversifyHash^Sapling(d) = GroupHash("Zcash_gd", d) (§concretediversifyhash): the diversified
// base g_d, or nothing for a diversifier that gives no point.
std::optional<JubjubPoint> diversifyHash(std::span<const std::uint8_t, 11> diversifier);

// The fixed generators, computed once on first use, each with a table for constant-time [s] B.
struct SaplingGenerators {
    FixedBaseTable spendAuth;            // G = FindGroupHash("Zcash_G_", "")   (§concretespendauthsig)
    FixedBaseTable proofGeneration;      // H = FindGroupHash("Zcash_H_", "")   (§saplingkeycomponents)
    FixedBaseTable nullifierPosition;    // J = FindGroupHash("Zcash_J_", "")   (§concretemixinghash)
    FixedBaseTable noteCommitRandomness; // FindGroupHash("Zcash_PH", "r")      (§concretewindowedcommit)
    FixedBaseTable valueCommitValue;     // V = FindGroupHash("Zcash_cv", "v")  (§concretehomomorphiccommit)
    FixedBaseTable valueCommitRandomness;// R = FindGroupHash("Zcash_cv", "r")  (§concretehomomorphiccommit)
};
const SaplingGenerators& generators();

}  // namespace sapling
