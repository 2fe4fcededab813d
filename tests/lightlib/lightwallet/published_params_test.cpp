// The light wallet proves with the Sapling parameter set in use: the published files where a
// parameter folder holds both with their published digests, else the carried ones, never one of
// each. A pair made here stands in for the published files (published_pair.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "../grpcconnector/sim_support.h"
#include "lightlib/lightwallet/prover/embedded_files.h"
#include "lightlib/lightwallet/prover/sapling_params.h"
#include "published_pair.h"
#include "sapling/groth16/sapling_prover.h"
#include "sapling/groth16/sapling_verifier.h"
#include "sapling/keys/sapling_keys.h"
#include "sapling/note/note.h"
#include "support/test_env.h"

namespace lightwallet {
namespace {

namespace fs = std::filesystem;
namespace params = sapling::parameters;

struct Proved {
    sapling::groth16::OutputProof proof;
    sapling::Fr cmu;
    sapling::JubjubPoint epk;
};

Proved prove_output(const MemoryProver& prover) {
    sapling::Hash256 seed{};
    seed[0] = 7;
    const sapling::SpendingKey sk(seed);
    const auto fvk = sapling::ExpandedSpendingKey::fromSpendingKey(sk).fullViewingKey();
    const sapling::Diversifier d = *sapling::defaultDiversifier(sk);
    const sapling::PaymentAddress to = *fvk.ivk().address(d);
    const sapling::Fs esk = sapling::Fs::random(), rcm = sapling::Fs::random();
    auto context = prover.newSaplingProvingContext();
    auto proof = prover.outputProof(*context, esk, to, rcm, 60000);
    return {*proof, *sapling::Note{d, to.pkD, 60000, rcm}.cmu(), *d.base() * esk};
}

bool verifies(const Proved& p, const sapling::groth16::VerifyingKey& vk) {
    sapling::groth16::SaplingVerificationContext ctx;
    return ctx.checkOutput(p.proof.cv, p.cmu, p.epk, p.proof.proof, sapling::groth16::PreparedVerifyingKey(vk));
}

// Lines of this process's memory map that name a file in `folder`.
int mappings_of(const fs::path& folder) {
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);) count += line.find(folder.string()) != std::string::npos;
    return count;
}

fs::path params_folder() { return params::publishedFolders().front(); }

// The folder holds the pair, changed as a case says; the check's marker of an earlier case goes.
void prepare_folder(const std::function<void(const fs::path&)>& change) {
    fs::remove_all(params_folder());
    test::write_published_pair(params_folder());
    if (change) change(params_folder());
}

void flip_last_byte(const fs::path& file) {
    std::string bytes = zentara::test::readFile(file);
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    zentara::test::writeFile(file, bytes);
}

TEST(PublishedParameters, ThePairIsDecodedOnceAndItsFilesAreLetGo) {
    const auto& pair = test::published_pair();
    prepare_folder({});
    params::ScopedPublishedSet pinned(pair.set);

    const auto prover = sapling_prover();
    EXPECT_EQ(sapling_prover(), prover) << "decoded once, not per send";
    EXPECT_TRUE(prover->parameters().outputParameters().vk == pair.output_vk);
    EXPECT_TRUE(prover->parameters().spendParameters().vk == test::carried_vk("sapling-spend.params"));
    EXPECT_EQ(mappings_of(params_folder()), 0) << "no mapping of the 48 MB stays beside the decoded copy";

    const Proved proved = prove_output(*prover);
    EXPECT_TRUE(verifies(proved, pair.output_vk));
    EXPECT_FALSE(verifies(proved, test::carried_vk("sapling-output.params")));
}

TEST(PublishedParameters, WithoutTheWholePairTheCarriedSetProves) {
    const auto& pair = test::published_pair();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
    };
    const Case cases[] = {
        {"output file missing", [](const fs::path& f) { fs::remove(f / "sapling-output.params"); }},
        {"spend file missing", [](const fs::path& f) { fs::remove(f / "sapling-spend.params"); }},
        {"output digest wrong", [](const fs::path& f) { flip_last_byte(f / "sapling-output.params"); }},
        {"spend digest wrong", [](const fs::path& f) { flip_last_byte(f / "sapling-spend.params"); }},
    };
    for (const auto& c : cases) {
        prepare_folder(c.change);
        params::ScopedPublishedSet pinned(pair.set);
        EXPECT_FALSE(params::inUse().isPublished) << c.name;
        const auto prover = sapling_prover();
        EXPECT_TRUE(prover->parameters().outputParameters().vk == test::carried_vk("sapling-output.params")) << c.name;
        EXPECT_TRUE(prover->parameters().spendParameters().vk == test::carried_vk("sapling-spend.params")) << c.name;
    }
}

