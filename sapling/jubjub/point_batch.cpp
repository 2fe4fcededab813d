// [s] P for many points P and one scalar s (a viewing key against a block's ephemeral keys).
//
// With AVX-512 IFMA the points go eight at a time, one per lane, through the same signed 5-bit
// windows as the single multiplication. Every lane does the same work and the window digits pick
// table entries by masks over all sixteen, so the timing doesn't depend on the scalar or the points.

#include <vector>

#include "sapling/field/fr8.h"
#include "sapling/jubjub/point.h"
#include "sapling/jubjub/signed_digits.h"

namespace sapling {

namespace {

using detail::Limbs;
using detail::u64;

#if defined(__x86_64__)

using namespace detail::fr8;

// 2d in the lanes' form.
const Limbs52& curveD2() {
    static const Limbs52 d2 = to52((JubjubPoint::curveD2() * Fr::fromLimbs(powerOfTwo(260)).value()).toLimbs());
    return d2;
}

struct Point8 {
    F8 x, y, z, t;
};

struct Niels8 {
    F8 yPlusX, yMinusX, z2, t2d;
};

ZENTARA_IFMA inline Niels8 toNiels(const Point8& p) {
    const Constants& c = constants();
    return {add(p.y, p.x), sub(p.y, p.x, c.p2), add(p.z, p.z), mul(p.t, splat(curveD2()))};
}

// dbl-2008-hwcd with a = -1, as JubjubPoint::doubled; coordinates below 2p in and out.
ZENTARA_IFMA inline Point8 doubled(const Point8& p, bool withT) {
    const Constants& c = constants();
    const F8 a = square(p.x);
    const F8 b = square(p.y);
    const F8 zz = square(p.z);
    const F8 s = square(add(p.x, p.y));
    const F8 e = sub(s, add(a, b), c.p4);         // below 6p
    const F8 g = sub(b, a, c.p2);                 // below 4p
    const F8 f = sub(g, add(zz, zz), c.p4);       // below 8p
    const F8 h = sub(splat(c.p4), add(a, b), Limbs52{});  // below 4p
    Point8 out{mul(e, f), mul(g, h), mul(f, g), {}};
    if (withT) out.t = mul(e, h);
    return out;
}

// add-2008-hwcd-3 against a table entry; entries below 4p.
ZENTARA_IFMA inline Point8 added(const Point8& p, const Niels8& n) {
    const Constants& c = constants();
    const F8 a = mul(sub(p.y, p.x, c.p2), n.yMinusX);
    const F8 b = mul(add(p.y, p.x), n.yPlusX);
    const F8 cc = mul(p.t, n.t2d);
    const F8 d = mul(p.z, n.z2);
    const F8 e = sub(b, a, c.p2);
    const F8 f = sub(d, cc, c.p2);
    const F8 g = add(d, cc);
    const F8 h = add(b, a);
    return {mul(e, f), mul(g, h), mul(f, g), mul(e, h)};
}

ZENTARA_IFMA void mul8(const std::array<const JubjubPoint*, kLanes>& in, const Fs& s, bool timesCofactor,
                       std::array<Limbs, kLanes> (&out)[4]) {
    const Constants& c = constants();
    Point8 base;
    {
        std::array<Limbs, kLanes> xs, ys, zs, ts;
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            xs[lane] = in[lane]->x().montgomeryLimbs();
            ys[lane] = in[lane]->y().montgomeryLimbs();
            zs[lane] = in[lane]->z().montgomeryLimbs();
            ts[lane] = in[lane]->t().montgomeryLimbs();
        }
        base = {load(xs), load(ys), load(zs), load(ts)};
    }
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
    const F8 zero = splat(Limbs52{});
    const F8 one = splat(c.one);
    Point8 acc{zero, one, one, zero};
    for (std::size_t i = 51; i-- > 0;) {
        acc = doubled(doubled(doubled(doubled(doubled(acc, false), false), false), false), true);
        const auto [negative, magnitude] = detail::splitDigit(digits[i]);
        Niels8 pick{one, one, add(one, one), zero};
        for (unsigned j = 0; j < 16; ++j) {
            const __m512i take = splat(0 - static_cast<u64>(magnitude == j + 1));
            pick = {blend(pick.yPlusX, table[j].yPlusX, take), blend(pick.yMinusX, table[j].yMinusX, take),
                    blend(pick.z2, table[j].z2, take), blend(pick.t2d, table[j].t2d, take)};
        }
        const __m512i flip = splat(0 - static_cast<u64>(negative));
        pick = {blend(pick.yPlusX, pick.yMinusX, flip), blend(pick.yMinusX, pick.yPlusX, flip), pick.z2,
                blend(pick.t2d, sub(zero, pick.t2d, c.p4), flip)};
        acc = added(acc, pick);
        wipe(pick);
    }
    if (timesCofactor) acc = doubled(doubled(doubled(acc, false), false), true);
    out[0] = store(acc.x);
    out[1] = store(acc.y);
    out[2] = store(acc.z);
    out[3] = store(acc.t);
    wipe(acc);
    wipe(base);
    wipe(multiple);
    wipe(table);
    detail::secureZero(digits.data(), digits.size());
    detail::secureZero(limbs.data(), sizeof(limbs));
}

#endif

}  // namespace

std::vector<JubjubPoint> JubjubPoint::mulEach(std::span<const JubjubPoint> points, const Fs& s, bool timesCofactor) {
    std::vector<JubjubPoint> out;
    out.reserve(points.size());
    std::size_t done = 0;
#if defined(__x86_64__)
    using detail::fr8::kLanes;
#endif
#if defined(__x86_64__)
    if (detail::fr8::enabled()) {
        for (; done < points.size(); done += kLanes) {
            // A short last group repeats its first point in the empty lanes.
            std::array<const JubjubPoint*, kLanes> group{};
            for (std::size_t lane = 0; lane < kLanes; ++lane) {
                group[lane] = &points[done + lane < points.size() ? done + lane : done];
            }
            std::array<Limbs, kLanes> coordinates[4];
            mul8(group, s, timesCofactor, coordinates);
            for (std::size_t lane = 0; lane < kLanes && done + lane < points.size(); ++lane) {
                out.push_back(JubjubPoint(Fr::fromLimbs(coordinates[0][lane]).value(),
                                          Fr::fromLimbs(coordinates[1][lane]).value(),
                                          Fr::fromLimbs(coordinates[2][lane]).value(),
                                          Fr::fromLimbs(coordinates[3][lane]).value()));
            }
            detail::secureZero(coordinates, sizeof(coordinates));
        }
        return out;
    }
#endif
    for (; done < points.size(); ++done) {
        out.push_back(points[done] * s);
        if (timesCofactor) out.back() = out.back().mulByCofactor();
    }
    return out;
}

}  // namespace sapling
