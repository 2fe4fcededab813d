/*
 * Recomputes what the wallet stores from the data it was derived from and collects each mismatch
 * as a line of text. check_integrity checks keys first, then the recorded file fault, then blocks
 * and notes, each into its own list of the report. Block roots are shared by all notes through one
 * BlockRoots, because computing a root means hashing up the tree. Nothing here stops at the first
 * faulty key, block or note, but a single note reports at most one fault, since its later checks
 * build on the earlier ones.
 */
#include "lightlib/lightwallet/integrity.h"

#include <sodium.h>

#include <optional>

#include "lightlib/lightwallet/fault.h"
#include "sapling/transparent/bip39.h"

namespace lightwallet {
namespace {

// The leaf a witness stands for: the last one of the tree it was taken from.
std::optional<sapling::SaplingNode> witnessed_leaf(const sapling::IncrementalWitness& witness) {
    // The tree fills its left slot before its right one, so the right leaf is the last when
    // present. After five leaves the fifth sits in left with right empty; the sixth goes into
    // right.
    const auto& tree = witness.tree();
    return tree.right() ? tree.right() : tree.left();
}

std::string note_name(const TxId& txid, std::size_t index) {
    return "note " + std::to_string(index) + " of transaction " + txid_text(txid);
}

// Checks only what is in clear: a locked key has no spending key to compare, and an encrypted
// wallet leaves `seed` empty, which skips the derivation check even while it is unlocked.
void check_keys(const LightWallet& wallet, std::vector<std::string>& faults) {
    const auto& config = wallet.config();
    std::optional<sapling::transparent::Bip39Seed> seed;
    if (!wallet.is_encrypted()) {
        std::string phrase = wallet.seed_phrase();
        if (!phrase.empty()) seed = sapling::transparent::mnemonicToSeed(phrase, "");
        sodium_memzero(phrase.data(), phrase.size());
    }
    {
        auto zkeys = wallet.zkeys().read();
        for (std::size_t i = 0; i < zkeys->size(); ++i) {
            const auto& key = (*zkeys)[i];
            const std::string name = "shielded key " + std::to_string(i);
            // Compares the two halves of one record and needs no seed, so it covers imported keys
            // as well.
            if (key.extsk && !(key.extsk->toExtendedFullViewingKey() == key.extfvk)) {
                faults.push_back(name + ": its spending key does not give its viewing key");
            }
            // Derives the key again from the seed at its recorded number. This finds a record
            // whose two halves agree with each other but which belongs to another seed.
            if (seed && key.keytype == ZKeyType::HdKey && key.hdkey_num &&
                !(LightWallet::derive_zkey(config, seed->bytes, *key.hdkey_num).extfvk == key.extfvk)) {
                faults.push_back(name + ": the seed does not give its viewing key");
            }
        }
    }
    std::vector<std::uint8_t> prefix;
    try {
        // taddr_prefix throws a Fault for such a chain; catching it here skips the transparent
        // keys without ending the whole check.
        prefix = config.taddr_prefix();
    } catch (const Fault&) {
        return;  // a chain without transparent addresses of its own
    }
    auto tkeys = wallet.tkeys().read();
    for (std::size_t i = 0; i < tkeys->size(); ++i) {
        const auto& key = (*tkeys)[i];
        if (key.tkey && LightWallet::taddr_with_prefix(prefix, *key.tkey) != key.address) {
            faults.push_back("transparent key " + std::to_string(i) + ": its key does not give its address");
        }
    }
}

// Starts at the second block, so an empty list or a single block has no fault. Heights 100, 101,
// 103 give one fault: "block 103 does not follow block 101".
void check_blocks(const LightWallet::Blocks& blocks, std::vector<std::string>& faults) {
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i].height != blocks[i - 1].height + 1) {
            faults.push_back("block " + std::to_string(blocks[i].height) + " does not follow block " +
                             std::to_string(blocks[i - 1].height));
        } else if (blocks[i].tree.size() < blocks[i - 1].tree.size()) {
            faults.push_back("the commitment tree of block " + std::to_string(blocks[i].height) +
                             " is smaller than the one before it");
        }
    }
}

// The roots of the kept blocks, computed once each and only when asked for.
class BlockRoots {
public:
    // Keeps a reference, so the blocks must outlive this object; check_integrity holds their read
    // guard for that long.
    explicit BlockRoots(const LightWallet::Blocks& blocks) : blocks_(blocks), roots_(blocks.size()) {}
    // The root `back` blocks before the last one.
    std::optional<sapling::SaplingNode> from_end(std::size_t back) {
        if (back >= blocks_.size()) return std::nullopt;
        // With 100 blocks, 0 back is index 99 and 10 back is index 89. The bound above keeps the
        // subtraction from wrapping.
        const std::size_t i = blocks_.size() - 1 - back;
        if (!roots_[i]) roots_[i] = blocks_[i].tree.root();
        return roots_[i];
    }

private:
    const LightWallet::Blocks& blocks_;
    std::vector<std::optional<sapling::SaplingNode>> roots_;
};

