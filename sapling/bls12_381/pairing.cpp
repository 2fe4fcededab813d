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
        f = f.square();
        multiplyLines();
        if ((kLoopParameter >> bit) & 1) multiplyLines();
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
    // Easy part: f^((q^6 - 1)(q^2 + 1)).
    Fq12 t0 = f.conjugate() * *f.inverse();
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
    G2Prepared prepared(q);
    std::pair<G1Affine, const G2Prepared*> term{p, &prepared};
    return finalExponentiation(multiMillerLoop(std::span(&term, 1)));
}

}  // namespace sapling::bls12_381
