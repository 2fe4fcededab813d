/*
 * Transforms vectors of Fr in place between coefficients and evaluations on a power-of-two domain
 * or its coset. forSize fixes the size, root and inverses; the four public transforms then share
 * one routine and differ in the root and the scaling around it. To divide by the vanishing
 * polynomial, callers go to the coset, where it is not zero, divide there and return with
 * icosetFft.
 */
#include "sapling/groth16/domain.h"

#include "sapling/groth16/parallel.h"

namespace sapling::groth16 {

std::optional<EvaluationDomain> EvaluationDomain::forSize(std::size_t size) {
    EvaluationDomain d;
    // Sizes 0 and 1 both give the one-point domain; 5 gives size 8 with log 3.
    while (d.size_ < size) {
        d.size_ <<= 1;
        ++d.log_;
        if (d.log_ > Fr::kTwoAdicity) return std::nullopt;
    }
    d.omega_ = Fr::rootOfUnity();
    // Each squaring halves the order of the root, so 2^k points remain after kTwoAdicity - k
    // squarings.
    for (unsigned i = d.log_; i < Fr::kTwoAdicity; ++i) d.omega_ = d.omega_.square();
    d.omegaInverse_ = *d.omega_.inverse();
    d.sizeInverse_ = *Fr::fromU64(d.size_).inverse();
    return d;
}

void EvaluationDomain::transform(std::vector<Fr>& a, const Fr& root) const {
    const std::size_t n = size_;
    // Bit-reversal permutation: j counts in reversed bit order, so for n = 8, i = 1 meets j = 4
    // and i = 3 meets j = 6. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 0, j = 0; i < n; ++i) {
        if (i < j) std::swap(a[i], a[j]);
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
    }
    // twiddles[j] = root^j for j < n / 2
    std::vector<Fr> twiddles(std::max<std::size_t>(1, n / 2));
    parallelRanges(twiddles.size(), 4096, [&](std::size_t begin, std::size_t end) {
        // Starting at root^begin makes each range independent of the others.
        Fr w = root.pow(static_cast<std::uint64_t>(begin));
        for (std::size_t j = begin; j < end; ++j) {
            twiddles[j] = w;
            w *= root;
        }
    });
    for (std::size_t len = 2; len <= n; len <<= 1) {
        // root^stride has order len, so one table serves every stage: for n = 8 and len = 4 the
        // stride is 2 and entries 0 and 2 are used.
        const std::size_t half = len / 2, stride = n / len, groups = n / len;
        auto butterflies = [&](std::size_t group, std::size_t jBegin, std::size_t jEnd) {
            Fr* lo = a.data() + group * len;
            Fr* hi = lo + half;
            for (std::size_t j = jBegin; j < jEnd; ++j) {
                Fr t = hi[j] * twiddles[j * stride];
                // hi must be written first, since it needs the old lo.
                hi[j] = lo[j] - t;
                lo[j] += t;
            }
        };
        // Early stages have many small groups, late stages few large ones: split whichever is larger.
        if (groups >= half) {
            // The grain counts groups here: half = 4 gives 2048 groups, or 8192 butterflies.
            parallelRanges(groups, std::max<std::size_t>(1, 8192 / half), [&](std::size_t begin, std::size_t end) {
                for (std::size_t g = begin; g < end; ++g) butterflies(g, 0, half);
            });
        } else {
            for (std::size_t g = 0; g < groups; ++g) {
                parallelRanges(half, 8192, [&](std::size_t begin, std::size_t end) { butterflies(g, begin, end); });
            }
        }
    }
}

void EvaluationDomain::fft(std::vector<Fr>& values) const { transform(values, omega_); }

void EvaluationDomain::ifft(std::vector<Fr>& values) const {
    // The inverse root alone yields size() times the coefficients, hence the scaling below.
    transform(values, omegaInverse_);
    parallelRanges(values.size(), 8192, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) values[i] *= sizeInverse_;
    });
}

void EvaluationDomain::cosetFft(std::vector<Fr>& values) const {
    // Scaling coefficient i by g^i turns f(x) into f(gx): 5 + 2x becomes 5 + 14x, whose values at
    // 1 and -1 are f(7) and f(-7).
    distributePowers(values, Fr::multiplicativeGenerator());
    fft(values);
}

void EvaluationDomain::icosetFft(std::vector<Fr>& values) const {
    ifft(values);
    distributePowers(values, *Fr::multiplicativeGenerator().inverse());
}

Fr EvaluationDomain::vanishing(const Fr& x) const { return x.pow(static_cast<std::uint64_t>(size_)) - Fr::one(); }

void EvaluationDomain::divideByVanishingOnCoset(std::vector<Fr>& values) const {
    // The inverse exists because the generator's order exceeds the domain size, so g^size is not
    // one.
    Fr inverse = *vanishing(Fr::multiplicativeGenerator()).inverse();
    parallelRanges(values.size(), 8192, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) values[i] *= inverse;
    });
}

void distributePowers(std::vector<Fr>& values, const Fr& g) {
    parallelRanges(values.size(), 8192, [&](std::size_t begin, std::size_t end) {
        Fr w = g.pow(static_cast<std::uint64_t>(begin));
        for (std::size_t i = begin; i < end; ++i) {
            values[i] *= w;
            w *= g;
        }
    });
}

}  // namespace sapling::groth16