// The folder check may spare the hashing (its marker's stamps); the prover does not, and a file
// changed since the check sends the whole program back to the carried set, warning and all.
TEST(PublishedParameters, AFileChangedAfterTheCheckIsRefusedForTheRestOfTheRun) {
    const auto& pair = test::published_pair();
    prepare_folder({});
    params::ScopedPublishedSet pinned(pair.set);
    ASSERT_TRUE(params::inUse().isPublished);
    flip_last_byte(params_folder() / "sapling-output.params");

    grpcconnector::test::LogCapture log;
    const auto prover = sapling_prover();
    EXPECT_TRUE(prover->parameters().outputParameters().vk == test::carried_vk("sapling-output.params"));
    EXPECT_FALSE(params::inUse().isPublished);
    EXPECT_EQ(log.count("Cannot prove with the published Sapling parameters in " + params_folder().string() + ": " +
                        (params_folder() / "sapling-output.params").string() + " is no longer the published file"),
              1u);
    EXPECT_EQ(log.count("Proving with this build's own Sapling parameters"), 1u);
}


// Resident kilobytes of this process's mappings that overlap `bytes`.
long resident_kb_over(std::span<const std::uint8_t> bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto end = begin + bytes.size();
    std::ifstream smaps("/proc/self/smaps");
    long kb = 0;
    bool overlaps = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream header(line);
        if (header >> std::hex >> from >> dash >> to && dash == '-') {
            overlaps = from < end && to > begin;
        } else if (overlaps && line.rfind("Rss:", 0) == 0) {
            kb += std::stol(line.substr(4));
        }
    }
    return kb;
}

// The send form opens: the set is decoded on a worker and kept while the form may send. Every
// build meanwhile takes that one decode, waiting for it if need be; once let go, the set is
// decoded again for the next build and goes when that build ends.
TEST(PreparedParameters, DecodedOnceAheadKeptForTheBuildsAndLetGo) {
    fs::remove_all(params_folder());  // no published pair: the carried set
    release_sapling_prover();
    grpcconnector::test::LogCapture log;

    prepare_sapling_prover();
    EXPECT_TRUE(sapling_prover_held());
    // Builds asking while the decode ahead runs: had any decoded again, it would hold another set.
    std::vector<std::shared_ptr<const MemoryProver>> asked(4);
    std::vector<std::thread> builds;
    for (auto& slot : asked) builds.emplace_back([&slot] { slot = sapling_prover(); });
    for (auto& build : builds) build.join();
    for (const auto& prover : asked) EXPECT_EQ(prover, asked.front()) << "decoded once for all";
    EXPECT_LE(log.count("Proving with this build's own Sapling parameters"), 1u);

    sapling_build_finished();
    EXPECT_TRUE(sapling_prover_held()) << "a prepared set outlives the builds";
    EXPECT_EQ(sapling_prover(), asked.front());

    release_sapling_prover();
    EXPECT_FALSE(sapling_prover_held());
    // A build still holding the set proves with it.
    EXPECT_TRUE(verifies(prove_output(*asked.front()), test::carried_vk("sapling-output.params")));
    const auto again = sapling_prover();
    EXPECT_NE(again, asked.front()) << "decoded anew";
    sapling_build_finished();
    EXPECT_NE(sapling_prover(), again) << "not prepared: the set went with the build";
    sapling_build_finished();
    EXPECT_LE(log.count("Proving with this build's own Sapling parameters"), 1u) << "said once, not per decode";
}

// The carried files are read from the program's own data once: the decoded set stays, their
// bytes do not stay resident beside it.
TEST(PreparedParameters, TheCarriedBytesDoNotStayResidentBesideTheDecodedSet) {
    fs::remove_all(params_folder());
    release_sapling_prover();
    const auto spend = *embedded_files::get("sapling-spend.params");
    prepare_sapling_prover();
    const auto prover = sapling_prover();
    ASSERT_TRUE(prover->parameters().spendParameters().vk == test::carried_vk("sapling-spend.params"));
    EXPECT_LT(resident_kb_over(spend), 8 * 1024) << "of a 47 MB file";
    release_sapling_prover();
}

}  // namespace
}  // namespace lightwallet
