/*
 * Raises many elements to one shared exponent, in groups where vector arithmetic is enabled and
 * singly otherwise. powEach gathers Montgomery limbs into lanes, pow8 runs one digit sequence over
 * them all, and results are appended in input order. Whatever the vector loop leaves goes through
 * Fr::pow.
 */
#include "sapling/field/fr_batch.h"

#include <algorithm>

#include "sapling/field/fr8.h"

namespace sapling {

namespace {

#if defined(__x86_64__)

using namespace detail::fr8;

// Fixed 4-bit windows from the top, as PrimeField::pow.
ZENTARA_IFMA std::array<detail::Limbs, kLanes> pow8(const std::array<detail::Limbs, kLanes>& in,
                                                    const detail::Limbs& exponent) {
    auto digit = [&](int w) { return static_cast<unsigned>((exponent[static_cast<std::size_t>(w) / 16] >> (4 * (w % 16))) & 15); };
    // Stopping at digit 0 makes a zero exponent pick table[0], which is one.
    int top = 63;
    while (top > 0 && digit(top) == 0) --top;
    std::array<F8, 16> table;
    table[0] = splat(constants().one);
    table[1] = load(in);
    for (std::size_t j = 2; j < 16; ++j) table[j] = mul(table[j - 1], table[1]);
    F8 acc = table[digit(top)];
    for (int w = top - 1; w >= 0; --w) {
        // Exponent 0x2b: x^2 becomes x^32 here, then table[11] makes it x^43.
        acc = square(square(square(square(acc))));
        if (const unsigned d = digit(w); d != 0) acc = mul(acc, table[d]);
    }
    const auto out = store(acc);
    wipe(table);
    wipe(acc);
    return out;
}

#endif

}  // namespace

std::vector<Fr> powEach(std::span<const Fr> values, const detail::Limbs& exponent) {
    std::vector<Fr> out;
    out.reserve(values.size());
    std::size_t done = 0;
#if defined(__x86_64__)
    // A group of two or more costs less in one vector pass than one at a time.
    if (detail::fr8::enabled()) {
        // With eight lanes, 17 values make two groups and leave one for the scalar loop.
        for (; done + 1 < values.size(); done += kLanes) {
            std::array<detail::Limbs, kLanes> lanes;
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                // Spare lanes repeat the group's first value; their results are dropped below.
                lanes[lane] = values[done + lane < values.size() ? done + lane : done].montgomeryLimbs();
            }
            auto powers = pow8(lanes, exponent);
            for (std::size_t lane = 0; lane < kLanes && done + lane < values.size(); ++lane) {
                // Lanes go in as Montgomery limbs but must come back canonical, or value() throws.
                out.push_back(Fr::fromLimbs(powers[lane]).value());
            }
            detail::secureZero(powers.data(), sizeof(powers));
            detail::secureZero(lanes.data(), sizeof(lanes));
        }
        done = std::min(done, values.size());
    }
#endif
    for (; done < values.size(); ++done) out.push_back(values[done].pow(exponent));
    return out;
}

bool vectorArithmeticEnabled() { return detail::fr8::enabled(); }

void setVectorArithmeticEnabled(bool on) { detail::fr8::enabledFlag().store(on && detail::fr8::detect()); }

}  // namespace sapling
