#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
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
// Spends matched against the tracked nullifiers in one job.
constexpr std::size_t kSpendsPerJob = 256;
// Notes whose witnesses one job brings up to date.
constexpr std::size_t kNotesPerJob = 2;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A transaction the wallet knows only from the mempool: payments to it heard there, and nothing a
// block scan adds (notes, outputs, spends). An own send's change heard there is one too.
bool seen_only_in_mempool(const WalletTx& tx) {
    return tx.notes.empty() && tx.utxos.empty() && tx.outgoing_metadata.empty() && !tx.incoming_metadata.empty() &&
           tx.total_shielded_value_spent == 0 && tx.total_transparent_value_spent == 0;
}

// The mined transaction that spent one of the inputs of the own send `tx`; nothing when none did.
std::optional<TxId> spender_of_inputs(const LightWallet::Txs& txs, const WalletTx& tx) {
    for (const auto& [id, entry] : txs) {
        for (const auto& note : entry.notes) {
            if (note.spent && *note.spent != tx.txid &&
                std::find(tx.spends.begin(), tx.spends.end(), note.nullifier) != tx.spends.end()) {
                return note.spent;
            }
        }
        for (const auto& utxo : entry.utxos) {
            const std::pair<TxId, std::uint64_t> outpoint{utxo.txid, utxo.output_index};
            if (utxo.spent && *utxo.spent != tx.txid &&
                std::find(tx.coins.begin(), tx.coins.end(), outpoint) != tx.coins.end()) {
                return utxo.spent;
            }
        }
    }
    return std::nullopt;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> fixed(const grpcconnector::Bytes& bytes) {
    if (bytes.size() != N) return std::nullopt;
    std::array<std::uint8_t, N> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// Compares every byte, whatever the first difference: which of the wallet's nullifiers a spend
// reveals must not show in how long the scan takes.
bool equal_constant_time(const Hash32& a, const Hash32& b) {
    std::uint64_t difference = 0;
    for (std::size_t i = 0; i < a.size(); i += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        difference |= x ^ y;
    }
    return difference == 0;
}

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
        // The first fault of a work item, raised again on the calling thread.
        std::exception_ptr fault;
    };
    auto shared = std::make_shared<Shared>();
    const std::size_t total = count;
    auto runner = [shared, total, &work] {
        for (;;) {
            const std::size_t i = shared->next.fetch_add(1);
            if (i >= total) return;
            std::exception_ptr fault;
            try {
                work(i);
            } catch (...) {
                fault = std::current_exception();
            }
            std::lock_guard lock(shared->mutex);
            if (fault && !shared->fault) shared->fault = fault;
            if (++shared->done == total) shared->all_done.notify_all();
        }
    };
    const std::size_t helpers = std::min<std::size_t>(count - 1, 31);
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
    if (shared->fault) std::rethrow_exception(shared->fault);
}

