#include "sapling/groth16/multiexp.h"

#include <cmath>
#include <cstdint>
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

// Window width for n points with signed digits: about ln n + 1 bits (2^(c-1) buckets), at most
// 15 so that a digit fits 16 bits.
unsigned windowWidth(std::size_t n) {
    if (n < 32) return 4;
    return std::min(15u, static_cast<unsigned>(std::ceil(std::log(static_cast<double>(n)))) + 1);
}

// The scalar as sum d_w 2^(cw) with every d_w in [-2^(c-1), 2^(c-1)], the top one keeping its
// carry (out.size() * c >= 256 bounds it by 2^(c-1)).
void signedDigits(const Limbs& s, unsigned c, std::span<std::int16_t> out) {
    const int half = 1 << (c - 1);
    int carry = 0;
    for (std::size_t w = 0; w < out.size(); ++w) {
        int d = static_cast<int>(windowBits(s, static_cast<unsigned>(w) * c, c)) + carry;
        carry = (d >= half && w + 1 < out.size()) ? 1 : 0;
        d -= carry << c;
        out[w] = static_cast<std::int16_t>(d);
    }
}

// 3 x^2, the numerator of the tangent's slope on y^2 = x^3 + b.
template <typename F>
F tangentNumerator(const F& x) {
    const F xx = x.square();
    return xx.doubled() + xx;
}

// Buckets kept in affine form and filled in batches: the additions of a batch share one field
// inversion (Montgomery's trick), which makes an affine addition cheaper than a mixed one. A
// point whose bucket already has an addition pending in the batch goes to the bucket's
// Jacobian overflow instead, so repeated digits cost a mixed addition, never a wait.
template <typename Point, typename Affine>
class AffineBuckets {
public:
    explicit AffineBuckets(std::size_t count) : buckets_(count), overflow_(count), pending_(count, false) {}

    void clear() {
        std::fill(buckets_.begin(), buckets_.end(), Affine::identity());
        std::fill(overflow_.begin(), overflow_.end(), Point());
        queue_.clear();
    }

    void add(std::size_t bucket, const Affine& p) {
        if (buckets_[bucket].infinity) {
            buckets_[bucket] = p;
            return;
        }
        if (pending_[bucket]) {
            overflow_[bucket] += p;
            return;
        }
        pending_[bucket] = true;
        queue_.push_back({bucket, p});
        if (queue_.size() >= kBatch) flush();
    }

    Point runningSum() {
        flush();
        Point running, sum;
        for (std::size_t b = buckets_.size(); b-- > 0;) {
            running += buckets_[b];
            running += overflow_[b];
            sum += running;
        }
        return sum;
    }

private:
    using F = decltype(Affine().x);
    static constexpr std::size_t kBatch = 256;

    struct Entry {
        std::size_t bucket;
        Affine point;
    };

    void flush() {
        if (queue_.empty()) return;
        // Denominators: x2 - x1 for an addition, 2 y for a doubling; equal x with opposite y
        // (or y = 0) leaves the identity and needs no inversion.
        denominators_.resize(queue_.size());
        prefix_.resize(queue_.size());
        F acc = F::one();
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            const Affine& a = buckets_[queue_[i].bucket];
            const Affine& b = queue_[i].point;
            F d = b.x - a.x;
            if (d.isZero()) d = (a.y == b.y) ? a.y.doubled() : F::zero();
            denominators_[i] = d;
            prefix_[i] = acc;
            if (!d.isZero()) acc = acc * d;
        }
        F inv = *acc.inverseVartime();
        for (std::size_t i = queue_.size(); i-- > 0;) {
            Entry& e = queue_[i];
            Affine& a = buckets_[e.bucket];
            const Affine& b = e.point;
            pending_[e.bucket] = false;
            if (denominators_[i].isZero()) {
                a = Affine::identity();
                continue;
            }
            F dInv = inv * prefix_[i];
            inv = inv * denominators_[i];
            F lambda = (b.x == a.x) ? tangentNumerator(a.x) * dInv : (b.y - a.y) * dInv;
            F x3 = lambda.square() - a.x - b.x;
            F y3 = lambda * (a.x - x3) - a.y;
            a = Affine::fromCoordinates(x3, y3);
        }
        queue_.clear();
    }

    std::vector<Affine> buckets_;
    std::vector<Point> overflow_;
    std::vector<bool> pending_;
    std::vector<Entry> queue_;
    std::vector<F> denominators_, prefix_;
};

// Halves v by adding its points in pairs in affine form, the pairs' slopes sharing one inversion.
template <typename Affine>
void addPairs(std::vector<Affine>& v) {
    using F = decltype(Affine().x);
    const std::size_t pairs = v.size() / 2;
    std::vector<F> denominators(pairs), prefix(pairs);
    F acc = F::one();
    for (std::size_t i = 0; i < pairs; ++i) {
        const Affine& a = v[2 * i];
        const Affine& b = v[2 * i + 1];
        F d = F::zero();  // zero: no slope needed (an identity involved, or P + (-P))
        if (!a.infinity && !b.infinity) {
            d = b.x - a.x;
            if (d.isZero() && a.y == b.y) d = a.y.doubled();
        }
        denominators[i] = d;
        prefix[i] = acc;
        if (!d.isZero()) acc = acc * d;
    }
    F inv = *acc.inverseVartime();
    std::vector<Affine> sums(pairs + v.size() % 2);
    for (std::size_t i = pairs; i-- > 0;) {
        const Affine& a = v[2 * i];
        const Affine& b = v[2 * i + 1];
        Affine& out = sums[i];
        if (denominators[i].isZero()) {
            out = a.infinity ? b : b.infinity ? a : Affine::identity();
            continue;
        }
        const F dInv = inv * prefix[i];
        inv = inv * denominators[i];
        const F lambda = (b.x == a.x) ? tangentNumerator(a.x) * dInv : (b.y - a.y) * dInv;
        const F x3 = lambda.square() - a.x - b.x;
        out = Affine::fromCoordinates(x3, lambda * (a.x - x3) - a.y);
    }
    if (v.size() % 2 == 1) sums.back() = v.back();
    v = std::move(sums);
}

