// The light wallet proves with the published Sapling parameters when a parameter folder holds
// them. A set made here for the Output circuit stands in for the published files: pinned as
// "published", its output file lies beside the carried spend file in ZcashParams, and proofs
// from the wallet's parameters then verify under its keys and not under the carried ones.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "lightlib/lightwallet/prover/embedded_files.h"
#include "lightlib/lightwallet/prover/sapling_params.h"
#include "sapling/circuit/output.h"
#include "sapling/groth16/sapling_prover.h"
#include "sapling/groth16/sapling_verifier.h"
#include "sapling/groth16/setup.h"
#include "sapling/keys/sapling_keys.h"
#include "sapling/note/note.h"
#include "sapling/parameters/catalogue.h"
#include "support/test_env.h"

namespace lightwallet {
namespace {

namespace fs = std::filesystem;

struct Proved {
    sapling::groth16::OutputProof proof;
    sapling::Fr cmu;
    sapling::JubjubPoint epk;
};

Proved proveOutput(const sapling::groth16::Parameters& params) {
    sapling::Hash256 seed{};
    seed[0] = 7;
    const sapling::SpendingKey sk(seed);
    const auto fvk = sapling::ExpandedSpendingKey::fromSpendingKey(sk).fullViewingKey();
    const sapling::Diversifier d = *sapling::defaultDiversifier(sk);
    const sapling::PaymentAddress to = *fvk.ivk().address(d);
    const sapling::Fs esk = sapling::Fs::random(), rcm = sapling::Fs::random();
    sapling::groth16::SaplingProvingContext ctx;
    auto proof = ctx.outputProof(esk, to, rcm, 60000, params);
    return {*proof, *sapling::Note{d, to.pkD, 60000, rcm}.cmu(), *d.base() * esk};
}

bool verifies(const Proved& p, const sapling::groth16::Parameters& keysOf) {
    sapling::groth16::SaplingVerificationContext ctx;
    return ctx.checkOutput(p.proof.cv, p.cmu, p.epk, p.proof.proof, sapling::groth16::PreparedVerifyingKey(keysOf.vk));
}

std::string hexOf(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (auto b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

TEST(PublishedParameters, TheWalletProvesWithThePublishedSetWhenAFolderHoldsIt) {
    sapling::r1cs::ConstraintSystem shape(false);
    sapling::circuit::synthesizeOutput(shape, std::nullopt);
    const auto generated = sapling::groth16::generateCeremonyParameters(shape, 1);
    ASSERT_TRUE(generated);
    const std::vector<std::uint8_t> outputBytes = generated->toBytes();
    const auto carriedSpend = *embedded_files::get("sapling-spend.params");
    const auto carriedOutput = *embedded_files::get("sapling-output.params");

    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "ZcashParams";
    fs::create_directories(folder);
    std::ofstream(folder / "sapling-spend.params", std::ios::binary)
        .write(reinterpret_cast<const char*>(carriedSpend.data()), static_cast<std::streamsize>(carriedSpend.size()));
    std::ofstream(folder / "sapling-output.params", std::ios::binary)
        .write(reinterpret_cast<const char*>(outputBytes.data()), static_cast<std::streamsize>(outputBytes.size()));

    std::array<std::uint8_t, 32> digest{};
    SHA256(outputBytes.data(), outputBytes.size(), digest.data());
    const std::string outputDigest = hexOf(digest);
    const sapling::parameters::ParameterSet test{
        sapling::parameters::carried().spend,
        {"sapling-output.params", outputBytes.size(), outputDigest},
    };
    sapling::parameters::ScopedPublishedSet pinned(test);

    const auto output = sapling_params("sapling-output.params");
    ASSERT_EQ(output.size(), outputBytes.size());
    EXPECT_NE(output.data(), carriedOutput.data()) << "the folder's file, mapped, not the carried one";
    EXPECT_TRUE(std::equal(output.begin(), output.end(), outputBytes.begin()));

    const auto walletParams = *sapling::groth16::Parameters::fromBytes(output, false);
    const auto carriedParams = *sapling::groth16::Parameters::fromBytes(carriedOutput, false);
    const Proved proved = proveOutput(walletParams);
    EXPECT_TRUE(verifies(proved, generated->params));
    EXPECT_FALSE(verifies(proved, carriedParams));
}

}  // namespace
}  // namespace lightwallet
