/*
 * Turns a constraint system into Groth16 proving and verifying parameters by drawing secret
 * scalars, evaluating the circuit's polynomials at tau and multiplying the generators by the
 * results. Both public generators go through assemble, which takes delta from its caller:
 * generateParameters passes one random value, generateCeremonyParameters the product of its steps'
 * values. The ceremony then replays those values one by one to build its chained record, which
 * starts from the hash of the parameters at delta = 1.
 */
#include "sapling/groth16/setup.h"

#include <sodium.h>

#include "sapling/groth16/domain.h"
#include "sapling/groth16/multiexp.h"
#include "sapling/groth16/parallel.h"

namespace sapling::groth16 {
namespace {

using bls12_381::G1;
using bls12_381::G2;
using r1cs::Variable;

// Flattens both variable kinds into one index, inputs first: with 3 inputs, input 2 is slot 2 and
// aux 0 is slot 3.
std::size_t slot(const r1cs::ConstraintSystem& cs, Variable v) {
    return v.kind == Variable::Kind::Input ? v.index : cs.numInputs() + v.index;
}

bool anyIdentity(const std::vector<bls12_381::G1Affine>& points) {
    for (const auto& p : points) {
        if (p.infinity) return true;
    }
    return false;
}

}  // namespace

// Goes by the presence of a term, whatever its coefficient. A variable whose only coefficients are
// zero is marked too, and assemble then finds an identity point for it and returns nothing.
QueryDensity queryDensity(const r1cs::ConstraintSystem& cs) {
    QueryDensity d{std::vector<bool>(cs.numAux()), std::vector<bool>(cs.numInputs()), std::vector<bool>(cs.numAux())};
    for (const auto& k : cs.constraints()) {
        for (const auto& [v, coeff] : k.a.terms()) {
            if (v.kind == Variable::Kind::Aux) d.aAux[v.index] = true;
        }
        for (const auto& [v, coeff] : k.b.terms()) {
            (v.kind == Variable::Kind::Aux ? d.bAux : d.bInput)[v.index] = true;
        }
    }
    return d;
}

namespace {

// Builds the parameters for delta; when initialHash is given, also hashes the parameters the
// circuit has before any contribution (delta = 1), the start of a ceremony record.
std::optional<Parameters> assemble(const r1cs::ConstraintSystem& shape, const Fr& deltaValue,
                                   std::array<std::uint8_t, 64>* initialHash) {
    const std::size_t numInputs = shape.numInputs();
    const std::size_t numAux = shape.numAux();
    const std::size_t numVars = numInputs + numAux;
    // Adds one row per input for its input * 0 = 0 constraint: 100 constraints and 3 inputs need
    // 103 rows.
    const std::size_t numConstraints = shape.numConstraints() + numInputs;
    auto domain = EvaluationDomain::forSize(numConstraints);
    if (!domain) return std::nullopt;
    const std::size_t m = domain->size();

    Fr tau = Fr::random(), alpha = Fr::random(), beta = Fr::random(), gamma = Fr::random(), delta = deltaValue;
    Fr gammaInverse = *gamma.inverse();
    Fr deltaInverse = *delta.inverse();
    G1 g1 = G1::generator();
    G2 g2 = G2::generator();

    // Powers of tau; H holds [tau^i Z(tau) / delta] for i < m - 1.
    std::vector<Fr> powers(m);
    // Each range computes its own first power, so ranges do not depend on each other: one
    // beginning at 4096 starts from tau^4096.
    parallelRanges(m, 4096, [&](std::size_t begin, std::size_t end) {
        Fr p = tau.pow(static_cast<std::uint64_t>(begin));
        for (std::size_t i = begin; i < end; ++i) {
            powers[i] = p;
            p *= tau;
        }
    });
    Fr hCoeff = domain->vanishing(tau);
    // Copied now because the ifft below overwrites powers in place; 1 / delta is left out until
    // the initial hash has been taken.
    std::vector<Fr> hScalars(powers.begin(), powers.end() - 1);
    for (auto& s : hScalars) s *= hCoeff;

    // The inverse FFT of the powers of tau gives the Lagrange basis evaluated at tau.
    domain->ifft(powers);
    const std::vector<Fr>& lagrange = powers;

    std::vector<Fr> at(numVars), bt(numVars), ct(numVars);
    const auto& constraints = shape.constraints();
    for (std::size_t j = 0; j < constraints.size(); ++j) {
        for (const auto& [v, coeff] : constraints[j].a.terms()) at[slot(shape, v)] += coeff * lagrange[j];
        for (const auto& [v, coeff] : constraints[j].b.terms()) bt[slot(shape, v)] += coeff * lagrange[j];
        for (const auto& [v, coeff] : constraints[j].c.terms()) ct[slot(shape, v)] += coeff * lagrange[j];
    }
    // The input rows follow the circuit's own: with 100 constraints, input 2 takes lagrange[102].
    // Index i is also the slot, as inputs come first.
    for (std::size_t i = 0; i < numInputs; ++i) at[i] += lagrange[constraints.size() + i];

    QueryDensity density = queryDensity(shape);
    std::vector<Fr> aScalars, bScalars;
    for (std::size_t i = 0; i < numInputs; ++i) aScalars.push_back(at[i]);
    for (std::size_t i = 0; i < numAux; ++i) {
        if (density.aAux[i]) aScalars.push_back(at[numInputs + i]);
    }
    // Unlike in A, inputs without a B term are skipped, so a point's position in B counts the
    // marked variables before it and is not a slot.
    for (std::size_t i = 0; i < numInputs; ++i) {
        if (density.bInput[i]) bScalars.push_back(bt[i]);
    }
    for (std::size_t i = 0; i < numAux; ++i) {
        if (density.bAux[i]) bScalars.push_back(bt[numInputs + i]);
    }
    std::vector<Fr> icScalars(numInputs), lScalars(numAux);
    for (std::size_t i = 0; i < numVars; ++i) {
        // An input's share goes to IC over gamma, which the verifier sums; an aux variable's goes
        // to L, still without 1 / delta.
        Fr combined = beta * at[i] + alpha * bt[i] + ct[i];
        if (i < numInputs) {
            icScalars[i] = combined * gammaInverse;
        } else {
            lScalars[i - numInputs] = combined;
        }
    }

    Parameters params;
    params.vk.alphaG1 = mul(g1, alpha).toAffine();
    params.vk.betaG1 = mul(g1, beta).toAffine();
    params.vk.betaG2 = mul(g2, beta).toAffine();
    params.vk.gammaG2 = mul(g2, gamma).toAffine();
    params.vk.deltaG1 = mul(g1, delta).toAffine();
    params.vk.deltaG2 = mul(g2, delta).toAffine();
    params.vk.ic = fixedBaseBatch(g1, icScalars);
    params.a = fixedBaseBatch(g1, aScalars);
    params.bG1 = fixedBaseBatch(g1, bScalars);
    params.bG2 = fixedBaseBatch(g2, bScalars);
    if (initialHash) {
        // Only the delta points, H and L depend on delta, so the copy keeps the rest; at delta = 1
        // the scalars not yet divided are the right ones.
        Parameters initial = params;
        initial.vk.deltaG1 = g1.toAffine();
        initial.vk.deltaG2 = g2.toAffine();
        initial.h = fixedBaseBatch(g1, hScalars);
        initial.l = fixedBaseBatch(g1, lScalars);
        auto bytes = initial.toBytes();
        crypto_generichash(initialHash->data(), initialHash->size(), bytes.data(), bytes.size(), nullptr, 0);
    }
    // H and L carry 1 / delta.
    for (auto& s : hScalars) s *= deltaInverse;
    for (auto& s : lScalars) s *= deltaInverse;
    params.h = fixedBaseBatch(g1, hScalars);
    params.l = fixedBaseBatch(g1, lScalars);

    // Everything derived from the toxic waste goes with it.
    for (Fr* secret : {&tau, &alpha, &beta, &gamma, &delta, &gammaInverse, &deltaInverse, &hCoeff}) secret->wipe();
    for (auto* scalars : {&powers, &hScalars, &at, &bt, &ct, &aScalars, &bScalars, &icScalars, &lScalars}) {
        for (auto& x : *scalars) x.wipe();
    }

    // Every variable must be constrained, and a variable in A or B must not vanish there.
    if (anyIdentity(params.l) || anyIdentity(params.a) || anyIdentity(params.bG1) || anyIdentity(params.h) ||
        anyIdentity(params.vk.ic)) {
        return std::nullopt;
    }
    return params;
}

}  // namespace

std::optional<Parameters> generateParameters(const r1cs::ConstraintSystem& shape) {
    Fr delta = Fr::random();
    auto params = assemble(shape, delta, nullptr);
    // assemble wipes only its own copy.
    delta.wipe();
    return params;
}

std::vector<std::uint8_t> CeremonyParameters::toBytes() const {
    auto bytes = params.toBytes();
    ceremony.appendTo(bytes);
    return bytes;
}

std::optional<CeremonyParameters> generateCeremonyParameters(const r1cs::ConstraintSystem& shape,
                                                             std::size_t contributions) {
    std::vector<Fr> deltas(contributions);
    // With zero contributions delta stays 1 and the record holds just the initial hash.
    Fr delta = Fr::one();
    for (auto& d : deltas) {
        d = Fr::random();
        delta *= d;
    }
    CeremonyParameters out;
    auto params = assemble(shape, delta, &out.ceremony.initialHash);
    delta.wipe();
    if (!params) return std::nullopt;
    out.params = std::move(*params);

    // The running product in G1: deltas 2 and 3 give deltaAfter [2] G, then [6] G, which equals
    // the final vk.deltaG1.
    G1 before = G1::generator();
    for (std::size_t i = 0; i < contributions; ++i) {
        Contribution k;
        Fr sScalar = Fr::random();
        k.s = mul(G1::generator(), sScalar).toAffine();
        sScalar.wipe();
        k.sDelta = mul(G1(k.s), deltas[i]).toAffine();
        out.ceremony.contributions.push_back(k);
        // The transcript covers the initial hash, the finished earlier contributions and this
        // one's s and sDelta, so a change to an earlier step alters the later transcripts.
        std::vector<std::uint8_t> data(out.ceremony.initialHash.begin(), out.ceremony.initialHash.end());
        for (std::size_t j = 0; j < i; ++j) out.ceremony.contributions[j].appendTo(data);
        for (const auto* p : {&k.s, &k.sDelta}) {
            auto b = p->toUncompressed();
            data.insert(data.end(), b.begin(), b.end());
        }
        auto& stored = out.ceremony.contributions.back();
        crypto_generichash(stored.transcript.data(), stored.transcript.size(), data.data(), data.size(), nullptr, 0);
        // Needs the transcript first, because its base is hashed from it. The pairs (s, sDelta)
        // and (base, rDelta) share the factor deltas[i], which ties the proof to this place in the
        // chain.
        stored.rDelta = mul(G2(hashToG2(stored.transcript)), deltas[i]).toAffine();
        before = mul(before, deltas[i]);
        stored.deltaAfter = before.toAffine();
        deltas[i].wipe();
    }
    return out;
}

}  // namespace sapling::groth16
