#pragma once

// The Sapling parameter sets a prover can use. The published files are the ones the Zcash
// network's verifying keys come from; Zcash-family installations keep them in a parameter folder.
// This build also carries files from its own setup for the same circuits, which prove only
// against its own keys. A user's published files are preferred whenever a folder holds both.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sapling::parameters {

struct ParameterFile {
    std::string_view name;
    std::uint64_t size = 0;
    std::string_view sha256;  // 64 lower-case hexadecimal digits
};

struct ParameterSet {
    ParameterFile spend;
    ParameterFile output;

    std::array<ParameterFile, 2> files() const { return {spend, output}; }
};

const ParameterSet& published();
const ParameterSet& carried();

// While one lives, published() answers with another set: tests pin a set they generated. Pinning
// and unpinning also unsettle the set in use (below), so the next ask looks again.
class ScopedPublishedSet {
public:
    explicit ScopedPublishedSet(const ParameterSet& set);
    ~ScopedPublishedSet();
    ScopedPublishedSet(const ScopedPublishedSet&) = delete;
    ScopedPublishedSet& operator=(const ScopedPublishedSet&) = delete;

private:
    const ParameterSet* previous_;
};

// How a folder check ended, in the order the check can stop.
struct FolderCheck {
    enum class Outcome { Verified, EmptyFolder, NoFiles, Missing, Failed };
    Outcome outcome = Outcome::NoFiles;
    std::filesystem::path path;  // the missing or failing file
    bool hashed = false;         // false when the marker's stamps spared the hashing
    std::string sha256;          // the failing file's digest; empty when it was not hashed whole

    bool ok() const { return outcome == Outcome::Verified; }
};

// One file's expectations for a folder check; a size of 0 is not compared.
struct ExpectedFile {
    std::string name;
    std::string sha256;
    std::uint64_t size = 0;
};

inline constexpr char kMarkerName[] = ".sapling_verified";

// Checks that every file is in the folder with its size and digest, in order, stopping at the
// first that is missing or wrong. A check that hashed and passed writes each file's stamp
// ("<size>:<write time in seconds>") to the folder's marker, one line each; while the stamps
// still match the marker, later checks hash nothing.
FolderCheck checkFolder(const std::filesystem::path& folder, const std::vector<ExpectedFile>& files);

std::vector<ExpectedFile> expectedFiles(const ParameterSet& set);

// Where Zcash-family installations keep the published files, in the order they are tried:
// ${XDG_DATA_HOME:-$HOME/.local/share}/ZcashParams, then $HOME/.zcash-params.
std::vector<std::filesystem::path> publishedFolders();

// A parameter file found in a folder that was looked at and not used, and why (for the log).
struct PassedOver {
    std::filesystem::path file;
    std::string why;
};

// The set a prover should use: the published files from the first folder holding both of them
// whole, else the carried set (no folder).
struct Selection {
    bool isPublished = false;
    std::filesystem::path folder;
    // The files found in the folders looked at before (or instead of) the one used; a folder
    // holding neither file is not among them.
    std::vector<PassedOver> passedOver;

    const ParameterSet& set() const { return isPublished ? published() : carried(); }
    std::filesystem::path pathOf(const ParameterFile& file) const { return folder / std::string(file.name); }
};
Selection select(const std::vector<std::filesystem::path>& folders = publishedFolders());

// The set this process proves with: select() at the first ask, kept for the rest of the run. The
// light library's prover, the program's parameter table and its send warning all ask here, so
// none of them can speak of one set while the prover uses the other.
Selection inUse();

// The prover found the published files of the set in use unusable after all (gone, changed since
// they were checked, or no parameters): the carried set serves for the rest of the run.
void dropPublished();

// "published Sapling parameters" or "this build's own Sapling parameters (proofs valid only
// against this build's keys)".
std::string_view describe(const Selection& selection);

}  // namespace sapling::parameters
