/*
 * Builds one complete shielded output for a payment address, and derives the fixed key and address
 * the simulator pays itself with. The output is assembled in order: note, commitment, encryption,
 * value commitment, and last the outgoing ciphertext, which takes both commitments as input. Key
 * and address are function-local statics, so the first caller derives them, concurrent first
 * callers wait, and later calls get the same reference.
 */
#include "tools/sim/lightd/sapling_output.h"

#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "sapling/hash/pedersen.h"
#include "sapling/keys/zip32.h"
#include "sapling/note/note.h"
#include "sapling/note/note_encryption.h"

namespace zentara::sim::lightd {

std::optional<sapling::OutputDescription> make_sapling_output(const sapling::PaymentAddress& to, std::uint64_t value,
                                                              const sapling::Memo& memo,
                                                              const std::optional<sapling::OutgoingViewingKey>& ovk) {
    sapling::Note note;
    note.diversifier = to.diversifier;
    note.pkD = to.pkD;
    note.value = value;
    // Fresh randomness gives two notes of equal value to the same address different commitments.
    note.rcm = sapling::Fs::random();
    const auto cmu = note.cmu();
    if (!cmu) return std::nullopt;
    const auto encryption = sapling::NoteEncryption::create(note, memo, ovk);
    if (!encryption) return std::nullopt;

    sapling::OutputDescription output;
    output.cmu = cmu->toBytes();
    output.ephemeralKey = encryption->epkBytes();
    output.cv = sapling::valueCommit(sapling::Fs::random(), sapling::Fs::fromU64(value)).toBytes();
    output.encCiphertext = encryption->encryptNotePlaintext();
    output.outCiphertext = encryption->encryptOutgoingPlaintext(output.cv, output.cmu);
    RAND_bytes(output.zkproof.data(), static_cast<int>(output.zkproof.size()));
    return output;
}

const sapling::ExtendedSpendingKey& own_key() {
    static const sapling::ExtendedSpendingKey key = [] {
        // The fixed text gives the same key in each run, so notes in a chain restored from disk
        // can still be decrypted and spent.
        constexpr std::string_view seed = "zentara light-server simulator filler outputs";
        const auto master = sapling::ExtendedSpendingKey::master(
            std::span(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()));
        if (!master) throw std::logic_error("the simulator's own key cannot be derived");
        return *master;
    }();
    return key;
}

const sapling::PaymentAddress& filler_address() {
    static const sapling::PaymentAddress address = own_key().defaultAddress().second;
    return address;
}

}  // namespace zentara::sim::lightd
