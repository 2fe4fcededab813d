#include "sapling/bls12_381/pairing.h"

namespace sapling::bls12_381 {
namespace {

// |u| for the curve parameter u = -0xd201000000010000 (§blspairing).
constexpr uint64_t kLoopParameter = 0xd201000000010000;

// (q^4 - q^2 + 1) / r, the hard part of the final exponentiation.
constexpr uint64_t kHardExponent[20] = {
    0xe516c3f438e3ba79, 0xfa9912aae208ccf1, 0x905ce937335d5b68, 0xc71a2629b0dea236, 0x83774940996754c8,
    0x21d160aeb6a1e799, 0x2ed0b283ed237db4, 0x915c97f36c6f1821, 0x67f17fcbde783765, 0x2378b9039096d1b7,
    0x7988f8761bdc51dc, 0x2076995003fc77a1, 0x827eca0ba621315b, 0xe5a72bce8d63cb9f, 0xf68f7764c28b6f8a,
    0x2f230063cf081517, 0x94506632528d6a9a, 0xd3cde88eeb996ca3, 0xc0bd38c3195c899e, 0x000f686b3d807d01};

// A G2 point whose lines are worked out during the loop, T kept in Jacobian coordinates. Each
// line is the affine one times an Fq2 factor, which the final exponentiation removes, so no
// inversion is needed.
class LineWalker {
public:
    LineWalker(const G1Affine& p, const G2Affine& q) : p_(p), q_(q), x_(q.x), y_(q.y), z_(Fq2::one()) {}

    // f times the tangent line at T evaluated at P, and T doubled (dbl-2009-l): with
    // D = 2 Y Z^3, the line (lambda x_T - y_T, -lambda x_P, y_P) becomes (3 X^3 - 2 Y^2,
    // -3 X^2 Z^2 x_P, 2 Y Z Z^2 y_P).
    Fq12 doubling(const Fq12& f) {
        const Fq2 a = x_.square();
        const Fq2 b = y_.square();
        const Fq2 c = b.square();
        const Fq2 d = ((x_ + b).square() - a - c).doubled();
        const Fq2 e = a.doubled() + a;
        const Fq2 zz = z_.square();
        const Fq2 lineA = e * x_ - b.doubled();
        const Fq2 lineB = -((e * zz) * p_.x);
        const Fq2 z3 = (y_ * z_).doubled();
        const Fq2 lineC = (z3 * zz) * p_.y;
        x_ = e.square() - d.doubled();
        y_ = e * (d - x_) - c.doubled().doubled().doubled();
        z_ = z3;
        return f.mulByLine(lineA, lineB, lineC);
    }

