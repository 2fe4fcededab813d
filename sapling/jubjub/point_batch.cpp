// [s] P for many points P and one scalar s (a viewing key against a block's ephemeral keys), and
// for several scalars at once (a wallet's viewing keys against the same keys).
//
// With AVX-512 IFMA the points go eight at a time, one per lane. Every lane does the same work
// and the digits pick table entries by masks over all of them, so the timing doesn't depend on
// the scalars or the points.

#include <vector>

#include "sapling/field/fr8.h"
#include "sapling/jubjub/point.h"
#include "sapling/jubjub/point8.h"
#include "sapling/jubjub/signed_digits.h"

namespace sapling {

namespace {

using detail::Limbs;
using detail::u64;

#if defined(__x86_64__)

using namespace detail::fr8;
using namespace detail::point8;

using Coordinates = Coordinates8;

// The same signed 5-bit windows as the single multiplication.
ZENTARA_IFMA void mul8(const std::array<const JubjubPoint*, kLanes>& in, const Fs& s, bool timesCofactor,
                       Coordinates& out) {
    Point8 base = loadPoints(in);
    // table[j] = (j + 1) P
    std::array<Niels8, 16> table;
    table[0] = toNiels(base);
    Point8 multiple = base;
    for (std::size_t j = 1; j < 16; ++j) {
        multiple = added(multiple, table[0]);
        table[j] = toNiels(multiple);
    }
    auto limbs = s.toLimbs();
    auto digits = detail::signedDigits5(limbs);
    Point8 acc = identity();
    for (std::size_t i = 51; i-- > 0;) {
        acc = doubled(doubled(doubled(doubled(doubled(acc, false), false), false), false), true);
        const auto [negative, magnitude] = detail::splitDigit(digits[i]);
        Niels8 pick = identityNiels();
        for (unsigned j = 0; j < 16; ++j) pick = blendNiels(pick, table[j], splat(0 - static_cast<u64>(magnitude == j + 1)));
        pick = negatedWhere(pick, splat(0 - static_cast<u64>(negative)));
        acc = added(acc, pick);
        wipe(pick);
    }
    if (timesCofactor) acc = doubled(doubled(doubled(acc, false), false), true);
    storePoints(acc, out);
    wipe(acc);
    wipe(base);
    wipe(multiple);
    wipe(table);
    detail::secureZero(digits.data(), digits.size());
    detail::secureZero(limbs.data(), sizeof(limbs));
}

// [s_k] P for every scalar, least significant window first: the points 8^i P of the one doubling
// chain and their small multiples serve every scalar, which then costs one addition per 3-bit
// window and no doubling. Wider windows would save additions per scalar but cost more in the
// multiples, built anew for every window.
ZENTARA_IFMA void mulMany8(const std::array<const JubjubPoint*, kLanes>& in,
                           const std::vector<std::array<std::int8_t, 85>>& digits, bool timesCofactor,
                           std::vector<Coordinates>& out) {
    Point8 base = loadPoints(in);
    if (timesCofactor) base = doubled(doubled(doubled(base, false), false), true);
    std::vector<Point8> acc(digits.size());
    for (Point8& a : acc) a = identity();
    std::array<Niels8, 4> table;  // table[j] = (j + 1) 8^i P
    for (std::size_t i = 0; i < 85; ++i) {
        table[0] = toNiels(base);
        // The top digit is 0 or 1.
        const unsigned entries = i + 1 < 85 ? 4 : 1;
        if (entries == 4) {
            const Point8 twice = doubled(base, true);
            table[1] = toNiels(twice);
            table[2] = toNiels(added(twice, table[0]));
            const Point8 four = doubled(twice, true);
            table[3] = toNiels(four);
            base = doubled(four, true);
        }
        for (std::size_t k = 0; k < digits.size(); ++k) {
            const auto [negative, magnitude] = detail::splitDigit(digits[k][i]);
            Niels8 pick = identityNiels();
            for (unsigned j = 0; j < entries; ++j) {
                pick = blendNiels(pick, table[j], splat(0 - static_cast<u64>(magnitude == j + 1)));
            }
            pick = negatedWhere(pick, splat(0 - static_cast<u64>(negative)));
            acc[k] = added(acc[k], pick);
            wipe(pick);
        }
    }
    for (std::size_t k = 0; k < digits.size(); ++k) storePoints(acc[k], out[k]);
    detail::secureZero(acc.data(), acc.size() * sizeof(Point8));
    wipe(base);
    wipe(table);
}

// A group of eight from `done` on; a short last group repeats its first point in the empty lanes.
std::array<const JubjubPoint*, kLanes> laneGroup(std::span<const JubjubPoint> points, std::size_t done) {
    std::array<const JubjubPoint*, kLanes> group{};
    for (std::size_t lane = 0; lane < kLanes; ++lane) group[lane] = &points[done + lane < points.size() ? done + lane : done];
    return group;
}

#endif

}  // namespace

std::vector<JubjubPoint> JubjubPoint::mulEach(std::span<const JubjubPoint> points, const Fs& s, bool timesCofactor) {
    std::vector<JubjubPoint> out;
    out.reserve(points.size());
#if defined(__x86_64__)
    auto pointOf = [](const Coordinates& c, std::size_t lane) {
        return JubjubPoint(Fr::fromLimbs(c[0][lane]).value(), Fr::fromLimbs(c[1][lane]).value(),
                           Fr::fromLimbs(c[2][lane]).value(), Fr::fromLimbs(c[3][lane]).value());
    };
    if (detail::fr8::enabled()) {
        for (std::size_t done = 0; done < points.size(); done += kLanes) {
            Coordinates coordinates;
            mul8(laneGroup(points, done), s, timesCofactor, coordinates);
            for (std::size_t lane = 0; lane < kLanes && done + lane < points.size(); ++lane) {
                out.push_back(pointOf(coordinates, lane));
            }
            detail::secureZero(coordinates.data(), sizeof(coordinates));
        }
        return out;
    }
#endif
    for (const JubjubPoint& p : points) {
        out.push_back(p * s);
        if (timesCofactor) out.back() = out.back().mulByCofactor();
    }
    return out;
}

std::vector<std::vector<JubjubPoint>> JubjubPoint::mulEachByScalars(std::span<const JubjubPoint> points,
                                                                    std::span<const Fs> scalars, bool timesCofactor) {
    std::vector<std::vector<JubjubPoint>> out(scalars.size());
#if defined(__x86_64__)
    auto pointOf = [](const Coordinates& c, std::size_t lane) {
        return JubjubPoint(Fr::fromLimbs(c[0][lane]).value(), Fr::fromLimbs(c[1][lane]).value(),
                           Fr::fromLimbs(c[2][lane]).value(), Fr::fromLimbs(c[3][lane]).value());
    };
    if (detail::fr8::enabled() && scalars.size() > 1) {
        std::vector<std::array<std::int8_t, 85>> digits;
        digits.reserve(scalars.size());
        for (const Fs& s : scalars) {
            auto limbs = s.toLimbs();
            digits.push_back(detail::signedDigits3(limbs));
            detail::secureZero(limbs.data(), sizeof(limbs));
        }
        for (auto& row : out) row.reserve(points.size());
        std::vector<Coordinates> coordinates(scalars.size());
        for (std::size_t done = 0; done < points.size(); done += kLanes) {
            mulMany8(laneGroup(points, done), digits, timesCofactor, coordinates);
            for (std::size_t k = 0; k < scalars.size(); ++k) {
                for (std::size_t lane = 0; lane < kLanes && done + lane < points.size(); ++lane) {
                    out[k].push_back(pointOf(coordinates[k], lane));
                }
            }
        }
        detail::secureZero(coordinates.data(), coordinates.size() * sizeof(Coordinates));
        detail::secureZero(digits.data(), digits.size() * sizeof(digits[0]));
        return out;
    }
#endif
    for (std::size_t k = 0; k < scalars.size(); ++k) out[k] = mulEach(points, scalars[k], timesCofactor);
    return out;
}

}  // namespace sapling
