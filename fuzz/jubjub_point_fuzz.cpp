// Any 32 bytes as a Jubjub point encoding: refused, or a point on the curve whose canonical
// encoding is the input (the only exceptions being the two non-canonical encodings ZIP 216
// names, which the canonical decoder refuses), and the group law holds for it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "sapling/jubjub/point.h"

namespace {

using sapling::JubjubPoint;
using zentara::fuzz::require;

void checkPoint(std::span<const std::uint8_t, 32> bytes) {
    const auto point = JubjubPoint::fromBytes(bytes);
    const auto canonical = JubjubPoint::fromBytesCanonical(bytes);
    if (!point) {
        require(!canonical);
        return;
    }
    const auto encoded = point->toBytes();
    const bool same = std::equal(encoded.begin(), encoded.end(), bytes.begin());
    require(canonical.has_value() == same);
    if (!same) {
        // (0, 1) or (0, -1) with the sign bit set: the same point without it.
        require(point->extractU().toBytes() == JubjubPoint::identity().extractU().toBytes());
        std::array<std::uint8_t, 32> cleared{};
        std::copy(bytes.begin(), bytes.end(), cleared.begin());
        cleared[31] &= 0x7F;
        require(encoded == cleared);
    }
    const auto affine = point->toAffine();
    const auto again = JubjubPoint::fromAffine(affine.u, affine.v);
    require(again.has_value() && *again == *point);
    require(*point + JubjubPoint::identity() == *point);
    require((*point - *point) == JubjubPoint::identity());
    require(point->doubled() == *point + *point);
    require(point->negated().negated() == *point);
    const auto fromOwn = JubjubPoint::fromBytesCanonical(encoded);
    require(fromOwn.has_value() && *fromOwn == *point);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 32) return 0;
    checkPoint(std::span<const std::uint8_t, 32>(data, 32));
    return 0;
}
