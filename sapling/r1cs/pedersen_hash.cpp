#include "sapling/r1cs/pedersen_hash.h"

#include <memory>
#include <mutex>

#include "sapling/hash/pedersen.h"

namespace sapling::r1cs {
namespace {

constexpr std::size_t kChunksPerSegment = 63;

using SegmentWindows = std::vector<std::array<Coordinates, 4>>;

// Window j of segment i holds k * 16^j * I_{i+1} for k = 1..4, in Montgomery coordinates.
SegmentWindows segmentWindows(std::size_t segment) {
    SegmentWindows windows;
    JubjubPoint gen = pedersenGenerator(segment + 1);
    for (std::size_t j = 0; j < kChunksPerSegment; ++j) {
        std::array<Coordinates, 4> table{};
        JubjubPoint g = gen;
        for (auto& entry : table) {
            entry = edwardsToMontgomery(g.toAffine());
            g += gen;
        }
        windows.push_back(table);
        gen = gen.doubled().doubled().doubled().doubled();
    }
    return windows;
}

const SegmentWindows& windowsOf(std::size_t segment) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<SegmentWindows>> cache;
    std::lock_guard lock(mutex);
    while (cache.size() <= segment) cache.push_back(std::make_unique<SegmentWindows>(segmentWindows(cache.size())));
    return *cache[segment];
}

}  // namespace

std::vector<Boolean> noteCommitmentPersonalization() { return std::vector<Boolean>(6, Boolean::constant(true)); }

std::vector<Boolean> merkleTreePersonalization(unsigned layer) {
    std::vector<Boolean> bits;
    for (unsigned i = 0; i < 6; ++i) bits.push_back(Boolean::constant(((layer >> i) & 1) != 0));
    return bits;
}

EdwardsPoint pedersenHash(ConstraintSystem& cs, const std::vector<Boolean>& personalization,
                          const std::vector<Boolean>& bits) {
    std::vector<Boolean> all(personalization);
    all.insert(all.end(), bits.begin(), bits.end());
    std::optional<EdwardsPoint> result;
    std::size_t position = 0;
    for (std::size_t segment = 0; position < all.size(); ++segment) {
        const SegmentWindows& windows = windowsOf(segment);
        std::optional<MontgomeryPoint> segmentSum;
        for (std::size_t w = 0; w < kChunksPerSegment && position < all.size(); ++w) {
            std::array<Boolean, 3> chunk = {Boolean::constant(false), Boolean::constant(false),
                                            Boolean::constant(false)};
            for (std::size_t k = 0; k < 3 && position < all.size(); ++k) chunk[k] = all[position++];
            auto [x, y] = lookup3XyWithConditionalNegation(cs, chunk, windows[w]);
            MontgomeryPoint p(x, y);
            segmentSum = segmentSum ? p.add(cs, *segmentSum) : p;
        }
        EdwardsPoint edwards = segmentSum->toEdwards(cs);
        result = result ? edwards.add(cs, *result) : edwards;
    }
    return *result;
}

}  // namespace sapling::r1cs
