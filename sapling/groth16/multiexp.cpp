#include "sapling/groth16/multiexp.h"

#include <cmath>
#include <mutex>

#include "sapling/groth16/parallel.h"

namespace sapling::groth16 {
namespace {

using bls12_381::G1;
using bls12_381::G1Affine;
using bls12_381::G2;
using bls12_381::G2Affine;
using Limbs = Fr::Limbs;

unsigned windowBits(const Limbs& s, unsigned offset, unsigned width) {
    unsigned limb = offset / 64, shift = offset % 64;
    if (limb >= 4) return 0;
    std::uint64_t v = s[limb] >> shift;
    if (shift + width > 64 && limb + 1 < 4) v |= s[limb + 1] << (64 - shift);
    return static_cast<unsigned>(v & ((1ULL << width) - 1));
}

template <typename Point, typename Affine>
Point pippenger(std::span<const Affine> bases, std::span<const Fr> scalars) {
    // Scalars 0 and 1 are common in the witness (bits): skip the zeros, add the ones directly.
    std::vector<std::size_t> general, unit;
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        if (scalars[i].isZero()) continue;
        (scalars[i] == Fr::one() ? unit : general).push_back(i);
    }
    Point ones;
    {
        std::mutex mutex;
        parallelRanges(unit.size(), 2048, [&](std::size_t begin, std::size_t end) {
            Point part;
            for (std::size_t k = begin; k < end; ++k) part += bases[unit[k]];
            std::lock_guard lock(mutex);
            ones += part;
        });
    }
    if (general.empty()) return ones;
    std::vector<Limbs> limbs(general.size());
    parallelRanges(general.size(), 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) limbs[k] = scalars[general[k]].toLimbs();
    });

    const std::size_t n = general.size();
    const unsigned c = n < 32 ? 3u : static_cast<unsigned>(std::ceil(std::log(static_cast<double>(n))));
    const unsigned windows = (Fr::kNumBits + c - 1) / c;
    const std::size_t chunks = std::max<std::size_t>(1, (2 * workerCount() + windows - 1) / windows);
    const std::size_t chunkSize = (n + chunks - 1) / chunks;
    std::vector<Point> partial(static_cast<std::size_t>(windows) * chunks);

    parallelRanges(partial.size(), 1, [&](std::size_t begin, std::size_t end) {
        std::vector<Point> buckets((1u << c) - 1);
        for (std::size_t task = begin; task < end; ++task) {
            unsigned w = static_cast<unsigned>(task / chunks);
            std::size_t chunk = task % chunks;
            std::fill(buckets.begin(), buckets.end(), Point());
            std::size_t from = chunk * chunkSize, to = std::min(n, from + chunkSize);
            for (std::size_t k = from; k < to; ++k) {
                unsigned digit = windowBits(limbs[k], w * c, c);
                if (digit != 0) buckets[digit - 1] += bases[general[k]];
            }
            Point running, sum;
            for (std::size_t b = buckets.size(); b-- > 0;) {
                running += buckets[b];
                sum += running;
            }
            partial[task] = sum;
        }
    });

    Point acc;
    for (unsigned w = windows; w-- > 0;) {
        for (unsigned i = 0; i < c; ++i) acc = acc.doubled();
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) acc += partial[w * chunks + chunk];
    }
    return acc + ones;
}

template <typename Point, typename Affine>
std::vector<Affine> fixedBase(const Point& base, std::span<const Fr> scalars) {
    constexpr unsigned kWindow = 8;
    constexpr unsigned kWindows = (Fr::kNumBits + kWindow - 1) / kWindow;
    // table[w][k] = k * 2^(8w) * base
    std::vector<Point> tableJ(static_cast<std::size_t>(kWindows) << kWindow);
    Point g = base;
    for (unsigned w = 0; w < kWindows; ++w) {
        Point acc;
        for (unsigned k = 0; k < (1u << kWindow); ++k) {
            tableJ[(static_cast<std::size_t>(w) << kWindow) + k] = acc;
            acc += g;
        }
        g = acc;
    }
    std::vector<Affine> table = Point::batchToAffine(tableJ);
    std::vector<Point> out(scalars.size());
    parallelRanges(scalars.size(), 256, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            Limbs s = scalars[i].toLimbs();
            Point acc;
            for (unsigned w = 0; w < kWindows; ++w) {
                unsigned digit = windowBits(s, w * kWindow, kWindow);
                if (digit) acc += table[(static_cast<std::size_t>(w) << kWindow) + digit];
            }
            out[i] = acc;
        }
    });
    std::vector<Affine> result(out.size());
    parallelRanges(out.size(), 1024, [&](std::size_t begin, std::size_t end) {
        auto part = Point::batchToAffine(std::span<const Point>(out.data() + begin, end - begin));
        std::copy(part.begin(), part.end(), result.begin() + static_cast<std::ptrdiff_t>(begin));
    });
    return result;
}

}  // namespace

G1 multiexp(std::span<const G1Affine> bases, std::span<const Fr> scalars) {
    return pippenger<G1, G1Affine>(bases, scalars);
}

G2 multiexp(std::span<const G2Affine> bases, std::span<const Fr> scalars) {
    return pippenger<G2, G2Affine>(bases, scalars);
}

std::vector<G1Affine> fixedBaseBatch(const G1& base, std::span<const Fr> scalars) {
    return fixedBase<G1, G1Affine>(base, scalars);
}

std::vector<G2Affine> fixedBaseBatch(const G2& base, std::span<const Fr> scalars) {
    return fixedBase<G2, G2Affine>(base, scalars);
}

G1 mul(const G1& p, const Fr& s) { return p.mulLimbs(s.toLimbs()); }
G2 mul(const G2& p, const Fr& s) { return p.mulLimbs(s.toLimbs()); }

}  // namespace sapling::groth16