    // f times the line through T and Q evaluated at P, and T + Q (madd-2007-bl): scaled by
    // Z3 = 2 H Z, the line is (r x_Q - Z3 y_Q, -r x_P, Z3 y_P) with r = 2 (y_Q Z^3 - Y).
    Fq12 addition(const Fq12& f) {
        const Fq2 zz = z_.square();
        const Fq2 u2 = q_.x * zz;
        const Fq2 s2 = q_.y * z_ * zz;
        const Fq2 h = u2 - x_;
        const Fq2 hh = h.square();
        const Fq2 i = hh.doubled().doubled();
        const Fq2 j = h * i;
        const Fq2 r = (s2 - y_).doubled();
        const Fq2 v = x_ * i;
        const Fq2 z3 = (z_ + h).square() - zz - hh;
        const Fq2 lineA = r * q_.x - z3 * q_.y;
        const Fq2 lineB = -(r * p_.x);
        const Fq2 lineC = z3 * p_.y;
        x_ = r.square() - j - v.doubled();
        y_ = r * (v - x_) - (y_ * j).doubled();
        z_ = z3;
        return f.mulByLine(lineA, lineB, lineC);
    }

private:
    G1Affine p_;
    G2Affine q_;
    Fq2 x_, y_, z_;
};

}  // namespace

G2Prepared::G2Prepared(const G2Affine& q) : infinity_(q.infinity) {
    if (infinity_) return;
    // The loop's points T in Jacobian form first, then all made affine and all slope
    // denominators inverted in two batches: two field inversions instead of one per step.
    std::vector<G2> points;
    std::vector<bool> isAddition;
    G2 t(q);
    for (int bit = 62; bit >= 0; --bit) {
        points.push_back(t);
        isAddition.push_back(false);
        t = t.doubled();
        if ((kLoopParameter >> bit) & 1) {
            points.push_back(t);
            isAddition.push_back(true);
            t = t + q;
        }
    }
    const std::vector<G2Affine> affine = G2::batchToAffine(points);
    std::vector<Fq2> inverses(affine.size());
    std::vector<Fq2> prefix(affine.size());
    Fq2 acc = Fq2::one();
    for (std::size_t i = 0; i < affine.size(); ++i) {
        inverses[i] = isAddition[i] ? q.x - affine[i].x : affine[i].y.doubled();
        prefix[i] = acc;
        acc *= inverses[i];
    }
    Fq2 inv = *acc.inverseVartime();  // nonzero: T is never +-Q nor of order 2 along the loop
    for (std::size_t i = affine.size(); i-- > 0;) {
        const Fq2 next = inv * inverses[i];
        inverses[i] = inv * prefix[i];
        inv = next;
    }
    coefficients_.reserve(affine.size());
    for (std::size_t i = 0; i < affine.size(); ++i) {
        const G2Affine& p = affine[i];
        const Fq2 lambda =
            isAddition[i] ? (q.y - p.y) * inverses[i] : (p.x.square() * Fq::fromUint(3)) * inverses[i];
        coefficients_.emplace_back(lambda, lambda * p.x - p.y);
    }
}

Fq12 multiMillerLoop(std::span<const std::pair<G1Affine, const G2Prepared*>> terms) {
    return multiMillerLoop(terms, {});
}

Fq12 multiMillerLoop(std::span<const std::pair<G1Affine, const G2Prepared*>> terms,
                     std::span<const std::pair<G1Affine, G2Affine>> unprepared) {
    std::vector<LineWalker> walkers;
    walkers.reserve(unprepared.size());
    for (const auto& [p, q] : unprepared) {
        if (!p.infinity && !q.infinity) walkers.emplace_back(p, q);
    }
    Fq12 f = Fq12::one();
    std::size_t step = 0;
    // The line through T with twist slope lambda, evaluated at P and scaled by w^3:
    // (lambda * x_T - y_T) - lambda * x_P * w^2 + y_P * w^3, where w^2 = v.
    auto multiplyLines = [&]() {
        for (const auto& [p, q] : terms) {
            if (p.infinity || q->isIdentity()) continue;
            const auto& [lambda, constant] = q->coefficients()[step];
            f = f.mulByLine(constant, -(lambda * p.x), Fq2{p.y, Fq::zero()});
        }
        ++step;
    };
    for (int bit = 62; bit >= 0; --bit) {
        if (bit != 62) f = f.square();  // 1 squared is 1
        multiplyLines();
        for (LineWalker& w : walkers) f = w.doubling(f);
        if ((kLoopParameter >> bit) & 1) {
            multiplyLines();
            for (LineWalker& w : walkers) f = w.addition(f);
        }
    }
    // u is negative: f_{u} equals the conjugate of f_{|u|} up to factors the final exponentiation removes.
    return f.conjugate();
}

// f^u for an element of the cyclotomic subgroup, where conjugation inverts.
Fq12 powByU(const Fq12& f) {
    Fq12 acc = f;
    for (int bit = 62; bit >= 0; --bit) {
        acc = acc.cyclotomicSquare();
        if ((kLoopParameter >> bit) & 1) acc *= f;
    }
    return acc.conjugate();
}

Gt finalExponentiation(const Fq12& f) {
    // Easy part: f^((q^6 - 1)(q^2 + 1)). Pairings here are of public points.
    Fq12 t0 = f.conjugate() * *f.inverseVartime();
    Fq12 t2 = t0.frobenius().frobenius() * t0;
    // Hard part by the addition chain in u of Hayashida, Hayasaka and Teruya ("Efficient final
    // exponentiation via cyclotomic structure for pairings over families of elliptic curves"),
    // as zkcrypto's bls12_381 evaluates it: it gives the hard exponent (q^4 - q^2 + 1) / r times 3.
    Fq12 t1 = t2.cyclotomicSquare().conjugate();
    Fq12 t3 = powByU(t2);
    Fq12 t4 = t3.cyclotomicSquare();
    Fq12 t5 = t1 * t3;
    t1 = powByU(t5);
    t0 = powByU(t1);
    Fq12 t6 = powByU(t0);
    t6 = t6 * t4;
    t4 = powByU(t6);
    t5 = t5.conjugate();
    t4 = t4 * t5 * t2;
    t5 = t2.conjugate();
    t1 = t1 * t2;
    t1 = t1.frobenius().frobenius().frobenius();
    t6 = t6 * t5;
    t6 = t6.frobenius();
    t3 = t3 * t0;
    t3 = t3.frobenius().frobenius();
    t3 = t3 * t1;
    t3 = t3 * t6;
    return {t3 * t4};
}

Gt finalExponentiationByDefinition(const Fq12& f) {
    Fq12 easy = f.conjugate() * *f.inverse();
    easy = easy.frobenius().frobenius() * easy;
    return {easy.pow(kHardExponent)};
}

Gt pairing(const G1Affine& p, const G2Affine& q) {
    const std::pair<G1Affine, G2Affine> term{p, q};
    return finalExponentiation(multiMillerLoop({}, std::span(&term, 1)));
}

}  // namespace sapling::bls12_381
