#include "sapling/groth16/prover.h"

#include <future>

#include "sapling/groth16/domain.h"
#include "sapling/groth16/multiexp.h"
#include "sapling/groth16/parallel.h"
#include "sapling/groth16/setup.h"

namespace sapling::groth16 {
namespace {

using bls12_381::G1;
using bls12_381::G1Affine;
using bls12_381::G2;
using bls12_381::G2Affine;

// The coefficients of H(x) = (A(x) B(x) - C(x)) / Z(x), computed on the coset.
std::vector<Fr> quotient(const EvaluationDomain& domain, const r1cs::ConstraintSystem& cs) {
    const std::size_t m = domain.size();
    const auto& constraints = cs.constraints();
    std::vector<Fr> a(m), b(m), c(m);
    parallelRanges(constraints.size(), 1024, [&](std::size_t begin, std::size_t end) {
        for (std::size_t j = begin; j < end; ++j) {
            a[j] = *cs.evaluate(constraints[j].a);
            b[j] = *cs.evaluate(constraints[j].b);
            c[j] = *cs.evaluate(constraints[j].c);
        }
    });
    for (std::size_t i = 0; i < cs.numInputs(); ++i) a[constraints.size() + i] = cs.inputValues()[i];
    auto toCoset = [&](std::vector<Fr>& v) {
        domain.ifft(v);
        domain.cosetFft(v);
    };
    {
        auto fb = std::async(std::launch::async, [&] { toCoset(b); });
        auto fc = std::async(std::launch::async, [&] { toCoset(c); });
        toCoset(a);
        fb.get();
        fc.get();
    }
    parallelRanges(m, 8192, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) a[i] = a[i] * b[i] - c[i];
    });
    domain.divideByVanishingOnCoset(a);
    domain.icosetFft(a);
    a.pop_back();
    // b and c are evaluations of the witness: wiped with it.
    for (auto* v : {&b, &c}) {
        for (auto& x : *v) x.wipe();
    }
    return a;
}

std::vector<Fr> select(const std::vector<Fr>& values, const std::vector<bool>& density) {
    std::vector<Fr> out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (density[i]) out.push_back(values[i]);
    }
    return out;
}

template <typename T>
std::span<const T> part(const std::vector<T>& v, std::size_t from, std::size_t count) {
    return std::span<const T>(v.data() + from, count);
}

}  // namespace

std::optional<Proof> createProof(const Parameters& params, const r1cs::ConstraintSystem& cs, const Fr& r,
                                 const Fr& s) {
    if (!cs.hasValues()) return std::nullopt;
    const auto& vk = params.vk;
    auto domain = EvaluationDomain::forSize(cs.numConstraints() + cs.numInputs());
    if (!domain || vk.ic.size() != cs.numInputs() || params.h.size() != domain->size() - 1 ||
        params.l.size() != cs.numAux()) {
        return std::nullopt;
    }
    QueryDensity density = queryDensity(cs);
    const std::vector<Fr>& inputs = cs.inputValues();
    const std::vector<Fr>& aux = cs.auxValues();
    std::vector<Fr> aAux = select(aux, density.aAux);
    std::vector<Fr> bInputs = select(inputs, density.bInput);
    std::vector<Fr> bAux = select(aux, density.bAux);
    if (params.a.size() != inputs.size() + aAux.size() || params.bG1.size() != bInputs.size() + bAux.size() ||
        params.bG2.size() != params.bG1.size()) {
        return std::nullopt;
    }

    // The quotient's transforms and the multi-scalar multiplications that don't need them run
    // side by side on the thread pool, so that cores left idle at the end of one fill with the
    // next rather than waiting for the slowest range of each in turn.
    auto hFuture = std::async(std::launch::async, [&] {
        std::vector<Fr> h = quotient(*domain, cs);
        const G1 sum = multiexp(params.h, h);
        for (auto& x : h) x.wipe();
        return sum;
    });
    auto lFuture = std::async(std::launch::async, [&] { return multiexp(params.l, aux); });
    auto aFuture = std::async(std::launch::async, [&] {
        return multiexp(part(params.a, 0, inputs.size()), inputs) +
               multiexp(part(params.a, inputs.size(), aAux.size()), aAux);
    });
    auto b1Future = std::async(std::launch::async, [&] {
        return multiexp(part(params.bG1, 0, bInputs.size()), bInputs) +
               multiexp(part(params.bG1, bInputs.size(), bAux.size()), bAux);
    });
    G2 b2Sum = multiexp(part(params.bG2, 0, bInputs.size()), bInputs) +
               multiexp(part(params.bG2, bInputs.size(), bAux.size()), bAux);
    G1 hSum = hFuture.get();
    G1 lSum = lFuture.get();
    G1 aSum = aFuture.get();
    G1 b1Sum = b1Future.get();
    for (auto* v : {&aAux, &bAux}) {
        for (auto& x : *v) x.wipe();
    }

    // A = alpha + sum a_i A_i + r delta; B = beta + sum a_i B_i + s delta;
    // C = sum_aux a_i L_i + H + s A + r B1 - r s delta.
    G1 delta1(vk.deltaG1);
    G1 gA = mul(delta1, r) + vk.alphaG1 + aSum;
    G2 gB = mul(G2(vk.deltaG2), s) + vk.betaG2 + b2Sum;
    G1 b1 = G1(vk.betaG1) + mul(delta1, s) + b1Sum;
    G1 gC = mul(gA, s) + mul(b1, r) - mul(delta1, r * s) + hSum + lSum;
    return Proof{gA.toAffine(), gB.toAffine(), gC.toAffine()};
}

std::optional<Proof> createRandomProof(const Parameters& params, const r1cs::ConstraintSystem& cs) {
    Fr r = Fr::random(), s = Fr::random();
    auto proof = createProof(params, cs, r, s);
    r.wipe();
    s.wipe();
    return proof;
}

}  // namespace sapling::groth16
