#pragma once

// A stand-in for the published Sapling parameter files, which these machines cannot have: the
// carried spend file beside an output file from a setup of the Output circuit made here. Proofs
// then tell which output file made them, and the catalogue can be pointed at the pair's digests.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "sapling/groth16/parameters.h"
#include "sapling/parameters/catalogue.h"

namespace lightwallet::test {

struct PublishedPair {
    std::vector<std::uint8_t> output;  // the generated output file
    std::string output_sha256;
    sapling::parameters::ParameterSet set;  // the carried spend file and the generated output file
    sapling::groth16::VerifyingKey output_vk;
};

// Made once per process (a setup of the Output circuit takes a few seconds).
const PublishedPair& published_pair();

// Both files of the pair in `folder`.
void write_published_pair(const std::filesystem::path& folder);

std::string sha256_hex(std::span<const std::uint8_t> bytes);

// The verifying key at the head of a carried parameter file.
sapling::groth16::VerifyingKey carried_vk(const char* name);

}  // namespace lightwallet::test