// The order matters: the commitment must match the witnessed leaf before the position is used for
// the nullifier, and the witnesses must share one tree before the first can speak for all.
void check_note(const TxId& txid, std::size_t index, const SaplingNoteData& note, std::uint32_t anchor_offset,
                BlockRoots& roots, std::vector<std::string>& faults) {
    const std::string name = note_name(txid, index);
    const auto cmu = note.note.cmu();
    if (!cmu) {
        faults.push_back(name + ": its address has no diversified base");
        return;
    }
    // Without a witness there is no leaf or position to compare with, so such a note passes here.
    if (note.witnesses.empty()) return;
    const auto leaf = sapling::SaplingNode::fromCmu(*cmu);
    const auto& first = note.witnesses.front();
    for (const auto& witness : note.witnesses) {
        // Every witness of a note grows from the same tree: only what came after the note differs.
        if (!(witness.tree() == first.tree())) {
            faults.push_back(name + ": its witnesses are not of one position");
            return;
        }
    }
    if (witnessed_leaf(first) != leaf) {
        faults.push_back(name + ": its value, address and randomness do not give the commitment its witness holds");
        return;
    }
    const auto nullifier = note.note.nullifier(note.extfvk.fullViewingKey().nk, first.position());
    if (!nullifier || *nullifier != note.nullifier) {
        faults.push_back(name + ": its nullifier does not follow from its commitment, key and position");
        return;
    }
    // A spent note's later witnesses stop growing, so only an unspent note's run with the chain:
    // the latest and the one a spend is anchored at.
    if (note.spent) return;
    // Counts from the newest end of both lists, so witness and block line up there. With 5
    // witnesses and an offset of 4 the second round takes witness 0; with an offset of 5 it is
    // skipped. An offset of 0 repeats the first round.
    for (std::size_t back : {std::size_t{0}, std::size_t{anchor_offset}}) {
        if (back >= note.witnesses.size()) continue;
        const auto root = roots.from_end(back);
        // Fewer blocks than `back` are kept, so there is no root to compare with.
        if (!root) continue;
        if (!(note.witnesses[note.witnesses.size() - 1 - back].root() == *root)) {
            faults.push_back(name + ": its witness " + std::to_string(back) +
                             " blocks back does not end at that block's tree");
            return;
        }
    }
}

}  // namespace

std::string IntegrityReport::summary() const {
    // Picks the first list with an entry, keys before file before chain; chain_faults is also the
    // fallback when all are empty.
    const auto& first = !key_faults.empty() ? key_faults : !file_faults.empty() ? file_faults : chain_faults;
    if (first.empty()) return {};
    // One key fault and two chain faults make 3 - 1 = 2, giving the key fault followed by "(and 2
    // more faults)". The early return above keeps an empty report from wrapping below zero.
    const std::size_t more = key_faults.size() + file_faults.size() + chain_faults.size() - 1;
    if (more == 0) return first.front();
    return first.front() + " (and " + std::to_string(more) + " more " + (more == 1 ? "fault" : "faults") + ")";
}

IntegrityReport check_integrity(const LightWallet& wallet) {
    IntegrityReport report;
    check_keys(wallet, report.key_faults);
    if (const auto& fault = wallet.file_fault()) report.file_faults.push_back(*fault);
    // Both guards are held to the end, so blocks and notes are compared as they stand together.
    auto blocks = wallet.blocks().read();
    check_blocks(*blocks, report.chain_faults);
    BlockRoots roots(*blocks);
    auto txs = wallet.txs().read();
    for (const auto& [txid, tx] : *txs) {
        for (std::size_t i = 0; i < tx.notes.size(); ++i) {
            check_note(txid, i, tx.notes[i], wallet.config().anchor_offset, roots, report.chain_faults);
        }
    }
    return report;
}

// Viewing keys go in as hex and transparent keys as their address. Neither needs a secret, so a
// locked wallet gives the same set; duplicates collapse into one entry.
std::set<std::string> key_identities(const LightWallet& wallet) {
    std::set<std::string> identities;
    {
        auto zkeys = wallet.zkeys().read();
        for (const auto& key : *zkeys) identities.insert(to_hex(key.extfvk.toBytes()));
    }
    auto tkeys = wallet.tkeys().read();
    for (const auto& key : *tkeys) identities.insert(key.address);
    return identities;
}

}  // namespace lightwallet
