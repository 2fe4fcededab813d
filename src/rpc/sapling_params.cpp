/*
 * Turns the light library's current parameter selection into a list of names and digests, and
 * checks a folder against such a list. The daemon check feeds the first into the second, so the
 * node's folder is held to the same set the library proves with. Callers learn only true or false;
 * a reason, if there is one to give, goes to the log.
 */
#include "rpc/sapling_params.h"

#include <mutex>
#include <optional>

#include "sapling/parameters/catalogue.h"
#include "util/logger.h"
#include "util/paths.h"

namespace zentara::rpc {

SaplingParamList saplingParamTable() {
    // The set the light library proves with, settled once a run; logged when first met and again
    // should the library have had to give up the published files.
    static std::mutex logged_mutex;
    static std::optional<bool> logged;
    const auto selection = sapling::parameters::inUse();
    {
        std::lock_guard lock(logged_mutex);
        // An empty optional equals neither true nor false, so the first call logs whatever the
        // selection is; after that only a changed flag does.
        if (logged != selection.isPublished) {
            DEBUG_LOG("Sapling parameters in use: %s\n", std::string(sapling::parameters::describe(selection)).c_str());
            logged = selection.isPublished;
        }
    }
    SaplingParamList list;
    for (const auto& f : selection.set().files()) list.emplace_back(std::string(f.name), std::string(f.sha256));
    return list;
}

bool verifySaplingParams(const std::string& folder, const SaplingParamList& params) {
    using Outcome = sapling::parameters::FolderCheck::Outcome;
    std::vector<sapling::parameters::ExpectedFile> files;
    for (const auto& [name, digest] : params) files.push_back({name, digest, 0});
    const auto check = sapling::parameters::checkFolder(folder, files);
    switch (check.outcome) {
        case Outcome::EmptyFolder:
            DEBUG_LOG("verifySaplingParams: params dir is empty\n");
            return false;
        case Outcome::NoFiles:
            return false;
        case Outcome::Missing:
            DEBUG_LOG("verifySaplingParams: %s MISSING\n", check.path.c_str());
            return false;
        case Outcome::Failed:
            DEBUG_LOG("verifySaplingParams: %s FAILED integrity check (truncated or corrupt)\n", check.path.c_str());
            return false;
        case Outcome::Verified:
            break;
    }
    // Stays quiet when matching stamps made hashing unnecessary, so a repeated check adds no line.
    if (check.hashed) DEBUG_LOG("verifySaplingParams: %zu params verified (sha256)\n", params.size());
    return true;
}

bool verifyDaemonSaplingParams() {
    return verifySaplingParams(util::getConfigDir() + "/zentara", saplingParamTable());
}

}  // namespace zentara::rpc