// Checks the fixed lengths of the compact format and takes the block's hashes; false (logged)
// when the block cannot be scanned.
bool take_block(grpcconnector::CompactBlock block, PreparedBlock& out) {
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
        // Several keys share each ephemeral key's doublings; the first that decrypts an output
        // takes it, as trying them in turn would.
        if (from_key + 1 < ivks.size() && !open.empty()) {
            auto notes = sapling::tryCompactNoteDecryptionsUnderKeys(std::span(ivks).subspan(from_key), outputs, epks);
            for (std::size_t i = 0; i < open.size(); ++i) {
                if (notes[i]) trials[open[i]].match.emplace(from_key + notes[i]->first, std::move(notes[i]->second));
            }
            open.clear();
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

std::shared_ptr<const PreparedBlock> LightWallet::prepare_block(std::span<const std::uint8_t> block_bytes,
                                                                const grpcconnector::SubmitJob& pool) const {
    auto decoded = grpcconnector::decode<grpcconnector::CompactBlock>(block_bytes);
    if (auto* error = std::get_if<grpcconnector::wire::DecodeError>(&decoded)) {
        log_error("Could not parse CompactBlock from bytes: " + error->to_string());
        return std::make_shared<PreparedBlock>();
    }
    return prepare_block(std::move(std::get<grpcconnector::CompactBlock>(decoded)), pool);
}

std::shared_ptr<const PreparedBlock> LightWallet::prepare_block(grpcconnector::CompactBlock block,
                                                                const grpcconnector::SubmitJob& pool) const {
    auto prepared = std::make_shared<PreparedBlock>();
    if (!take_block(std::move(block), *prepared)) return prepared;
    std::vector<sapling::ExtendedFullViewingKey> extfvks;
    {
        auto zkeys = zkeys_.read();
        for (const auto& k : *zkeys) extfvks.push_back(k.extfvk);
    }
    trial_decrypt_outputs(*prepared->block, ivks_of(extfvks), 0, prepared->trials, pool);
    prepared->keys = extfvks.size();
    return prepared;
}

ScanResult LightWallet::scan_block(std::span<const std::uint8_t> block_bytes) {
    return scan_block(block_bytes, grpcconnector::SubmitJob{});
}

ScanResult LightWallet::scan_block(std::span<const std::uint8_t> block_bytes, const grpcconnector::SubmitJob& pool) {
    return scan_prepared_block(*prepare_block(block_bytes, pool), pool);
}

ScanResult LightWallet::scan_prepared_block(const PreparedBlock& prepared, const grpcconnector::SubmitJob& pool) {
    const PreparedBlock* one[] = {&prepared};
    auto scan = scan_prepared_blocks(one, pool);
    if (scan.stop) return *scan.stop;
    if (scan.touched.empty()) return std::vector<TxId>{};
    return std::move(scan.touched.front().second);
}

namespace {

// A block of a batch scan that follows the chain.
struct Taken {
    const PreparedBlock* prepared;
    std::int32_t height;
    std::size_t leaves_end;  // the batch's commitments up to and including this block's
};

// A note of the wallet's by where it sits; the transaction's entry stays where it is while
// others are added, and notes are only ever appended to it.
struct NoteRef {
    WalletTx* tx = nullptr;
    std::size_t index = 0;
    SaplingNoteData& get() const { return tx->notes[index]; }
};

// An output a key decrypted in the batch, in chain order.
struct Found {
    std::size_t block;
    std::size_t tx;
    std::size_t leaf;  // its commitment's place among the batch's
    SaplingNoteData note;
    std::optional<NoteRef> kept;  // where it went in the wallet (a duplicate: the note it repeats)
};

// A nullifier a spend of the batch may reveal: an unspent note's from before the batch, or one
// found in the batch, which only a later block can spend.
struct Candidate {
    Hash32 nullifier{};
    std::size_t account = 0;
    std::size_t found = kNone;  // the index into the found outputs, or kNone
    std::optional<NoteRef> note;  // for notes from before the batch
    std::size_t block = 0;  // the first block that may spend it
};

// The witnesses a note keeps, brought up to the blocks of the batch.
struct History {
    NoteRef note;
    bool advancing = false;  // unspent when its first block of the batch was scanned
    std::size_t first = 0;  // the first block of the batch it has a witness for
    std::size_t until = kNone;  // the block that spends it, after which its witness stays put
    std::size_t held = 0;  // the batch's commitments its starting witness holds
    bool found = false;
};

// Where the wallet's chain ends: the last block's height and hash (none before the first).
struct ChainEnd {
    std::int32_t height = 0;
    std::optional<Hash32> hash;
};

// The blocks that follow the chain from `end`, in order, with their commitments; sets `out`'s
// count and, where a block does not follow, why the scan stops there.
void follow_chain(std::span<const PreparedBlock* const> blocks, ChainEnd end, std::vector<Taken>& taken,
                  std::vector<sapling::SaplingNode>& leaves, BlocksScan& out) {
    for (const PreparedBlock* prepared : blocks) {
        if (!prepared->block) {
            out.stop = -1;
            break;
        }
        const auto& block = *prepared->block;
        const auto height = static_cast<std::int32_t>(static_cast<std::uint32_t>(block.height));
        if (height == end.height) {
            if (end.hash && prepared->hash != *end.hash) {
                log_warn("Likely reorg. Block hash does not match for block " + std::to_string(height) + ". " +
                         hash_text(prepared->hash) + " vs " + hash_text(*end.hash));
                out.stop = height;
                break;
            }
            ++out.scanned;
            continue;
        }
        if (height != end.height + 1) {
            log_error("Block is not height-sequential (expected " + std::to_string(end.height + 1) +
                      ", found " + std::to_string(height) + ")");
            out.stop = end.height;
            break;
        }
        if (end.hash && prepared->prev_hash != *end.hash) {
            log_warn("Likely reorg. Prev block hash does not match for block " + std::to_string(height) + ". " +
                     hash_text(prepared->prev_hash) + " vs " + hash_text(*end.hash));
            out.stop = height - 1;
            break;
        }
        // A commitment that is not a field element would leave the tree apart from the
        // chain's for good: refuse the block before anything changes.
        std::size_t at = 0;
        bool refused = false;
        for (const auto& tx : block.vtx) {
            for (std::size_t i = 0; i < tx.outputs.size() && !refused; ++i, ++at) {
                if (!prepared->trials[at].cmu) {
                    log_error("Failed to parse cmu for output index " + std::to_string(i) + " of block " +
                              std::to_string(height) + "; the block is not scanned");
                    refused = true;
                }
            }
            if (refused) break;
        }
        if (refused) {
            out.stop = -1;
            break;
        }
        for (const auto& trial : prepared->trials) leaves.push_back(sapling::SaplingNode::fromCmu(*trial.cmu));
        taken.push_back(Taken{prepared, height, leaves.size()});
        end = ChainEnd{height, prepared->hash};
        ++out.scanned;
    }
}

// A spend of a taken block, and the candidate whose nullifier it reveals (kNone for none).
struct Spend {
    std::size_t block;
    std::size_t tx;
    std::size_t index;
    Hash32 nf;
    std::size_t candidate = kNone;
};

// Every spend of the blocks in chain order, matched on the pool: each is compared with every
// candidate, and the first it may spend is its match.
std::vector<Spend> match_spends(const std::vector<Taken>& taken, const std::vector<Candidate>& candidates,
                                const grpcconnector::SubmitJob& pool) {
    std::vector<Spend> spends;
    if (candidates.empty()) return spends;
    for (std::size_t j = 0; j < taken.size(); ++j) {
        const auto& block = *taken[j].prepared->block;
        for (std::size_t t = 0; t < block.vtx.size(); ++t) {
            for (std::size_t s = 0; s < block.vtx[t].spends.size(); ++s) {
                spends.push_back(Spend{j, t, s, *fixed<32>(block.vtx[t].spends[s].nf)});
            }
        }
    }
    run_parallel((spends.size() + kSpendsPerJob - 1) / kSpendsPerJob, pool, [&](std::size_t job) {
        const std::size_t stop = std::min(spends.size(), (job + 1) * kSpendsPerJob);
        for (std::size_t k = job * kSpendsPerJob; k < stop; ++k) {
            auto& spend = spends[k];
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                const bool same = equal_constant_time(candidates[c].nullifier, spend.nf);
                if (same && spend.candidate == kNone && candidates[c].block <= spend.block) spend.candidate = c;
            }
        }
    });
    return spends;
}

// Every note's witnesses for the taken blocks whose witnesses are kept (the last hundred): up to
// each block's end while the note is unspent, and the last of them again after the block that
// spends it; read off the batch's tree, on the pool.
void keep_witnesses(const std::vector<History>& histories, const std::vector<Taken>& taken,
                    const sapling::TreeBatch* tree, const std::vector<sapling::SaplingNode>& leaves,
                    const grpcconnector::SubmitJob& pool) {
    const std::size_t count = taken.size();
    const std::size_t keep_from = count > kMaxWitnesses ? count - kMaxWitnesses : 0;
    run_parallel((histories.size() + kNotesPerJob - 1) / kNotesPerJob, pool, [&](std::size_t job) {
        const std::size_t stop = std::min(histories.size(), (job + 1) * kNotesPerJob);
        for (std::size_t k = job * kNotesPerJob; k < stop; ++k) {
            const History& h = histories[k];
            auto& witnesses = h.note.get().witnesses;
            sapling::IncrementalWitness current = witnesses.back();
            std::size_t held = h.held;
            bool by_nodes = tree != nullptr;
            const auto bring = [&](std::size_t target) {
                if (target <= held) return;
                if (by_nodes) {
                    if (auto advanced = tree->advance(current, target)) {
                        current = std::move(*advanced);
                        held = target;
                        return;
                    }
                    if (h.found) throw Fault("a found note's witness does not fit the block's tree");
                    // A witness kept apart from the wallet's tree (only a damaged file holds
                    // one) takes the commitments one by one, as it always did.
                    by_nodes = false;
                }
                for (; held < target; ++held) current.append(leaves[held]);
            };
            std::vector<sapling::IncrementalWitness> entries;
            for (std::size_t j = std::max(h.first, keep_from); j < count; ++j) {
                if (h.advancing) bring(taken[std::min(j, h.until)].leaves_end);
                entries.push_back(current);
            }
            if (h.found) witnesses.clear();
            if (entries.size() >= kMaxWitnesses) {
                witnesses = std::move(entries);
            } else {
                witnesses.insert(witnesses.end(), std::make_move_iterator(entries.begin()),
                                 std::make_move_iterator(entries.end()));
                if (witnesses.size() > kMaxWitnesses) {
                    witnesses.erase(witnesses.begin(), witnesses.end() - static_cast<std::ptrdiff_t>(kMaxWitnesses));
                }
            }
        }
    });
}

}  // namespace

BlocksScan LightWallet::scan_prepared_blocks(std::span<const PreparedBlock* const> blocks,
                                             const grpcconnector::SubmitJob& pool) {
    BlocksScan out;
    ChainEnd end;
    sapling::CommitmentTree base;
    {
        auto chain = blocks_.read();
        if (!chain->empty()) {
            end = ChainEnd{chain->back().height, chain->back().hash};
            base = chain->back().tree;
        } else {
            end.height = static_cast<std::int32_t>(config_.sapling_activation_height) - 1;
        }
    }
    std::vector<Taken> taken;
    std::vector<sapling::SaplingNode> leaves;
    follow_chain(blocks, end, taken, leaves, out);
    if (taken.empty()) return out;

    // The batch's part of the tree, hashed once, layer by layer on the pool.
    const auto parallel = [&pool](std::size_t count, const std::function<void(std::size_t)>& work) {
        run_parallel(count, pool, work);
    };
    std::optional<sapling::TreeBatch> tree;
    const auto tree_start = std::chrono::steady_clock::now();
    if (!leaves.empty()) {
        tree = sapling::TreeBatch::build(base, leaves, parallel);
        if (!tree) throw Fault("the note commitment tree is full");
    }
    out.tree = std::chrono::steady_clock::now() - tree_start;
    const auto tree_after = [&](std::size_t count) { return tree ? tree->treeAfter(count) : base; };
    const std::size_t count = taken.size();

    std::vector<std::pair<std::int32_t, sapling::CommitmentTree>> checkpoint_trees;
    {
        auto txs = txs_.write();

        // The wallet's notes as the batch finds them: the unspent ones' nullifiers, and every
        // note whose witnesses go on with the chain (a spent note's stay as they were).
        std::vector<Candidate> candidates;
        std::vector<History> histories;
        // Payments seen only in the mempool, which leave 20 blocks past their height.
        std::vector<std::pair<TxId, std::int32_t>> mempool_only;
        const auto only_incoming = seen_only_in_mempool;
        for (auto& [id, tx] : *txs) {
            for (std::size_t n = 0; n < tx.notes.size(); ++n) {
                auto& note = tx.notes[n];
                const NoteRef ref{&tx, n};
                if (!note.witnesses.empty()) histories.push_back(History{ref, !note.spent, 0, kNone, 0, false});
                if (!note.spent) candidates.push_back(Candidate{note.nullifier, static_cast<std::size_t>(note.account), kNone, ref, 0});
            }
            if (only_incoming(tx)) mempool_only.emplace_back(id, tx.block);
        }

        // The outputs the keys decrypt, block by block: a payment to one of the newest
        // addresses adds keys, which the later blocks are then tried with too.
        std::vector<Found> found;
        std::vector<sapling::ExtendedFullViewingKey> extfvks;
        const auto read_keys = [&] {
            extfvks.clear();
            auto zkeys = zkeys_.read();
            for (const auto& k : *zkeys) extfvks.push_back(k.extfvk);
        };
        read_keys();
        const auto hrp = config_.hrp_sapling_address();
        // Blocks prepared before keys were added are tried again with the new keys, from block
        // `from` on, side by side (a payment early in a batch adds keys for all the rest).
        std::vector<std::optional<std::vector<OutputTrial>>> retried(count);
        std::vector<std::size_t> tried(count);
        for (std::size_t j = 0; j < count; ++j) tried[j] = taken[j].prepared->keys;
        const auto retry_from = [&](std::size_t from) {
            std::vector<std::size_t> due;
            for (std::size_t j = from; j < count; ++j) {
                if (tried[j] < extfvks.size()) due.push_back(j);
            }
            if (due.empty()) return;
            const auto ivks = ivks_of(extfvks);
            run_parallel(due.size(), pool, [&](std::size_t k) {
                const std::size_t j = due[k];
                if (!retried[j]) retried[j] = taken[j].prepared->trials;
                trial_decrypt_outputs(*taken[j].prepared->block, ivks, tried[j], *retried[j], {});
            });
            for (const std::size_t j : due) tried[j] = extfvks.size();
        };
        retry_from(0);
        for (std::size_t j = 0; j < count; ++j) {
            const PreparedBlock& prepared = *taken[j].prepared;
            const auto& block = *prepared.block;
            const auto& trials = retried[j] ? *retried[j] : prepared.trials;
            const std::size_t first_leaf = j == 0 ? 0 : taken[j - 1].leaves_end;
            std::size_t at = 0;
            std::vector<std::string> addresses;
            for (std::size_t t = 0; t < block.vtx.size(); ++t) {
                const auto& tx = block.vtx[t];
                for (std::size_t i = 0; i < tx.outputs.size(); ++i, ++at) {
                    const auto& trial = trials[at];
                    const std::size_t leaf = first_leaf + at;
                    if (!trial.epk_ok) {
                        log_error("Failed to parse epk for output index " + std::to_string(i) +
                                  " — committing cmu to tree, skipping decryption");
                    }
                    if (!trial.match) continue;
                    const std::size_t account = trial.match->first;
                    if (account >= extfvks.size()) throw Fault("a scanned output's key is gone");
                    ScannedOutput output;
                    output.index = i;
                    output.cmu = *fixed<32>(tx.outputs[i].cmu);
                    output.epk = *fixed<32>(tx.outputs[i].epk);
                    output.account = account;
                    output.note = trial.match->second.note;
                    output.to = trial.match->second.address;
                    output.witness = sapling::IncrementalWitness::fromTree(tree_after(leaf + 1));
                    auto note = SaplingNoteData::from_scanned(extfvks[account], output);
                    if (auto address = received_note_address(hrp, note)) addresses.push_back(*address);
                    candidates.push_back(Candidate{note.nullifier, account, found.size(), std::nullopt, j + 1});
                    found.push_back(Found{j, t, leaf, std::move(note), std::nullopt});
                }
            }
            if (!addresses.empty()) {
                for (const auto& address : addresses) replenish_zaddrs(address);
                read_keys();
                retry_from(j + 1);
            }
        }

        const auto spends = match_spends(taken, candidates, pool);

        // The blocks' transactions into the wallet, in chain order.
        std::size_t next_spend = 0;
        std::size_t next_found = 0;
        std::vector<bool> spent(candidates.size(), false);
        // Each found note's history, by the index of the found output.
        std::vector<std::size_t> history_of_found(found.size(), kNone);
        const auto history_of = [&](const Candidate& c) -> History* {
            if (c.found != kNone) return history_of_found[c.found] == kNone ? nullptr : &histories[history_of_found[c.found]];
            for (auto& h : histories) {
                if (h.note.tx == c.note->tx && h.note.index == c.note->index) return &h;
            }
            return nullptr;
        };
        std::size_t next_mempool_only = 0;
        std::sort(mempool_only.begin(), mempool_only.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (std::size_t j = 0; j < count; ++j) {
            const auto& block = *taken[j].prepared->block;
            const std::int32_t height = taken[j].height;
            if (j > 0) {
                // As the scan of each block leaves it, the next one finds these gone.
                while (next_mempool_only < mempool_only.size() &&
                       static_cast<std::int64_t>(mempool_only[next_mempool_only].second) + 20 <= taken[j - 1].height) {
                    const auto gone = txs->find(mempool_only[next_mempool_only++].first);
                    if (gone != txs->end() && only_incoming(gone->second)) txs->erase(gone);
                }
            }
            bool touched = false;
            for (std::size_t t = 0; t < block.vtx.size(); ++t) {
                std::vector<std::pair<std::size_t, Hash32>> tx_spends;  // candidate, nullifier
                for (; next_spend < spends.size() && spends[next_spend].block == j && spends[next_spend].tx == t;
                     ++next_spend) {
                    const auto& spend = spends[next_spend];
                    if (spend.candidate == kNone || spent[spend.candidate]) continue;
                    tx_spends.emplace_back(spend.candidate, spend.nf);
                }
                std::vector<std::size_t> tx_found;
                for (; next_found < found.size() && found[next_found].block == j && found[next_found].tx == t;
                     ++next_found) {
                    tx_found.push_back(next_found);
                }
                if (tx_spends.empty() && tx_found.empty()) continue;
                touched = true;
                const auto txid = *fixed<32>(block.vtx[t].hash);
                std::set<std::size_t> spend_accounts;
                for (const auto& [c, nf] : tx_spends) spend_accounts.insert(candidates[c].account);

                std::uint64_t spent_total = 0;
                for (const auto& [c, nf] : tx_spends) {
                    const auto& candidate = candidates[c];
                    const std::optional<NoteRef> ref = candidate.found == kNone ? candidate.note : found[candidate.found].kept;
                    if (!ref) throw Fault("a scanned spend's note is gone");
                    auto& note = ref->get();
                    log_info("Marked a note as spent");
                    note.spent = txid;
                    note.unconfirmed_spent.reset();
                    spent_total += note.note.value;
                    spent[c] = true;
                    if (History* h = history_of(candidate)) h->until = j;
                }
                auto [entry, inserted] = txs->try_emplace(txid, WalletTx::make(height, block.time, txid));
                // A transaction first seen in the mempool takes the height and time of its block.
                entry->second.block = height;
                entry->second.datetime = block.time;
                entry->second.total_shielded_value_spent = spent_total;
                for (const std::size_t f : tx_found) {
                    auto& note = found[f].note;
                    if (spend_accounts.count(static_cast<std::size_t>(note.account))) note.is_change = true;
                    auto& notes = entry->second.notes;
                    const auto same = std::find_if(notes.begin(), notes.end(),
                                                   [&](const SaplingNoteData& n) { return n.nullifier == note.nullifier; });
                    if (same != notes.end()) {
                        log_warn("Tried to insert duplicate note for Tx " + txid_text(txid));
                        found[f].kept = NoteRef{&entry->second, static_cast<std::size_t>(same - notes.begin())};
                        continue;
                    }
                    notes.push_back(std::move(note));
                    const NoteRef ref{&entry->second, notes.size() - 1};
                    found[f].kept = ref;
                    history_of_found[f] = histories.size();
                    histories.push_back(History{ref, true, j, kNone, found[f].leaf + 1, true});
                }
            }
            if (touched) {
                std::vector<TxId> ids;
                for (const auto& tx : block.vtx) ids.push_back(*fixed<32>(tx.hash));
                out.touched.emplace_back(height, std::move(ids));
            }
            if (height % 10000 == 0) checkpoint_trees.emplace_back(height, tree_after(taken[j].leaves_end));
        }

        const auto witnesses_start = std::chrono::steady_clock::now();
        keep_witnesses(histories, taken, tree ? &*tree : nullptr, leaves, pool);
        out.witnesses = std::chrono::steady_clock::now() - witnesses_start;
    }
    {
        auto chain = blocks_.write();
        for (std::size_t j = count > kMaxBlocks ? count - kMaxBlocks : 0; j < count; ++j) {
            chain->push_back(BlockData{taken[j].height, taken[j].prepared->hash, tree_after(taken[j].leaves_end)});
        }
        if (chain->size() > kMaxBlocks) chain->erase(chain->begin(), chain->end() - static_cast<std::ptrdiff_t>(kMaxBlocks));
    }
    cleanup_mempool();
    cleanup_incoming_mempool();
    reserve_pending_inputs();

    for (const auto& [height, at] : checkpoint_trees) {
        const auto hash = std::find_if(taken.begin(), taken.end(), [h = height](const Taken& t) { return t.height == h; });
        log_info("Sapling tree at height\n(" + std::to_string(height) + ", \"" + hash_text(hash->prepared->hash) +
                 "\",\"" + to_hex(at.toBytes()) + "\"),");
    }
    return out;
}

void LightWallet::cleanup_mempool() {
    std::int32_t last = 0;
    {
        auto blocks = blocks_.read();
        if (!blocks->empty()) last = blocks->back().height;
    }
    {
        // A send told expired that a block holds after all (a server that does not hold to the
        // expiry height, or a rescan that finds it): it was mined, and its row is the mined one.
        std::vector<TxId> told;
        for (const auto& [id, tx] : *expired_txs_.read()) told.push_back(id);
        std::vector<TxId> mined;
        {
            auto txs = txs_.read();
            for (const auto& id : told) {
                const auto found = txs->find(id);
                if (found != txs->end() && !seen_only_in_mempool(found->second)) mined.push_back(id);
            }
        }
        if (!mined.empty()) {
            auto expired_list = expired_txs_.write();
            for (const auto& id : mined) {
                log_warn("The sent transaction " + txid_text(id) + " told expired was mined after all");
                expired_list->erase(id);
            }
        }
    }
    std::vector<TxId> expired;
    Txs gone;
    {
        auto mempool = mempool_txs_.write();
        // A send mined in its last valid block is found by that block's scan: mined, not expired.
        // Its change heard in the mempool is no block's.
        for (auto it = mempool->begin(); it != mempool->end();) {
            auto txs = txs_.read();
            const auto found = txs->find(it->first);
            const bool mined = found != txs->end() && !seen_only_in_mempool(found->second);
            it = mined ? mempool->erase(it) : std::next(it);
        }
        for (auto it = mempool->begin(); it != mempool->end();) {
            if (static_cast<std::int64_t>(it->second.block) + 20 <= last) {
                expired.push_back(it->first);
                gone.insert(mempool->extract(it++));
            } else {
                ++it;
            }
        }
    }
    if (expired.empty()) return;
    // What the expired send would have spent may be spent by a mined transaction all the same
    // (another send of the same coins): then nothing comes back, and the send was replaced.
    {
        auto txs = txs_.read();
        for (auto& [id, tx] : gone) {
            tx.replaced_by = spender_of_inputs(*txs, tx);
            if (tx.replaced_by) {
                log_warn("The sent transaction " + txid_text(id) + " expired unmined; the mined transaction " +
                         txid_text(*tx.replaced_by) + " spent its inputs, so nothing comes back");
            } else {
                log_warn("The sent transaction " + txid_text(id) + " expired unmined; its coins are spendable again");
            }
        }
    }
    // Kept for the history: a send that never happened must not vanish from it unsaid.
    expired_txs_.write()->merge(gone);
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

void LightWallet::reserve_pending_inputs() {
    std::map<Hash32, TxId> notes;
    std::map<std::pair<TxId, std::uint64_t>, TxId> coins;
    {
        auto mempool = mempool_txs_.read();
        for (const auto& [id, tx] : *mempool) {
            for (const auto& nf : tx.spends) notes.emplace(nf, id);
            for (const auto& outpoint : tx.coins) coins.emplace(outpoint, id);
        }
    }
    if (notes.empty() && coins.empty()) return;
    auto txs = txs_.write();
    for (auto& [id, tx] : *txs) {
        for (auto& note : tx.notes) {
            const auto found = notes.find(note.nullifier);
            if (found != notes.end() && !note.spent && !note.unconfirmed_spent) note.unconfirmed_spent = found->second;
        }
        for (auto& utxo : tx.utxos) {
            const auto found = coins.find({utxo.txid, utxo.output_index});
            if (found != coins.end() && !utxo.spent && !utxo.unconfirmed_spent) utxo.unconfirmed_spent = found->second;
        }
    }
}

void LightWallet::take_pending_sends(Txs pending, Txs expired) {
    mempool_txs_.write()->merge(pending);
    expired_txs_.write()->merge(expired);
    cleanup_mempool();
    reserve_pending_inputs();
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
        it = seen_only_in_mempool(tx) && static_cast<std::int64_t>(tx.block) + 20 <= last ? txs->erase(it) : std::next(it);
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
