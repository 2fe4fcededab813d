/*
 * Builds curve arithmetic out of constraints: a gadget first computes its result outside the
 * circuit, allocates it as a witness, then enforces multiplied-out equations that tie it to the
 * inputs. Edwards points carry allocated coordinates and an addition that also handles doubling
 * and the identity, so the scalar multiplications are built on it. Montgomery addition is cheaper
 * but has exceptional cases, and toEdwards brings its results back. Without values the same
 * variables and constraints are recorded, with empty witnesses.
 */
#include "sapling/r1cs/ecc.h"

#include <tuple>

namespace sapling::r1cs {
namespace {

std::optional<Fr> mulOpt(const std::optional<Fr>& a, const std::optional<Fr>& b) {
    if (!a || !b) return std::nullopt;
    return *a * *b;
}

// a / b, or zero when b is zero: a witness that then fails its constraint.
std::optional<Fr> divOpt(const std::optional<Fr>& a, const std::optional<Fr>& b) {
    if (!a || !b) return std::nullopt;
    return *a * b->inverse().value_or(Fr::zero());
}

// (n1 / d1, n2 / d2) with one inversion; a zero denominator gives zero, as in divOpt.
std::pair<Fr, Fr> divide2(const Fr& n1, const Fr& d1, const Fr& n2, const Fr& d2) {
    // Since inv = 1 / (d1 * d2), multiplying by d2 leaves 1 / d1 and by d1 leaves 1 / d2. If
    // either denominator is zero the product has no inverse, and the separate divisions still give
    // the right quotient for the other one.
    auto inv = (d1 * d2).inverse();
    if (!inv) return {*divOpt(n1, d1), *divOpt(n2, d2)};
    return {n1 * d2 * *inv, n2 * d1 * *inv};
}

LinearCombination one(const Fr& c = Fr::one()) { return LinearCombination::constant(c); }

}  // namespace

const Fr& montgomeryA() {
    static const Fr a = Fr::fromU64(40962);
    return a;
}

const Fr& montgomeryScale() {
    // Computed once, on the first call. The choice of root must stay fixed: toEdwards writes it
    // into its constraints and edwardsToMontgomery uses it for points, so both have to agree on
    // the sign.
    static const Fr scale = [] {
        Fr root = *(-Fr::fromU64(40964)).sqrt();
        // The positive square root: the one in [0, (r - 1) / 2], i.e. the smaller of the two.
        Fr other = -root;
        auto less = [](const Fr& a, const Fr& b) {
            auto la = a.toLimbs();
            auto lb = b.toLimbs();
            // Limbs are compared from index 3 down, so the highest limb that differs decides.
            for (int i = 3; i >= 0; --i) {
                if (la[i] != lb[i]) return la[i] < lb[i];
            }
            return false;
        };
        return less(root, other) ? root : other;
    }();
    return scale;
}

Coordinates edwardsToMontgomery(const AffinePoint& p) {
    // At v = 1 the divisor 1 - v is zero, and both excluded points have u = 0, so neither
    // dereference would hold a value for them.
    Fr x = (Fr::one() + p.v) * *(Fr::one() - p.v).inverse();
    Fr y = montgomeryScale() * x * *p.u.inverse();
    return {x, y};
}

FixedBaseWindows fixedBaseWindows(const JubjubPoint& base) {
    FixedBaseWindows windows;
    JubjubPoint gen = base;
    // 84 windows of 3 bits cover 252 bits. Within a window g starts at gen and gains gen seven
    // times, so it passes through the entries 1 to 7 and ends at 8 * gen, the step for the next
    // window. Entry 0 is the identity, written by hand.
    for (int w = 0; w < 84; ++w) {
        std::array<Coordinates, 8> table{};
        table[0] = {Fr::zero(), Fr::one()};
        JubjubPoint g = gen;
        for (int k = 1; k < 8; ++k) {
            AffinePoint a = g.toAffine();
            table[k] = {a.u, a.v};
            g += gen;
        }
        windows.push_back(table);
        gen = g;  // 8 * gen
    }
    return windows;
}

EdwardsPoint EdwardsPoint::witness(ConstraintSystem& cs, const std::optional<JubjubPoint>& p) {
    std::optional<AffinePoint> a;
    if (p) a = p->toAffine();
    AllocatedNum u = AllocatedNum::alloc(cs, a ? std::optional<Fr>(a->u) : std::nullopt);
    AllocatedNum v = AllocatedNum::alloc(cs, a ? std::optional<Fr>(a->v) : std::nullopt);
    return interpret(cs, u, v);
}

// Four constraints: two squares, their product and the curve equation. It adds no check on the
// order of the point; assertNotSmallOrder does that separately.
EdwardsPoint EdwardsPoint::interpret(ConstraintSystem& cs, const AllocatedNum& u, const AllocatedNum& v) {
    // -u^2 + v^2 = 1 + d u^2 v^2
    AllocatedNum u2 = u.square(cs);
    AllocatedNum v2 = v.square(cs);
    AllocatedNum u2v2 = u2.mul(cs, v2);
    cs.enforce(LinearCombination(v2.variable()) - u2.variable(), Variable::one(),
               one() + LinearCombination::term(u2v2.variable(), JubjubPoint::curveD()));
    return {u, v};
}

// Makes two public inputs, u before v; the verifier's list of inputs has to follow the same order.
void EdwardsPoint::inputize(ConstraintSystem& cs) const {
    u_.inputize(cs);
    v_.inputize(cs);
}

std::vector<Boolean> EdwardsPoint::repr(ConstraintSystem& cs) const {
    // Although one bit of u is used, u is unpacked strictly: r is odd, so the bits of u + r, where
    // they fit, would pack to the same field element with the opposite low bit. The strict
    // unpacking of v likewise leaves a point a single 256-bit encoding.
    auto u = u_.toBitsLeStrict(cs);
    auto v = v_.toBitsLeStrict(cs);
    v.push_back(u[0]);
    return v;
}

// The constraints are recorded whatever the witness is; the returned flag lets the caller notice a
// bad witness at once, and is true in a shape-only system.
bool EdwardsPoint::assertNotSmallOrder(ConstraintSystem& cs) const {
    EdwardsPoint t = doubled(cs).doubled(cs).doubled(cs);
    // After three doublings a point of order dividing 8 is (0, 1); (0, -1) cannot appear.
    return t.u_.assertNonzero(cs);
}

// Six constraints. Expanding U gives u1 u2 + u1 v2 + v1 u2 + v1 v2, so U - A - B is u1 u2 + v1 v2
// at the price of one multiplication. For points on Jubjub 1 + C and 1 - C are nonzero, so u3 and
// v3 are fully determined and no case is excluded. Adding (0, 1), for instance, gives A = u1, B =
// 0, C = 0 and U = u1 + v1, hence (u1, v1) again.
EdwardsPoint EdwardsPoint::add(ConstraintSystem& cs, const EdwardsPoint& other) const {
    const Fr& d = JubjubPoint::curveD();
    // U = (u1 + v1) * (u2 + v2)
    std::optional<Fr> uValue;
    if (u_.value() && v_.value() && other.u_.value() && other.v_.value()) {
        uValue = (*u_.value() + *v_.value()) * (*other.u_.value() + *other.v_.value());
    }
    AllocatedNum bigU = AllocatedNum::alloc(cs, uValue);
    cs.enforce(LinearCombination(u_.variable()) + v_.variable(),
               LinearCombination(other.u_.variable()) + other.v_.variable(), bigU.variable());
    AllocatedNum a = other.v_.mul(cs, u_);  // v2 u1
    AllocatedNum b = other.u_.mul(cs, v_);  // u2 v1
    AllocatedNum c = AllocatedNum::alloc(cs, mulOpt(mulOpt(a.value(), b.value()), d));
    cs.enforce(LinearCombination::term(a.variable(), d), b.variable(), c.variable());
    // u3 = (A + B) / (1 + C)
    std::optional<Fr> u3Value, v3Value;
    if (a.value() && b.value() && c.value() && bigU.value()) {
        std::tie(u3Value, v3Value) = divide2(*a.value() + *b.value(), Fr::one() + *c.value(),
                                             *bigU.value() - *a.value() - *b.value(), Fr::one() - *c.value());
    }
    AllocatedNum u3 = AllocatedNum::alloc(cs, u3Value);
    cs.enforce(one() + c.variable(), u3.variable(), LinearCombination(a.variable()) + b.variable());
    // v3 = (U - A - B) / (1 - C)
    AllocatedNum v3 = AllocatedNum::alloc(cs, v3Value);
    cs.enforce(one() - c.variable(), v3.variable(),
               LinearCombination(bigU.variable()) - a.variable() - b.variable());
    return {u3, v3};
}

// The addition formulas with both points equal: A and B are both u v, which saves one constraint
// and leaves five. T - 2A is u^2 + v^2.
EdwardsPoint EdwardsPoint::doubled(ConstraintSystem& cs) const {
    const Fr& d = JubjubPoint::curveD();
    // T = (u + v)^2
    std::optional<Fr> tValue;
    if (u_.value() && v_.value()) tValue = (*u_.value() + *v_.value()).square();
    AllocatedNum t = AllocatedNum::alloc(cs, tValue);
    cs.enforce(LinearCombination(u_.variable()) + v_.variable(), LinearCombination(u_.variable()) + v_.variable(),
               t.variable());
    AllocatedNum a = u_.mul(cs, v_);
    AllocatedNum c = AllocatedNum::alloc(cs, mulOpt(mulOpt(a.value(), a.value()), d));
    cs.enforce(LinearCombination::term(a.variable(), d), a.variable(), c.variable());
    std::optional<Fr> u3Value, v3Value;
    if (a.value() && c.value() && t.value()) {
        std::tie(u3Value, v3Value) = divide2(a.value()->doubled(), Fr::one() + *c.value(),
                                             *t.value() - a.value()->doubled(), Fr::one() - *c.value());
    }
    // u3 = 2A / (1 + C)
    AllocatedNum u3 = AllocatedNum::alloc(cs, u3Value);
    cs.enforce(one() + c.variable(), u3.variable(), LinearCombination(a.variable()) + a.variable());
    // v3 = (T - 2A) / (1 - C)
    AllocatedNum v3 = AllocatedNum::alloc(cs, v3Value);
    cs.enforce(one() - c.variable(), v3.variable(),
               LinearCombination(t.variable()) - LinearCombination::term(a.variable(), Fr::fromU64(2)));
    return {u3, v3};
}

EdwardsPoint EdwardsPoint::conditionallySelect(ConstraintSystem& cs, const Boolean& condition) const {
    std::optional<Fr> uValue, vValue;
    if (condition.value() && u_.value() && v_.value()) {
        uValue = *condition.value() ? *u_.value() : Fr::zero();
        vValue = *condition.value() ? *v_.value() : Fr::one();
    }
    // condition * u = u'
    AllocatedNum u = AllocatedNum::alloc(cs, uValue);
    cs.enforce(u_.variable(), condition.lc(Fr::one()), u.variable());
    // condition * v = v' - (1 - condition)
    AllocatedNum v = AllocatedNum::alloc(cs, vValue);
    // With the condition at 0 this reads 0 = v' - 1, giving the identity's v = 1; with it at 1 it
    // reads v = v'.
    cs.enforce(v_.variable(), condition.lc(Fr::one()),
               LinearCombination(v.variable()) - condition.negated().lc(Fr::one()));
    return {u, v};
}

// Double-and-add from the lowest bit: base runs through P, 2P, 4P and so on, and a clear bit adds
// the identity, which add accepts. For the bits 0, 1, 1 the selected points are (0, 1), 2P and 4P,
// summing to 6P. The first bit needs neither doubling nor addition, so n bits cost n - 1 of each.
// bitsLe must hold at least one bit, or result is never set.
EdwardsPoint EdwardsPoint::mul(ConstraintSystem& cs, const std::vector<Boolean>& bitsLe) const {
    std::optional<EdwardsPoint> base;
    std::optional<EdwardsPoint> result;
    for (const auto& bit : bitsLe) {
        base = base ? base->doubled(cs) : *this;
        EdwardsPoint selected = base->conditionallySelect(cs, bit);
        result = result ? result->add(cs, selected) : selected;
    }
    return *result;
}

MontgomeryPoint MontgomeryPoint::add(ConstraintSystem& cs, const MontgomeryPoint& other) const {
    return add(cs, other, nullptr);
}

MontgomeryPoint MontgomeryPoint::add(ConstraintSystem& cs, const MontgomeryPoint& other, const Fr& slope) const {
    // Wrapped in an optional so that both public overloads share one body, where a null pointer
    // means the slope is still to be computed.
    const std::optional<Fr> given = slope;
    return add(cs, other, &given);
}

MontgomeryPoint MontgomeryPoint::add(ConstraintSystem& cs, const MontgomeryPoint& other,
                                     const std::optional<Fr>* slope) const {
    std::optional<Fr> lambdaValue, xValue, yValue;
    if (x_.value() && y_.value() && other.x_.value() && other.y_.value()) {
        // A slope from the caller is just a witness: the first constraint below still ties it to
        // the coordinates, so a wrong one leaves the system unsatisfied.
        lambdaValue = slope ? *slope : divOpt(*other.y_.value() - *y_.value(), *other.x_.value() - *x_.value());
        xValue = lambdaValue->square() - montgomeryA() - *x_.value() - *other.x_.value();
        yValue = -(*y_.value() + *lambdaValue * (*xValue - *x_.value()));
    }
    // lambda = (y' - y) / (x' - x)
    AllocatedNum lambda = AllocatedNum::alloc(cs, lambdaValue);
    // This fixes lambda because x' - x is nonzero. With equal x-coordinates the left side would
    // vanish whatever lambda is, hence the caller's duty to keep them apart.
    cs.enforce(other.x_.lc(Fr::one()) - x_.lc(Fr::one()), lambda.variable(),
               other.y_.lc(Fr::one()) - y_.lc(Fr::one()));
    // lambda^2 = A + x + x' + x''
    AllocatedNum xNew = AllocatedNum::alloc(cs, xValue);
    cs.enforce(lambda.variable(), lambda.variable(),
               one(montgomeryA()) + x_.lc(Fr::one()) + other.x_.lc(Fr::one()) + xNew.variable());
    // y'' + y = lambda (x - x'')
    AllocatedNum yNew = AllocatedNum::alloc(cs, yValue);
    cs.enforce(x_.lc(Fr::one()) - xNew.variable(), lambda.variable(), LinearCombination(yNew.variable()) + y_.lc(Fr::one()));
    return {Num(xNew), Num(yNew)};
}

// Both divisions become products, so the caller must bring a point with y nonzero and x other than
// -1; with those factors nonzero, u and v each have one solution.
EdwardsPoint MontgomeryPoint::toEdwards(ConstraintSystem& cs) const {
    std::optional<Fr> uValue, vValue;
    if (x_.value() && y_.value()) {
        std::tie(uValue, vValue) = divide2(*x_.value() * montgomeryScale(), *y_.value(), *x_.value() - Fr::one(),
                                           *x_.value() + Fr::one());
    }
    // y * u = scale * x
    AllocatedNum u = AllocatedNum::alloc(cs, uValue);
    cs.enforce(y_.lc(Fr::one()), u.variable(), x_.lc(montgomeryScale()));
    // (x + 1) * v = x - 1
    AllocatedNum v = AllocatedNum::alloc(cs, vValue);
    cs.enforce(x_.lc(Fr::one()) + Variable::one(), v.variable(), x_.lc(Fr::one()) - Variable::one());
    return {u, v};
}

// Each 3-bit digit picks a multiple from its own window, so no doublings are needed. The scalar 13
// has the bits 1, 0, 1, 1: the first chunk selects 5B from window 0, the second, padded with
// false, selects 1 * 8B from window 1, and the sum is 13B. bitsLe must not be empty, and at()
// throws when the scalar needs more windows than base has.
EdwardsPoint fixedBaseMultiplication(ConstraintSystem& cs, const FixedBaseWindows& base,
                                     const std::vector<Boolean>& bitsLe) {
    std::optional<EdwardsPoint> result;
    for (std::size_t i = 0, w = 0; i < bitsLe.size(); i += 3, ++w) {
        std::array<Boolean, 3> chunk = {Boolean::constant(false), Boolean::constant(false), Boolean::constant(false)};
        for (std::size_t k = 0; k < 3 && i + k < bitsLe.size(); ++k) chunk[k] = bitsLe[i + k];
        auto [u, v] = lookup3Xy(cs, chunk, base.at(w));
        EdwardsPoint p(u, v);
        result = result ? result->add(cs, p) : p;
    }
    return *result;
}

}  // namespace sapling::r1cs
