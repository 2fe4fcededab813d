#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "lightlib/grpcconnector/messages.h"
#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/log.h"
#include "sapling/note/note_encryption.h"
#include "sapling/transaction/block_header.h"
#include "sapling/tree/tree_batch.h"

namespace lightwallet {
namespace {

constexpr std::size_t kMaxWitnesses = 100;
constexpr std::size_t kMaxBlocks = 101;
// Outputs trial-decrypted together: large enough to share the inversions, small enough that a
// block's outputs still spread over the pool.
constexpr std::size_t kOutputsPerJob = 8;

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> fixed(const grpcconnector::Bytes& bytes) {
    if (bytes.size() != N) return std::nullopt;
    std::array<std::uint8_t, N> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

bool equal_constant_time(const Hash32& a, const Hash32& b) { return sodium_memcmp(a.data(), b.data(), a.size()) == 0; }

// Runs `work(i)` for i in [0, count) on the pool and on the calling thread together. The caller
// takes work itself, so it never waits on jobs that have not started: a pool busy with other
// jobs (or with this very caller) cannot stall the scan.
void run_parallel(std::size_t count, const grpcconnector::SubmitJob& pool,
                  const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    struct Shared {
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable all_done;
        std::size_t done = 0;
    };
    auto shared = std::make_shared<Shared>();
    const std::size_t total = count;
    auto runner = [shared, total, &work] {
        for (;;) {
            const std::size_t i = shared->next.fetch_add(1);
            if (i >= total) return;
            work(i);
            std::lock_guard lock(shared->mutex);
            if (++shared->done == total) shared->all_done.notify_all();
        }
    };
    const std::size_t helpers = std::min<std::size_t>(count - 1, 15);
    for (std::size_t i = 0; pool && i < helpers; ++i) {
        // A job that starts after all work is taken returns without touching the caller's data.
        pool([shared, total, runner_copy = runner]() mutable {
            if (shared->next.load() >= total) return;
            runner_copy();
        });
    }
    runner();
    std::unique_lock lock(shared->mutex);
    shared->all_done.wait(lock, [&] { return shared->done == total; });
}

// Decodes the bytes and checks the fixed lengths of the compact format; nothing (logged) when
// the block cannot be scanned.
bool decode_block(std::span<const std::uint8_t> bytes, PreparedBlock& out) {
    auto decoded = grpcconnector::decode<grpcconnector::CompactBlock>(bytes);
    if (auto* error = std::get_if<grpcconnector::wire::DecodeError>(&decoded)) {
        log_error("Could not parse CompactBlock from bytes: " + error->to_string());
        return false;
    }
    auto block = std::move(std::get<grpcconnector::CompactBlock>(decoded));
    bool have_header = false;
    if (!block.header.empty()) {
        if (auto header = sapling::BlockHeader::fromBytes(block.header)) {
            out.hash = header->hash();
            out.prev_hash = header->prevHash;
            have_header = true;
        }
    }
    if (!have_header) {
        auto hash = fixed<32>(block.hash);
        auto prev = fixed<32>(block.prev_hash);
        if (!hash || !prev) {
            log_error("Could not parse CompactBlock from bytes: block hashes must be 32 bytes");
            return false;
        }
        out.hash = *hash;
        out.prev_hash = *prev;
    }
    for (const auto& tx : block.vtx) {
        bool ok = tx.hash.size() == 32;
        for (const auto& s : tx.spends) ok = ok && s.nf.size() == 32;
        for (const auto& o : tx.outputs) {
            ok =
                ok && o.cmu.size() == 32 && o.epk.size() == 32 && o.ciphertext.size() == sapling::kCompactPlaintextSize;
        }
        if (!ok) {
            log_error("Could not parse CompactBlock from bytes: a transaction's fields have the wrong lengths");
            return false;
        }
    }
    out.block = std::move(block);
    return true;
}

std::string hash_text(const Hash32& hash) { return txid_text(hash); }

std::vector<sapling::IncomingViewingKey> ivks_of(const std::vector<sapling::ExtendedFullViewingKey>& extfvks) {
    std::vector<sapling::IncomingViewingKey> ivks;
    for (const auto& k : extfvks) ivks.push_back(k.fullViewingKey().ivk());
    return ivks;
}

// Live witnesses advanced together in one job.
constexpr std::size_t kWitnessesPerJob = 16;

// The second half of a block's trial decryption, in chain order: spends matched against the
// tracked nullifiers, the block's commitments appended to the tree and to the live witnesses,
// and each found note witnessed right after its own commitment. The block's part of the tree
// is hashed once, layer by layer on the pool; the tree and every witness are then read off
// those nodes, so a wallet with many notes costs no more hashes than one with none.
std::vector<ScannedTx> assemble(const grpcconnector::CompactBlock& block, const std::vector<OutputTrial>& trials,
                                const std::vector<std::pair<Hash32, std::size_t>>& nullifiers,
                                sapling::CommitmentTree& tree,
                                const std::vector<sapling::IncrementalWitness*>& witnesses,
                                const grpcconnector::SubmitJob& pool,
                                std::span<const sapling::SaplingNode> commitment_pairs = {}) {
    std::vector<ScannedTx> result;
    result.reserve(block.vtx.size());
    std::vector<sapling::SaplingNode> leaves;
    // Each found note with the number of the block's leaves up to and including its own.
    struct Found {
        std::size_t tx;
        std::size_t output;
        std::size_t leaves;
    };
    std::vector<Found> found_notes;
    std::size_t next_output = 0;
    for (const auto& tx : block.vtx) {
        ScannedTx scanned;
        scanned.index = tx.index;
        scanned.num_spends = tx.spends.size();
        scanned.num_outputs = tx.outputs.size();
        scanned.txid = *fixed<32>(tx.hash);

        std::set<std::size_t> spend_accounts;
        for (std::size_t s = 0; s < tx.spends.size(); ++s) {
            const auto nf = fixed<32>(tx.spends[s].nf);
            if (!nf) continue;
            // Every tracked nullifier is compared in constant time, without an early exit.
            std::optional<std::size_t> account;
            for (const auto& [tracked, key_index] : nullifiers) {
                const bool same = equal_constant_time(tracked, *nf);
                if (same && !account) account = key_index;
            }
            if (account) {
                scanned.spends.push_back(ScannedSpend{s, *nf, *account});
                spend_accounts.insert(*account);
            }
        }

        for (std::size_t i = 0; i < tx.outputs.size(); ++i) {
            const auto& trial = trials[next_output++];
            if (!trial.cmu) {
                log_error("Failed to parse cmu for output index " + std::to_string(i) +
                          " — commitment tree will DIVERGE from consensus from this block onward; reseed from a "
                          "newer checkpoint");
                continue;
            }
            if (!trial.epk_ok) {
                log_error("Failed to parse epk for output index " + std::to_string(i) +
                          " — committing cmu to tree, skipping decryption");
            }
            leaves.push_back(sapling::SaplingNode::fromCmu(*trial.cmu));
            if (!trial.match) continue;
            ScannedOutput found;
            found.index = i;
            found.cmu = *fixed<32>(tx.outputs[i].cmu);
            found.epk = *fixed<32>(tx.outputs[i].epk);
            found.account = trial.match->first;
            found.note = trial.match->second.note;
            found.to = trial.match->second.address;
            scanned.outputs.push_back(std::move(found));
            found_notes.push_back(Found{result.size(), scanned.outputs.size() - 1, leaves.size()});
        }
        for (auto& output : scanned.outputs) {
            if (spend_accounts.count(output.account)) output.is_change = true;
        }
        if (!scanned.spends.empty() || !scanned.outputs.empty()) result.push_back(std::move(scanned));
    }
    if (leaves.empty()) return result;

    const auto parallel = [&pool](std::size_t count, const std::function<void(std::size_t)>& work) {
        run_parallel(count, pool, work);
    };
    // The pairs hashed ahead are of every commitment of the block; a skipped one shifts them.
    if (commitment_pairs.size() + 1 != leaves.size()) commitment_pairs = {};
    const auto batch = sapling::TreeBatch::build(tree, leaves, parallel, commitment_pairs);
    if (!batch) throw Fault("the note commitment tree is full");
    const std::size_t count = leaves.size();
    for (const Found& f : found_notes) {
        auto witness = batch->advance(sapling::IncrementalWitness::fromTree(batch->treeAfter(f.leaves)), count);
        if (!witness) throw Fault("a found note's witness does not fit the block's tree");
        result[f.tx].outputs[f.output].witness = std::move(*witness);
    }
    // A witness kept apart from the wallet's tree (only a damaged file holds one) takes the
    // block's commitments one by one, as it always did.
    run_parallel((witnesses.size() + kWitnessesPerJob - 1) / kWitnessesPerJob, pool, [&](std::size_t job) {
        const std::size_t stop = std::min(witnesses.size(), (job + 1) * kWitnessesPerJob);
        for (std::size_t w = job * kWitnessesPerJob; w < stop; ++w) {
            if (auto advanced = batch->advance(*witnesses[w], count)) {
                *witnesses[w] = std::move(*advanced);
            } else {
                for (const auto& leaf : leaves) witnesses[w]->append(leaf);
            }
        }
    });
    tree = batch->treeAfter(count);
    return result;
}

}  // namespace

void LightWallet::trial_decrypt_outputs(const grpcconnector::CompactBlock& block,
                                        const std::vector<sapling::IncomingViewingKey>& ivks, std::size_t from_key,
                                        std::vector<OutputTrial>& trials, const grpcconnector::SubmitJob& pool) {
    std::vector<const grpcconnector::CompactSaplingOutput*> sources;
    for (const auto& tx : block.vtx) {
        for (const auto& output : tx.outputs) sources.push_back(&output);
    }
    const bool parse = trials.empty();
    if (parse) trials.resize(sources.size());
    if (!parse && from_key >= ivks.size()) return;
    const std::size_t jobs = (sources.size() + kOutputsPerJob - 1) / kOutputsPerJob;
    run_parallel(jobs, pool, [&](std::size_t job) {
        const std::size_t begin = job * kOutputsPerJob;
        const std::size_t end = std::min(sources.size(), begin + kOutputsPerJob);
        if (parse) {
            // The chunk's ephemeral keys decompress with one shared inversion.
            std::vector<sapling::Hash256> encodings;
            for (std::size_t o = begin; o < end; ++o) encodings.push_back(fixed<32>(sources[o]->epk).value_or(sapling::Hash256{}));
            const auto epks = sapling::JubjubPoint::fromBytesCanonicalBatch(encodings);
            for (std::size_t o = begin; o < end; ++o) {
                auto& trial = trials[o];
                if (const auto cmu_bytes = fixed<32>(sources[o]->cmu)) trial.cmu = sapling::Fr::fromBytes(*cmu_bytes);
                // The full prime-order test costs a scalar multiplication; it is only needed for
                // an output that decrypts, since decryption clears a small-order part anyway.
                const auto& epk = epks[o - begin];
                trial.epk_ok = sources[o]->epk.size() == 32 && epk && !epk->isSmallOrder();
                if (trial.epk_ok) trial.epk = epk;
            }
        }
        // Each key tries the chunk's undecrypted outputs in one batch: one inversion for all
        // ephemeral keys and one for all shared secrets.
        std::vector<std::size_t> open;
        std::vector<sapling::CompactOutput> outputs;
        std::vector<std::optional<sapling::JubjubPoint>> epks;
        for (std::size_t o = begin; o < end; ++o) {
            const auto& trial = trials[o];
            const auto ciphertext = fixed<sapling::kCompactPlaintextSize>(sources[o]->ciphertext);
            if (!trial.cmu || !trial.epk_ok || trial.match || !ciphertext) continue;
            open.push_back(o);
            outputs.push_back(sapling::CompactOutput{*fixed<32>(sources[o]->cmu), *fixed<32>(sources[o]->epk), *ciphertext});
            epks.push_back(trial.epk);
        }
        for (std::size_t k = from_key; k < ivks.size() && !open.empty(); ++k) {
            auto notes = sapling::tryCompactNoteDecryptions(ivks[k], outputs, epks);
            std::size_t kept = 0;
            for (std::size_t i = 0; i < open.size(); ++i) {
                if (notes[i]) {
                    trials[open[i]].match.emplace(k, std::move(*notes[i]));
                    continue;
                }
                open[kept] = open[i];
                outputs[kept] = outputs[i];
                epks[kept] = epks[i];
                ++kept;
            }
            open.resize(kept);
            outputs.resize(kept);
            epks.resize(kept);
        }
        for (std::size_t o = begin; o < end; ++o) {
            auto& trial = trials[o];
            if (!trial.match) continue;
            const auto& epk = trial.epk;
            if (!epk || !epk->isInPrimeSubgroup()) {
                trial.match.reset();
                trial.epk_ok = false;
            }
        }
    });
}

std::vector<ScannedTx> LightWallet::trial_decrypt_block(const grpcconnector::CompactBlock& block,
                                                        const std::vector<sapling::ExtendedFullViewingKey>& extfvks,
                                                        const std::vector<std::pair<Hash32, std::size_t>>& nullifiers,
                                                        sapling::CommitmentTree& tree,
                                                        const std::vector<sapling::IncrementalWitness*>& witnesses,
                                                        const grpcconnector::SubmitJob& pool) {
    std::vector<OutputTrial> trials;
    trial_decrypt_outputs(block, ivks_of(extfvks), 0, trials, pool);
    return assemble(block, trials, nullifiers, tree, witnesses, pool);
}

std::shared_ptr<const PreparedBlock> LightWallet::prepare_block(std::span<const std::uint8_t> block_bytes,
                                                                const grpcconnector::SubmitJob& pool) const {
    auto prepared = std::make_shared<PreparedBlock>();
    if (!decode_block(block_bytes, *prepared)) return prepared;
    std::vector<sapling::ExtendedFullViewingKey> extfvks;
    {
        auto zkeys = zkeys_.read();
        for (const auto& k : *zkeys) extfvks.push_back(k.extfvk);
    }
    trial_decrypt_outputs(*prepared->block, ivks_of(extfvks), 0, prepared->trials, pool);
    prepared->keys = extfvks.size();
    std::vector<sapling::SaplingNode> leaves;
    for (const auto& trial : prepared->trials) {
        if (!trial.cmu) return prepared;  // the scan refuses the block
        leaves.push_back(sapling::SaplingNode::fromCmu(*trial.cmu));
    }
    prepared->commitment_pairs = sapling::CommitmentTree::adjacentPairs(leaves);
    return prepared;
}

ScanResult LightWallet::scan_block(std::span<const std::uint8_t> block_bytes) {
    return scan_block(block_bytes, grpcconnector::SubmitJob{});
}

ScanResult LightWallet::scan_block(std::span<const std::uint8_t> block_bytes, const grpcconnector::SubmitJob& pool) {
    return scan_prepared_block(*prepare_block(block_bytes, pool), pool);
}

ScanResult LightWallet::scan_prepared_block(const PreparedBlock& prepared, const grpcconnector::SubmitJob& pool) {
    if (!prepared.block) return std::int32_t{-1};
    const auto& block = *prepared.block;
    const auto height = static_cast<std::int32_t>(static_cast<std::uint32_t>(block.height));

    std::optional<BlockData> last;
    std::int32_t last_height = 0;
    {
        auto blocks = blocks_.read();
        if (!blocks->empty()) last = blocks->back();
        last_height = last ? last->height : static_cast<std::int32_t>(config_.sapling_activation_height) - 1;
    }
    if (height == last_height) {
        if (last && prepared.hash != last->hash) {
            log_warn("Likely reorg. Block hash does not match for block " + std::to_string(height) + ". " +
                     hash_text(prepared.hash) + " vs " + hash_text(last->hash));
            return height;
        }
        return std::vector<TxId>{};
    }
    if (height != last_height + 1) {
        log_error("Block is not height-sequential (expected " + std::to_string(last_height + 1) + ", found " +
                  std::to_string(height) + ")");
        return last_height;
    }
    if (last && prepared.prev_hash != last->hash) {
        log_warn("Likely reorg. Prev block hash does not match for block " + std::to_string(height) + ". " +
                 hash_text(prepared.prev_hash) + " vs " + hash_text(last->hash));
        return height - 1;
    }
    // A commitment that is not a field element would leave the tree apart from the chain's for
    // good: refuse the block before anything changes.
    std::size_t at = 0;
    for (const auto& tx : block.vtx) {
        for (std::size_t i = 0; i < tx.outputs.size(); ++i, ++at) {
            if (!prepared.trials[at].cmu) {
                log_error("Failed to parse cmu for output index " + std::to_string(i) + " of block " +
                          std::to_string(height) + "; the block is not scanned");
                return std::int32_t{-1};
            }
        }
    }

    BlockData new_block{height, prepared.hash, last ? last->tree : sapling::CommitmentTree()};
    std::vector<ScannedTx> scanned;
    std::vector<std::string> receiving;
    {
        auto txs = txs_.write();
        std::vector<std::pair<Hash32, std::size_t>> nullifiers;
        std::vector<TxId> nullifier_txids;
        std::vector<sapling::IncrementalWitness*> live;
        for (auto& [id, tx] : *txs) {
            for (auto& note : tx.notes) {
                if (!note.witnesses.empty()) {
                    note.witnesses.push_back(note.witnesses.back());
                    if (note.witnesses.size() > kMaxWitnesses) {
                        note.witnesses.erase(note.witnesses.begin(),
                                             note.witnesses.end() - static_cast<std::ptrdiff_t>(kMaxWitnesses));
                    }
                }
                if (note.spent) continue;
                nullifiers.emplace_back(note.nullifier, static_cast<std::size_t>(note.account));
                nullifier_txids.push_back(id);
                // A note spent only by an own pending send keeps its witness current: if the
                // send expires, the note must spend beside others at the same anchor.
                if (!note.witnesses.empty()) live.push_back(&note.witnesses.back());
            }
        }
        std::vector<sapling::ExtendedFullViewingKey> extfvks;
        {
            auto zkeys = zkeys_.read();
            for (const auto& k : *zkeys) extfvks.push_back(k.extfvk);
        }
        const std::vector<OutputTrial>* trials = &prepared.trials;
        std::vector<OutputTrial> retried;
        if (extfvks.size() > prepared.keys) {
            retried = prepared.trials;
            trial_decrypt_outputs(block, ivks_of(extfvks), prepared.keys, retried, pool);
            trials = &retried;
        }
        scanned = assemble(block, *trials, nullifiers, new_block.tree, live, pool, prepared.commitment_pairs);

        const auto hrp = config_.hrp_sapling_address();
        for (const auto& stx : scanned) {
            std::uint64_t spent_total = 0;
            for (const auto& spend : stx.spends) {
                std::optional<std::size_t> tracked;
                for (std::size_t i = 0; i < nullifiers.size(); ++i) {
                    if (!tracked && nullifiers[i].first == spend.nf) tracked = i;
                }
                if (!tracked) throw Fault("a scanned spend's nullifier is no longer tracked");
                auto owner = txs->find(nullifier_txids[*tracked]);
                if (owner == txs->end()) throw Fault("a scanned spend's transaction is gone");
                auto note = std::find_if(owner->second.notes.begin(), owner->second.notes.end(),
                                         [&](const SaplingNoteData& n) { return n.nullifier == spend.nf; });
                if (note == owner->second.notes.end()) throw Fault("a scanned spend's note is gone");
                log_info("Marked a note as spent");
                note->spent = stx.txid;
                note->unconfirmed_spent.reset();
                spent_total += note->note.value;
            }
            auto [entry, inserted] = txs->try_emplace(stx.txid, WalletTx::make(height, block.time, stx.txid));
            // A transaction first seen in the mempool takes the height and time of its block.
            entry->second.block = height;
            entry->second.datetime = block.time;
            entry->second.total_shielded_value_spent = spent_total;
            for (const auto& output : stx.outputs) {
                if (output.account >= extfvks.size()) throw Fault("a scanned output's key is gone");
                auto note = SaplingNoteData::from_scanned(extfvks[output.account], output);
                if (auto address = received_note_address(hrp, note)) receiving.push_back(*address);
                auto& notes = entry->second.notes;
                if (std::any_of(notes.begin(), notes.end(),
                                [&](const SaplingNoteData& n) { return n.nullifier == note.nullifier; })) {
                    log_warn("Tried to insert duplicate note for Tx " + txid_text(stx.txid));
                } else {
                    notes.push_back(std::move(note));
                }
            }
        }
    }
    for (const auto& address : receiving) replenish_zaddrs(address);

    {
        auto blocks = blocks_.write();
        blocks->push_back(std::move(new_block));
        if (blocks->size() > kMaxBlocks) {
            blocks->erase(blocks->begin(), blocks->end() - static_cast<std::ptrdiff_t>(kMaxBlocks));
        }
    }
    cleanup_mempool();
    cleanup_incoming_mempool();

    if (height % 10000 == 0) {
        auto state = sapling_tree_at();
        if (auto* tree = std::get_if<TreeState>(&state)) {
            log_info("Sapling tree at height\n(" + std::to_string(tree->height) + ", \"" + tree->hash + "\",\"" +
                     tree->tree + "\"),");
        } else {
            log_error("Couldn't determine sapling tree: " + std::get<std::string>(state));
        }
    }

    if (scanned.empty()) return std::vector<TxId>{};
    std::vector<TxId> ids;
    for (const auto& tx : block.vtx) ids.push_back(*fixed<32>(tx.hash));
    return ids;
}

void LightWallet::cleanup_mempool() {
    std::int32_t last = 0;
    {
        auto blocks = blocks_.read();
        if (!blocks->empty()) last = blocks->back().height;
    }
    std::vector<TxId> expired;
    {
        auto mempool = mempool_txs_.write();
        for (auto it = mempool->begin(); it != mempool->end();) {
            if (static_cast<std::int64_t>(it->second.block) + 20 <= last) {
                expired.push_back(it->first);
                it = mempool->erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = mempool->begin(); it != mempool->end();) {
            const bool mined = txs_.read()->count(it->first) > 0;
            it = mined ? mempool->erase(it) : std::next(it);
        }
    }
    if (expired.empty()) return;
    // An expired send never reaches a block: what it would have spent is spendable again.
    auto txs = txs_.write();
    for (auto& [id, tx] : *txs) {
        for (auto& note : tx.notes) {
            if (note.unconfirmed_spent &&
                std::find(expired.begin(), expired.end(), *note.unconfirmed_spent) != expired.end()) {
                note.unconfirmed_spent.reset();
            }
        }
        for (auto& utxo : tx.utxos) {
            if (utxo.unconfirmed_spent &&
                std::find(expired.begin(), expired.end(), *utxo.unconfirmed_spent) != expired.end()) {
                utxo.unconfirmed_spent.reset();
            }
        }
    }
}

void LightWallet::cleanup_incoming_mempool() {
    std::int32_t last = 0;
    {
        auto blocks = blocks_.read();
        if (!blocks->empty()) last = blocks->back().height;
    }
    {
        auto incoming = incoming_mempool_txs_.write();
        for (auto it = incoming->begin(); it != incoming->end();) {
            auto& list = it->second;
            list.erase(
                std::remove_if(list.begin(), list.end(),
                               [&](const WalletTx& tx) { return static_cast<std::int64_t>(tx.block) + 20 <= last; }),
                list.end());
            it = list.empty() ? incoming->erase(it) : std::next(it);
        }
        for (auto it = incoming->begin(); it != incoming->end();) {
            const bool mined = txs_.read()->count(it->first) > 0;
            it = mined ? incoming->erase(it) : std::next(it);
        }
    }
    // A payment seen only in the mempool and never mined leaves with its expiry, or its height
    // (0 from some servers) would hold the birthday down for good.
    auto txs = txs_.write();
    for (auto it = txs->begin(); it != txs->end();) {
        const auto& tx = it->second;
        const bool only_incoming = tx.notes.empty() && tx.utxos.empty() && tx.outgoing_metadata.empty() &&
                                   !tx.incoming_metadata.empty() && tx.total_shielded_value_spent == 0 &&
                                   tx.total_transparent_value_spent == 0;
        it = only_incoming && static_cast<std::int64_t>(tx.block) + 20 <= last ? txs->erase(it) : std::next(it);
    }
}

std::uint64_t LightWallet::invalidate_block(std::int32_t height) {
    std::uint64_t removed = 0;
    {
        auto blocks = blocks_.write();
        while (!blocks->empty() && blocks->back().height >= height) {
            blocks->pop_back();
            ++removed;
        }
    }
    auto txs = txs_.write();
    std::vector<TxId> gone;
    for (auto it = txs->begin(); it != txs->end();) {
        if (it->second.block >= height) {
            gone.push_back(it->first);
            it = txs->erase(it);
        } else {
            ++it;
        }
    }
    auto named = [&](const std::optional<TxId>& mark) {
        return mark && std::find(gone.begin(), gone.end(), *mark) != gone.end();
    };
    for (auto& [id, tx] : *txs) {
        for (auto& note : tx.notes) {
            if (named(note.spent)) note.spent.reset();
            if (named(note.unconfirmed_spent)) note.unconfirmed_spent.reset();
            const auto drop = std::min<std::size_t>(note.witnesses.size(), removed);
            note.witnesses.erase(note.witnesses.end() - static_cast<std::ptrdiff_t>(drop), note.witnesses.end());
        }
    }
    return removed;
}

}  // namespace lightwallet
