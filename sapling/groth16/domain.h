#pragma once

// A radix-2 evaluation domain over Fr: the 2^k-th roots of unity, with FFTs on the domain and
// on its coset by the multiplicative generator 7.

#include <cstdint>
#include <optional>
#include <vector>

#include "sapling/field/fr.h"

namespace sapling::groth16 {

class EvaluationDomain {
public:
    // The smallest power-of-two domain holding `size` points; nothing above 2^32.
    static std::optional<EvaluationDomain> forSize(std::size_t size);

    std::size_t size() const { return size_; }
    unsigned logSize() const { return log_; }

    // Evaluations -> coefficients and back, in place; the vector must have size() entries.
    void fft(std::vector<Fr>& values) const;
    void ifft(std::vector<Fr>& values) const;
    void cosetFft(std::vector<Fr>& values) const;
    void icosetFft(std::vector<Fr>& values) const;

    // Z(x) = x^size - 1, the polynomial vanishing on the domain.
    Fr vanishing(const Fr& x) const;
    // Divides evaluations on the coset by Z, which is the constant g^size - 1 there.
    void divideByVanishingOnCoset(std::vector<Fr>& values) const;

private:
    void transform(std::vector<Fr>& values, const Fr& root) const;

    std::size_t size_ = 1;
    unsigned log_ = 0;
    Fr omega_, omegaInverse_, sizeInverse_;
};

// Multiplies values[i] by g^i.
void distributePowers(std::vector<Fr>& values, const Fr& g);

}  // namespace sapling::groth16
