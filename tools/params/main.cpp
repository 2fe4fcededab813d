// Generates the Groth16 parameter files of our Sapling Spend and Output circuits, in the
// published file format and under the published names, with a local setup of fresh randomness.
// The published files end with the record of the 97-contribution ceremony that made them; our
// local setup runs as a ceremony of the same length, so the files keep the published layout (and,
// the circuits having the published shape, the published sizes).
//
//   sapling_params <output folder> [output|spend]
//
// Naming one circuit writes only its file: a new setup of one circuit leaves the other file (and
// every digest of it) as it is.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sapling/circuit/output.h"
#include "sapling/circuit/spend.h"
#include "sapling/groth16/setup.h"

namespace {

using sapling::r1cs::ConstraintSystem;

constexpr std::size_t kContributions = 97;

bool writeAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

template <typename Synthesize>
bool generate(const char* label, Synthesize synthesize, const std::filesystem::path& path) {
    ConstraintSystem shape(false);
    synthesize(shape);
    std::printf("%s: %zu constraints, %zu inputs (with the constant one), %zu auxiliary variables\n", label,
                shape.numConstraints(), shape.numInputs(), shape.numAux());
    auto generated = sapling::groth16::generateCeremonyParameters(shape, kContributions);
    if (!generated) {
        std::fprintf(stderr, "%s: the circuit has an unconstrained variable\n", label);
        return false;
    }
    const sapling::groth16::Parameters* params = &generated->params;
    auto bytes = generated->toBytes();
    // Read back what is about to be written, as the prover will.
    auto again = sapling::groth16::Parameters::fromBytes(bytes, false);
    if (!again || !(*again == *params) || !generated->ceremony.verify(params->vk)) {
        std::fprintf(stderr, "%s: the generated file does not read back\n", label);
        return false;
    }
    if (!writeAtomically(path, bytes)) {
        std::fprintf(stderr, "%s: cannot write %s\n", label, path.c_str());
        return false;
    }
    std::printf("%s: wrote %s (%zu bytes; H %zu, L %zu, A %zu, B %zu points)\n", label, path.c_str(), bytes.size(),
                params->h.size(), params->l.size(), params->a.size(), params->bG1.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 || (argc == 3 && only != "output" && only != "spend")) {
        std::fprintf(stderr, "usage: %s <output folder> [output|spend]\n", argv[0]);
        return 2;
    }
    std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = true;
    if (only != "spend") {
        ok = generate("output", [](ConstraintSystem& cs) { sapling::circuit::synthesizeOutput(cs, std::nullopt); },
                      folder / "sapling-output.params");
    }
    if (ok && only != "output") {
        ok = generate("spend", [](ConstraintSystem& cs) { sapling::circuit::synthesizeSpend(cs, std::nullopt); },
                      folder / "sapling-spend.params");
    }
    return ok ? 0 : 1;
}