// The sum of the chosen bases: pairwise affine additions while there are many points (about half
// the products of adding each to a Jacobian sum), the last few added directly.
template <typename Point, typename Affine>
Point sumOfPoints(std::span<const Affine> bases, std::span<const std::size_t> which) {
    std::vector<Affine> v;
    v.reserve(which.size());
    for (std::size_t k : which) v.push_back(bases[k]);
    while (v.size() > 16) addPairs(v);
    Point sum;
    for (const Affine& p : v) sum += p;
    return sum;
}

// Up to this many points, buckets cost more than they save.
constexpr std::size_t kStrausMax = 16;

// Interleaved windows (Straus): one chain of doublings for all points, each adding its own
// multiple 1..8 of its base (or the negation) per signed 4-bit digit.
template <typename Point, typename Affine>
Point straus(std::span<const Affine> bases, const std::vector<std::size_t>& which, const std::vector<Limbs>& limbs) {
    constexpr unsigned kWidth = 4;
    constexpr unsigned kWindows = (Fr::kNumBits + kWidth) / kWidth;
    const std::size_t n = which.size();
    std::vector<Point> multiples(n * 8);
    std::vector<std::int16_t> digits(n * kWindows);
    for (std::size_t k = 0; k < n; ++k) {
        Point multiple(bases[which[k]]);
        for (std::size_t j = 0; j < 8; ++j) {
            multiples[k * 8 + j] = multiple;
            multiple += bases[which[k]];
        }
        signedDigits(limbs[k], kWidth, std::span(digits).subspan(k * kWindows, kWindows));
    }
    const std::vector<Affine> table = Point::batchToAffine(multiples);
    Point acc;
    for (unsigned w = kWindows; w-- > 0;) {
        for (unsigned i = 0; i < kWidth; ++i) acc = acc.doubled();
        for (std::size_t k = 0; k < n; ++k) {
            const int d = digits[k * kWindows + w];
            if (d > 0) acc += table[k * 8 + static_cast<std::size_t>(d - 1)];
            if (d < 0) acc += -table[k * 8 + static_cast<std::size_t>(-d - 1)];
        }
    }
    return acc;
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
            const Point part = sumOfPoints<Point, Affine>(bases, std::span(unit).subspan(begin, end - begin));
            std::lock_guard lock(mutex);
            ones += part;
        });
    }
    if (general.empty()) return ones;
    std::vector<Limbs> limbs(general.size());
    parallelRanges(general.size(), 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) limbs[k] = scalars[general[k]].toLimbs();
    });
    if (general.size() <= kStrausMax) return straus<Point, Affine>(bases, general, limbs) + ones;

    // Signed digits in [-2^(c-1), 2^(c-1)]: a negative digit adds the negated point, which halves
    // the buckets for a given window width; the top window takes the last carry.
    const std::size_t n = general.size();
    const unsigned c = windowWidth(n);
    const unsigned windows = (Fr::kNumBits + c) / c;
    std::vector<std::int16_t> digits(n * windows);
    parallelRanges(n, 4096, [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) signedDigits(limbs[k], c, std::span(digits).subspan(k * windows, windows));
    });
    const std::size_t chunks = std::max<std::size_t>(1, (2 * workerCount() + windows - 1) / windows);
    const std::size_t chunkSize = (n + chunks - 1) / chunks;
    std::vector<Point> partial(static_cast<std::size_t>(windows) * chunks);

    parallelRanges(partial.size(), 1, [&](std::size_t begin, std::size_t end) {
        AffineBuckets<Point, Affine> buckets(std::size_t{1} << (c - 1));
        for (std::size_t task = begin; task < end; ++task) {
            unsigned w = static_cast<unsigned>(task / chunks);
            std::size_t chunk = task % chunks;
            std::size_t from = chunk * chunkSize, to = std::min(n, from + chunkSize);
            buckets.clear();
            for (std::size_t k = from; k < to; ++k) {
                const int digit = digits[k * windows + w];
                if (digit > 0) {
                    buckets.add(static_cast<std::size_t>(digit - 1), bases[general[k]]);
                } else if (digit < 0) {
                    buckets.add(static_cast<std::size_t>(-digit - 1), -bases[general[k]]);
                }
            }
            partial[task] = buckets.runningSum();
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

namespace {

template <typename Point>
Point mulSecret(const Point& p, const Fr& s) {
    auto limbs = s.toLimbs();
    const Point out = p.mulConstantTime(limbs);
    detail::secureZero(limbs.data(), sizeof(limbs));
    return out;
}

}  // namespace

G1 mul(const G1& p, const Fr& s) { return mulSecret(p, s); }
G2 mul(const G2& p, const Fr& s) { return mulSecret(p, s); }

}  // namespace sapling::groth16
