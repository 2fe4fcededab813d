/*
 * Loads the Sapling verifying keys from parameter files and turns verifier failures into the texts
 * a node answers with. Keys are read through read_key once for each folder and shared from a
 * process-wide cache behind a mutex. The remaining functions keep no state: one maps an error to
 * its reject text, the other parses a branch id.
 */
#include "tools/sim/lightd/verification.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "util/ascii.h"

namespace zentara::sim::lightd {
namespace {

// The verifying key leads a parameter file and takes a few kilobytes; the proving key after it
// (tens of megabytes) is not needed to verify.
constexpr std::size_t kVerifyingKeyReadLimit = 1 << 20;

sapling::groth16::PreparedVerifyingKey read_key(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> head(kVerifyingKeyReadLimit);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A file shorter than the limit ends the read early, so the buffer is cut to the bytes that
    // arrived. A file that did not open leaves zero bytes for the parser.
    head.resize(static_cast<std::size_t>(in.gcount()));
    const auto key = sapling::groth16::readVerifyingKey(head);
    if (!key) throw std::runtime_error("no verifying key can be read from " + path);
    return sapling::groth16::PreparedVerifyingKey(*key);
}

}  // namespace

std::string carried_params_dir() { return ZENTARA_PARAMS_DIR; }

const VerifyingKeys& verifying_keys(const std::string& params_dir) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<const VerifyingKeys>> loaded;
    std::lock_guard lock(mutex);
    // The lock is held while the files are read, so callers racing for a new folder load it once.
    // If read_key throws, the entry stays null and the next call tries again. Entries are never
    // erased, which keeps returned references valid.
    auto& keys = loaded[params_dir];
    if (!keys) {
        keys = std::make_unique<const VerifyingKeys>(VerifyingKeys{read_key(params_dir + "/sapling-spend.params"),
                                                                   read_key(params_dir + "/sapling-output.params")});
    }
    return *keys;
}

std::string reject_reason(sapling::TxVerifyError error, const sapling::Transaction& tx) {
    using sapling::TxVerifyError;
    switch (error) {
        case TxVerifyError::NotSapling: return "16: bad-tx-sapling-version-too-low";
        case TxVerifyError::ValueOutOfRange:
            for (const auto& out : tx.vout) {
                if (out.value < 0) return "16: bad-txns-vout-negative";
            }
            return "16: bad-txns-vout-toolarge";
        case TxVerifyError::BadEncoding: return "16: bad-txns-sapling-description-malformed";
        case TxVerifyError::UnknownAnchor: return kShieldedRequirementsNotMet;
        case TxVerifyError::DuplicateNullifier: return "16: bad-spend-description-nullifiers-duplicate";
        case TxVerifyError::SpendAuthSig:
        case TxVerifyError::SpendProof: return "16: bad-txns-sapling-spend-description-invalid";
        case TxVerifyError::OutputProof: return "16: bad-txns-sapling-output-description-invalid";
        case TxVerifyError::BindingSig: return "16: bad-txns-sapling-binding-signature-invalid";
    }
    return "16: bad-txns";
}

// Eight hex digits fill exactly 32 bits, so the shift never loses a digit. "1f" goes from 0 to 1
// to 31.
std::optional<std::uint32_t> parse_branch_id(const std::string& text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = util::hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace zentara::sim::lightd
