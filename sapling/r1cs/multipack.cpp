/*
 * Turns bit strings into public inputs, inside the circuit and for the verifier. Both packers must
 * cut at the same places and weight the bits alike, or the verifier's inputs would not match the
 * circuit's.
 */
#include "sapling/r1cs/multipack.h"

#include "sapling/r1cs/num.h"

namespace sapling::r1cs {

void packIntoInputs(ConstraintSystem& cs, const std::vector<Boolean>& bits) {
    // 256 bits give two inputs, of 254 and 2 bits; no bits give none. A full chunk stays below
    // 2^254, hence below r, so distinct chunks of one length never pack to the same element.
    for (std::size_t start = 0; start < bits.size(); start += kFrCapacity) {
        Num num = Num::zero(cs.hasValues());
        Fr coeff = Fr::one();
        for (std::size_t i = start; i < bits.size() && i < start + kFrCapacity; ++i) {
            num = num.addBoolWithCoeff(bits[i], coeff);
            coeff = coeff.doubled();
        }
        Variable input = cs.allocInput(num.value());
        cs.enforce(num.lc(Fr::one()), Variable::one(), input);
    }
}

std::vector<Fr> computeMultipacking(const std::vector<bool>& bits) {
    std::vector<Fr> out;
    for (std::size_t start = 0; start < bits.size(); start += kFrCapacity) {
        Fr acc = Fr::zero();
        Fr coeff = Fr::one();
        for (std::size_t i = start; i < bits.size() && i < start + kFrCapacity; ++i) {
            if (bits[i]) acc += coeff;
            coeff = coeff.doubled();
        }
        out.push_back(acc);
    }
    return out;
}

std::vector<bool> bytesToBitsLe(std::span<const std::uint8_t> bytes) {
    std::vector<bool> bits;
    bits.reserve(bytes.size() * 8);
    for (std::uint8_t b : bytes) {
        for (int i = 0; i < 8; ++i) bits.push_back(((b >> i) & 1) != 0);
    }
    return bits;
}

}  // namespace sapling::r1cs
