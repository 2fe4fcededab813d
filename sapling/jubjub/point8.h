#pragma once

// Eight Jubjub points at once on the AVX-512 IFMA lanes of fr8.h, one point per lane: the
// extended coordinates, the Niels forms added to them and the formulas of point.cpp. Internal to
// the toolkit: the batch multiplications and MerkleCRH share them. Callers check fr8::enabled().

#include <array>

#include "sapling/field/fr8.h"
#include "sapling/jubjub/point.h"

#if defined(__x86_64__)

namespace sapling::detail::point8 {

using namespace detail::fr8;

// An element of Fr in the lanes' form (Montgomery for R = 2^260, 52-bit limbs), canonical.
inline Limbs52 toLanes(const Fr& x) {
    static const Fr r260 = Fr::fromLimbs(powerOfTwo(260)).value();
    return to52((x * r260).toLimbs());
}

// 2d in the lanes' form.
inline const Limbs52& curveD2() {
    static const Limbs52 d2 = toLanes(JubjubPoint::curveD2());
    return d2;
}

// The canonical coordinates (X, Y, Z, T) of the lanes' points, each as Limbs per lane.
using Coordinates8 = std::array<std::array<Limbs, kLanes>, 4>;

struct Point8 {
    F8 x, y, z, t;
};

// (Y + X, Y - X, 2Z, 2d T), for points computed on the lanes.
struct Niels8 {
    F8 yPlusX, yMinusX, z2, t2d;
};

// (v + u, v - u, 2d u v) with Z = 1, for precomputed tables.
struct AffineNiels8 {
    F8 yPlusX, yMinusX, t2d;
};

ZENTARA_IFMA_INLINE inline Point8 identity() {
    const F8 zero = splat(Limbs52{});
    const F8 one = splat(constants().one);
    return {zero, one, one, zero};
}

ZENTARA_IFMA_INLINE inline Niels8 identityNiels() {
    const F8 one = splat(constants().one);
    return {one, one, add(one, one), splat(Limbs52{})};
}

// The lanes' points in from JubjubPoint values.
ZENTARA_IFMA_INLINE inline Point8 loadPoints(const std::array<const JubjubPoint*, kLanes>& in) {
    std::array<Limbs, kLanes> xs, ys, zs, ts;
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        xs[lane] = in[lane]->x().montgomeryLimbs();
        ys[lane] = in[lane]->y().montgomeryLimbs();
        zs[lane] = in[lane]->z().montgomeryLimbs();
        ts[lane] = in[lane]->t().montgomeryLimbs();
    }
    const Point8 out{fr8::load(xs), fr8::load(ys), fr8::load(zs), fr8::load(ts)};
    wipe(xs);
    wipe(ys);
    wipe(zs);
    wipe(ts);
    return out;
}

ZENTARA_IFMA_INLINE inline void storePoints(const Point8& p, Coordinates8& out) {
    out[0] = fr8::store(p.x);
    out[1] = fr8::store(p.y);
    out[2] = fr8::store(p.z);
    out[3] = fr8::store(p.t);
}

ZENTARA_IFMA_INLINE inline Niels8 toNiels(const Point8& p) {
    const Constants& c = constants();
    return {add(p.y, p.x), sub(p.y, p.x, c.p2), add(p.z, p.z), mul(p.t, splat(curveD2()))};
}

// dbl-2008-hwcd with a = -1, as JubjubPoint::doubled; coordinates below 2p in and out. T is
// left unset without withT, for a point doubled again before anything else.
ZENTARA_IFMA_INLINE inline Point8 doubled(const Point8& p, bool withT) {
    const Constants& c = constants();
    const F8 a = square(p.x);
    const F8 b = square(p.y);
    const F8 zz = square(p.z);
    const F8 s = square(add(p.x, p.y));
    const F8 e = sub(s, add(a, b), c.p4);                  // below 6p
    const F8 g = sub(b, a, c.p2);                          // below 4p
    const F8 f = sub(g, add(zz, zz), c.p4);                // below 8p
    const F8 h = sub(splat(c.p4), add(a, b), Limbs52{});   // below 4p
    Point8 out{mul(e, f), mul(g, h), mul(f, g), {}};
    if (withT) out.t = mul(e, h);
    return out;
}

// add-2008-hwcd-3 against a Niels form whose coordinates are below 4p.
ZENTARA_IFMA_INLINE inline Point8 added(const Point8& p, const Niels8& n) {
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

// The same against an affine entry (coordinates below 4p): 2Z takes the place of a product.
ZENTARA_IFMA_INLINE inline Point8 added(const Point8& p, const AffineNiels8& n) {
    const Constants& c = constants();
    const F8 a = mul(sub(p.y, p.x, c.p2), n.yMinusX);
    const F8 b = mul(add(p.y, p.x), n.yPlusX);
    const F8 cc = mul(p.t, n.t2d);
    const F8 d = add(p.z, p.z);  // below 4p
    const F8 e = sub(b, a, c.p2);
    const F8 f = sub(d, cc, c.p2);
    const F8 g = add(d, cc);
    const F8 h = add(b, a);
    return {mul(e, f), mul(g, h), mul(f, g), mul(e, h)};
}

// -n where mask is all ones, n elsewhere; the t2d of n below 4p.
ZENTARA_IFMA_INLINE inline Niels8 negatedWhere(const Niels8& n, __m512i mask) {
    const F8 minusT = sub(splat(Limbs52{}), n.t2d, constants().p4);
    return {blend(n.yPlusX, n.yMinusX, mask), blend(n.yMinusX, n.yPlusX, mask), n.z2, blend(n.t2d, minusT, mask)};
}

ZENTARA_IFMA_INLINE inline AffineNiels8 negatedWhere(const AffineNiels8& n, __m512i mask) {
    const F8 minusT = sub(splat(Limbs52{}), n.t2d, constants().p4);
    return {blend(n.yPlusX, n.yMinusX, mask), blend(n.yMinusX, n.yPlusX, mask), blend(n.t2d, minusT, mask)};
}

// b where mask is all ones, a elsewhere.
ZENTARA_IFMA_INLINE inline Niels8 blendNiels(const Niels8& a, const Niels8& b, __m512i mask) {
    return {blend(a.yPlusX, b.yPlusX, mask), blend(a.yMinusX, b.yMinusX, mask), blend(a.z2, b.z2, mask),
            blend(a.t2d, b.t2d, mask)};
}

}  // namespace sapling::detail::point8

#endif
