#pragma once

// The carried parameter files (res/params/), parsed once per test process, and a spendable
// note with an authentication path for the Sapling proof tests.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sapling/circuit_witnesses.h"
#include "sapling/groth16/parameters.h"
#include "sapling/tree/commitment_tree.h"

namespace sapling::testing {

inline std::vector<std::uint8_t> carriedParameterBytes(const std::string& name) {
    std::ifstream in(std::string(ZENTARA_SOURCE_DIR) + "/res/params/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CarriedParameters {
    groth16::Parameters spend;
    groth16::Parameters output;
    groth16::PreparedVerifyingKey spendVk;
    groth16::PreparedVerifyingKey outputVk;
};

inline const CarriedParameters& carriedParameters() {
    static const CarriedParameters p = [] {
        auto spend = *groth16::Parameters::fromBytes(carriedParameterBytes("sapling-spend.params"), false);
        auto output = *groth16::Parameters::fromBytes(carriedParameterBytes("sapling-output.params"), false);
        groth16::PreparedVerifyingKey spendVk(spend.vk);
        groth16::PreparedVerifyingKey outputVk(output.vk);
        return CarriedParameters{std::move(spend), std::move(output), std::move(spendVk), std::move(outputVk)};
    }();
    return p;
}

// A path for a leaf at `position` with made-up siblings; the anchor is where it leads.
inline MerklePath samplePath(std::uint64_t position) {
    MerklePath path;
    path.position = position;
    for (std::size_t i = 0; i < kSaplingTreeDepth; ++i) {
        path.authPath.emplace_back(SaplingNode{Fr::fromU64(5000 + i).square().toBytes()}, ((position >> i) & 1) != 0);
    }
    return path;
}

}  // namespace sapling::testing
