#include "sapling/r1cs/pedersen_hash.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "sapling/hash/pedersen.h"

namespace sapling::r1cs {
namespace {

constexpr std::size_t kChunksPerSegment = 63;

// Window j of segment i holds k * 16^j * I_{i+1} for k = 1..4, in Montgomery coordinates and as
// Jubjub points.
struct SegmentWindows {
    std::vector<std::array<Coordinates, 4>> montgomery;
    std::vector<std::array<JubjubPoint, 4>> edwards;
};

SegmentWindows segmentWindows(std::size_t segment) {
    SegmentWindows windows;
    JubjubPoint gen = pedersenGenerator(segment + 1);
    for (std::size_t j = 0; j < kChunksPerSegment; ++j) {
        std::array<Coordinates, 4> table{};
        std::array<JubjubPoint, 4> points{};
        JubjubPoint g = gen;
        for (std::size_t k = 0; k < 4; ++k) {
            table[k] = edwardsToMontgomery(g.toAffine());
            points[k] = g;
            g += gen;
        }
        windows.montgomery.push_back(table);
        windows.edwards.push_back(points);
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

template <typename T>
void wipe(std::vector<T>& values) {
    detail::secureZero(values.data(), values.size() * sizeof(T));
}

// The slopes of a segment's Montgomery additions when every bit's value is known. The partial sums
// are added up as Jubjub points and brought to Montgomery form together, so the segment needs two
// shared inversions rather than one per addition. Entry k - 1 is the slope of the addition of
// chunk k to the sum of chunks 0..k-1.
std::optional<std::vector<Fr>> segmentSlopes(const SegmentWindows& windows, const std::vector<Boolean>& all,
                                             std::size_t position, std::size_t chunks) {
    std::vector<Coordinates> points;
    std::vector<JubjubPoint> sums;
    JubjubPoint sum;
    for (std::size_t w = 0; w < chunks; ++w) {
        std::array<bool, 3> bits{};
        for (std::size_t k = 0; k < 3 && position + 3 * w + k < all.size(); ++k) {
            const auto bit = all[position + 3 * w + k].value();
            if (!bit) return std::nullopt;
            bits[k] = *bit;
        }
        const std::size_t index = (bits[0] ? 1 : 0) + (bits[1] ? 2 : 0);
        Coordinates point = windows.montgomery[w][index];
        if (bits[2]) point.second = -point.second;
        const JubjubPoint& e = windows.edwards[w][index];
        sum = w == 0 ? (bits[2] ? e.negated() : e) : sum + (bits[2] ? e.negated() : e);
        points.push_back(point);
        sums.push_back(sum);
    }
    sums.pop_back();  // the segment's total is converted by toEdwards's own witness
    JubjubPoint::normalize(sums);
    // CtEdwardsToMont of each partial sum: x = (1 + v) / (1 - v), y = scale x / u.
    std::vector<Fr> denominators;
    for (const JubjubPoint& p : sums) {
        denominators.push_back(Fr::one() - p.y());
        denominators.push_back(p.x());
    }
    batchInvert(std::span<Fr>(denominators));
    std::vector<Fr> slopes;
    for (std::size_t k = 1; k < chunks; ++k) {
        const Fr x = (Fr::one() + sums[k - 1].y()) * denominators[2 * (k - 1)];
        const Fr y = montgomeryScale() * x * denominators[2 * (k - 1) + 1];
        slopes.push_back(y - points[k].second);
        denominators[k - 1] = x - points[k].first;  // the earlier entries are no longer needed
    }
    denominators.resize(slopes.size());
    batchInvert(std::span<Fr>(denominators));
    for (std::size_t k = 0; k < slopes.size(); ++k) slopes[k] *= denominators[k];
    wipe(points);
    wipe(sums);
    wipe(denominators);
    return slopes;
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
        const std::size_t chunks = std::min(kChunksPerSegment, (all.size() - position + 2) / 3);
        auto slopes = cs.hasValues() ? segmentSlopes(windows, all, position, chunks) : std::nullopt;
        std::optional<MontgomeryPoint> segmentSum;
        for (std::size_t w = 0; w < chunks; ++w) {
            std::array<Boolean, 3> chunk = {Boolean::constant(false), Boolean::constant(false),
                                            Boolean::constant(false)};
            for (std::size_t k = 0; k < 3 && position < all.size(); ++k) chunk[k] = all[position++];
            auto [x, y] = lookup3XyWithConditionalNegation(cs, chunk, windows.montgomery[w]);
            MontgomeryPoint p(x, y);
            if (!segmentSum) {
                segmentSum = p;
            } else {
                segmentSum = slopes ? p.add(cs, *segmentSum, (*slopes)[w - 1]) : p.add(cs, *segmentSum);
            }
        }
        if (slopes) wipe(*slopes);
        EdwardsPoint edwards = segmentSum->toEdwards(cs);
        result = result ? edwards.add(cs, *result) : edwards;
    }
    return *result;
}

}  // namespace sapling::r1cs
