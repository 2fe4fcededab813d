/*
 * Creates a light wallet from a random or phrase-given 32-byte seed, hands out and imports its
 * keys, and keeps the chain of blocks that spends are anchored to. The stored seed is expanded on
 * demand: entropy becomes a mnemonic, the mnemonic a 64-byte seed, and the two derivation
 * functions walk that seed down to a numbered key. Adding or importing a key appends to a list
 * under that list's own lock and gives back the address, or a text beginning "Error" when it is
 * refused. The seed, the lock and encryption flags and the birthday are plain members, read here
 * without a lock. The anchor calculations need a first block, so they report nothing, or zero,
 * until one is set.
 */
#include "lightlib/lightwallet/lightwallet.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <cctype>

#include "lightlib/lightwallet/log.h"
#include "sapling/keys/key_encoding.h"
#include "sapling/transparent/encoding.h"

namespace lightwallet {

namespace tp = sapling::transparent;

namespace {

// A text that wipes itself: phrases and key texts.
struct SecretText {
    std::string text;
    ~SecretText() {
        // sodium_memzero is not optimised away, as a plain memset just before the memory is freed
        // could be.
        if (!text.empty()) sodium_memzero(text.data(), text.size());
    }
};

// Why a phrase is not a mnemonic, as the codec would say it.
std::string describe_phrase_fault(std::string_view phrase) {
    // Runs after the codec has refused the phrase, so the checks go by elimination: an unknown
    // word is reported first, then a bad count, and what is left must be the checksum. Thirteen
    // known words give 13 % 3 = 1 and so "invalid number of words in phrase: 13".
    const auto& english = tp::bip39EnglishWords();
    std::size_t count = 0;
    bool unknown = false;
    std::size_t at = 0;
    while (at < phrase.size()) {
        while (at < phrase.size() && std::isspace(static_cast<unsigned char>(phrase[at]))) ++at;
        std::size_t end = at;
        while (end < phrase.size() && !std::isspace(static_cast<unsigned char>(phrase[end]))) ++end;
        // Trailing white space leaves no word to read. Without this stop an empty word would be
        // counted and reported as unknown.
        if (end == at) break;
        // Compared in place: no copy of a word of the phrase is left behind.
        const std::string_view word(phrase.data() + at, end - at);
        // Once one word is unknown the list is no longer searched, but the loop still runs to the
        // end of the phrase.
        unknown = unknown || std::find(english.begin(), english.end(), word) == english.end();
        ++count;
        at = end;
    }
    if (unknown) return "invalid word in phrase";
    if (count % 3 != 0 || count < 12 || count > 24)
        return "invalid number of words in phrase: " + std::to_string(count);
    return "invalid checksum";
}

// Goes through the word text because BIP-39 stretches the words, not the entropy, into the 64-byte
// seed. Both callers pass 32 bytes, a length BIP-39 accepts: 256 bits plus 8 checksum bits make 24
// words of 11 bits. The dereference relies on that.
tp::Bip39Seed seed_from_entropy(std::span<const std::uint8_t> entropy, std::string_view passphrase) {
    SecretText mnemonic{*tp::mnemonicFromEntropy(entropy)};
    return tp::mnemonicToSeed(mnemonic.text, passphrase);
}

// Turns a derivation result into a key or a thrown Fault, so that a chain of derivations can be
// written without a check at each step.
tp::ExtendedPrivKey derived(const tp::DerivationResult& result) {
    if (auto* key = std::get_if<tp::ExtendedPrivKey>(&result)) return *key;
    throw Fault(tp::describe(std::get<tp::Bip32Error>(result)));
}

}  // namespace

double unix_seconds_now() {
    using namespace std::chrono;
    // The cast to seconds drops the fraction before the conversion to double, so the value is a
    // whole number.
    return static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::vector<std::uint8_t> double_sha256(std::span<const std::uint8_t> bytes) {
    auto digest = tp::doubleSha256(bytes);
    return {digest.begin(), digest.end()};
}

std::string base58check_encode(std::span<const std::uint8_t> data, std::span<const std::uint8_t> version,
                               std::span<const std::uint8_t> suffix) {
    return tp::base58CheckEncode(data, version, suffix);
}

LightWallet::LightWallet(const LightClientConfig& config) : config_(config) {}

LightWallet::~LightWallet() { sodium_memzero(seed_.data(), seed_.size()); }

// A bad phrase comes back as an Error before any key is derived, and the half-made wallet is
// dropped with it. The new wallet starts unlocked and unencrypted, which the key-adding calls at
// the end depend on.
Expected<std::unique_ptr<LightWallet>> LightWallet::create(std::optional<std::string_view> seed_phrase,
                                                           const LightClientConfig& config, std::uint64_t birthday,
                                                           std::uint64_t number) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<LightWallet> wallet(new LightWallet(config));
    if (seed_phrase) {
        auto entropy = tp::entropyFromMnemonic(*seed_phrase);
        std::string fault;
        if (!entropy) {
            // The codec's refusal carries no reason here, so the phrase is examined a second time
            // to word the message.
            fault = describe_phrase_fault(*seed_phrase);
        } else if (entropy->size() != 32) {
            // BIP-39 encodes 4 bytes of entropy as 3 words, so a valid 12-word phrase arrives as
            // 16 bytes and is reported as 16 * 3 / 4 = 12 words. The wallet's seed field holds
            // exactly 32 bytes.
            fault = "only a 24-word phrase can restore a wallet, this one has " +
                    std::to_string(entropy->size() * 3 / 4) + " words";
        }
        if (!fault.empty()) {
            // A phrase of the wrong length still decoded to real entropy, which has to be wiped on
            // this path too.
            if (entropy) sodium_memzero(entropy->data(), entropy->size());
            const std::string message = "Error parsing phrase: " + fault;
            log_error(message);
            return Error::invalid_input(message);
        }
        std::copy(entropy->begin(), entropy->end(), wallet->seed_.begin());
        sodium_memzero(entropy->data(), entropy->size());
    } else {
        randombytes_buf(wallet->seed_.data(), wallet->seed_.size());
    }
    wallet->birthday_ = birthday;

    const auto seed = wallet->bip39_seed();
    // Both lists start with the key of index 0. Derivation depends on just the seed, the coin type
    // and the index, so restoring from the same phrase yields the same first addresses.
    const auto tkey = derive_tkey(config, seed.bytes, 0);
    wallet->tkeys_.write()->push_back(
        WalletTKey::from_key(TKeyType::HdKey, tkey, taddr_with_prefix(config.taddr_prefix(), tkey)));
    auto zkey = derive_zkey(config, seed.bytes, 0);
    wallet->zkeys_.write()->push_back(WalletZKey::from_hd_spending_key(0, zkey.extsk));

    if (seed_phrase) {
        // Index 0 exists already, so these loops continue from 1: with number = 3 the wallet ends
        // with 4 shielded keys, and it has 6 transparent ones whatever the number.
        for (std::uint64_t i = 0; i < number; ++i) wallet->add_zaddr();
        for (int i = 0; i < 5; ++i) wallet->add_taddr();
    }
    return wallet;
}

tp::Bip39Seed LightWallet::bip39_seed() const { return seed_from_entropy(seed_, ""); }

std::string LightWallet::seed_phrase() const {
    if (!unlocked_) return "";
    return *tp::mnemonicFromEntropy(seed_);
}

std::uint64_t LightWallet::lowest_tx_height() const {
    std::vector<std::int32_t> heights;
    {
        auto txs = txs_.read();
        for (const auto& [id, tx] : *txs) heights.push_back(tx.block);
    }
    // With no transactions the answer is the stored birthday, but not below Sapling activation: a
    // birthday of 0 gives the activation height.
    if (heights.empty()) return std::max(birthday_, config_.sapling_activation_height);
    std::sort(heights.begin(), heights.end());
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(heights.front()));
}

std::uint64_t LightWallet::birthday() const {
    const std::uint64_t lowest = lowest_tx_height();
    // A stored birthday of 0 counts as unset; taking the minimum with it would always give 0.
    // Otherwise a transaction older than the birthday pulls the result down: birthday 1000 with a
    // transaction at 900 gives 900.
    return birthday_ == 0 ? lowest : std::min(birthday_, lowest);
}

std::optional<std::string> LightWallet::memo_text(const std::optional<sapling::Memo>& memo) {
    if (!memo) return std::nullopt;
    return memo->text();
}

// --- HD keys and addresses ---

DerivedZKey LightWallet::derive_zkey(const LightClientConfig& config, std::span<const std::uint8_t, 64> bip39_seed,
                                     std::uint32_t n) {
    auto master = sapling::ExtendedSpendingKey::master(bip39_seed);
    if (!master) throw Fault("invalid seed for ZIP 32");
    // The ZIP 32 account path 32'/coin'/n'. All three levels are hardened, so a child key cannot
    // be derived from a parent's viewing key. Changing any element would make existing phrases
    // restore different addresses.
    const std::uint32_t path[] = {32 | sapling::kHardened, config.coin_type() | sapling::kHardened,
                                  n | sapling::kHardened};
    auto extsk = master->derivePath(path);
    auto extfvk = extsk.toExtendedFullViewingKey();
    auto address = extfvk.defaultAddress().second;
    return DerivedZKey{std::move(extsk), std::move(extfvk), address};
}

tp::SecretKey LightWallet::derive_tkey(const LightClientConfig& config, std::span<const std::uint8_t, 64> bip39_seed,
                                       std::uint32_t n) {
    auto key = derived(tp::ExtendedPrivKey::withSeed(bip39_seed));
    // The BIP 44 path 44'/coin'/0'/0/n, one level per pass, with each child replacing its parent
    // in key. The last two levels are not hardened, as BIP 44 lays down.
    for (const auto& child : {tp::ChildIndex::hardened(44), tp::ChildIndex::hardened(config.coin_type()),
                              tp::ChildIndex::hardened(0), tp::ChildIndex::normal(0), tp::ChildIndex::normal(n)}) {
        key = derived(key.derivePrivateKey(child));
    }
    return key.privateKey();
}

std::string LightWallet::add_zaddr() {
    if (!unlocked_) return "Error: Can't add key while wallet is locked";
    // Refused even while an encrypted wallet is unlocked, unlike the imports, which seal the new
    // key at once.
    if (encrypted_) return "Error: Can't add key while wallet is encrypted";
    const auto seed = bip39_seed();
    sapling::PaymentAddress address;
    {
        // Choosing the number and appending under one lock: parallel top-ups never pick one twice.
        auto zkeys = zkeys_.write();
        std::uint32_t n = 0;
        for (const auto& k : *zkeys) {
            // The next number is one above the highest in use. Entries without an HD number do not
            // count: numbers 0 and 1 beside an imported key give 2.
            if (k.hdkey_num) n = std::max(n, *k.hdkey_num + 1);
        }
        auto zkey = derive_zkey(config_, seed.bytes, n);
        address = zkey.address;
        zkeys->push_back(WalletZKey::from_hd_spending_key(n, zkey.extsk));
    }
    return zaddress_text(address);
}

std::string LightWallet::add_taddr() {
    if (!unlocked_) return "Error: Can't add key while wallet is locked";
    if (encrypted_) return "Error: Can't add key while wallet is encrypted";
    const auto seed = bip39_seed();
    const auto prefix = config_.taddr_prefix();
    // The write lock is held from reading the size to the append, so two callers cannot derive the
    // same index. With the 6 entries of a restored wallet the next index is 6.
    auto tkeys = tkeys_.write();
    const auto n = static_cast<std::uint32_t>(tkeys->size());
    const auto key = derive_tkey(config_, seed.bytes, n);
    auto address = taddr_with_prefix(prefix, key);
    tkeys->push_back(WalletTKey::from_key(TKeyType::HdKey, key, address));
    return address;
}

// Makes an address from a throwaway seed: nothing is stored, and the key behind it is gone when
// the function returns. The generator is seeded once per thread from libsodium and picks just the
// passphrase; the 32 bytes of entropy come from libsodium directly.
std::string LightWallet::random_zaddr() {
    static thread_local std::mt19937_64 rng([] {
        std::uint64_t s = 0;
        randombytes_buf(&s, sizeof s);
        return s;
    }());
    const int letter = std::uniform_int_distribution<int>(65, 89)(rng);
    const int number = std::uniform_int_distribution<int>(0, 999998)(rng);
    char passphrase[16];
    // The letter is printed as its decimal code and the number is padded on the right to six
    // places, so 70 and 42 give "7042" and four spaces. That is 8 characters and the terminator,
    // well within the buffer.
    std::snprintf(passphrase, sizeof passphrase, "%02d%-6d", letter, number);
    std::array<std::uint8_t, 32> entropy{};
    randombytes_buf(entropy.data(), entropy.size());
    const auto seed = seed_from_entropy(entropy, passphrase);
    sodium_memzero(entropy.data(), entropy.size());
    auto master = sapling::ExtendedSpendingKey::master(seed.bytes);
    auto child = master->deriveChild(32 | sapling::kHardened);
    // The prefix is fixed rather than taken from a configuration, since this static function has
    // none.
    return sapling::encodePaymentAddress("zs", child.defaultAddress().second);
}

std::string LightWallet::zaddress_text(const sapling::PaymentAddress& address) const {
    return sapling::encodePaymentAddress(config_.hrp_sapling_address(), address);
}

std::vector<std::string> LightWallet::all_zaddresses() const {
    const auto hrp = config_.hrp_sapling_address();
    std::vector<std::string> out;
    auto zkeys = zkeys_.read();
    for (const auto& k : *zkeys) out.push_back(sapling::encodePaymentAddress(hrp, k.zaddress));
    return out;
}

std::vector<std::string> LightWallet::all_taddresses() const {
    std::vector<std::string> out;
    auto tkeys = tkeys_.read();
    for (const auto& k : *tkeys) out.push_back(k.address);
    return out;
}

std::string LightWallet::taddr_with_prefix(std::span<const std::uint8_t> prefix, const tp::SecretKey& key) {
    return tp::addressOf(key, prefix);
}

std::string LightWallet::taddr_of_secret_key(const tp::SecretKey& key) const {
    return taddr_with_prefix(config_.taddr_prefix(), key);
}

std::optional<std::string> LightWallet::taddr_of_hash(const std::optional<sapling::TransparentAddress>& address) const {
    if (!address) return std::nullopt;
    if (address->kind == sapling::TransparentAddress::Kind::PublicKeyHash) {
        // The hash alone does not tell a key from a script; the version prefix does, so choosing
        // the wrong one would name a different address.
        return tp::base58CheckEncode(address->hash, config_.taddr_prefix());
    }
    return tp::base58CheckEncode(address->hash, config_.script_prefix());
}

std::optional<std::string> LightWallet::received_note_address(std::string_view hrp, const SaplingNoteData& note) {
    // The address is not read from the note but rebuilt from its viewing key and diversifier, and
    // there is none when the diversifier gives no valid address.
    auto address = note.extfvk.fullViewingKey().ivk().address(note.diversifier);
    if (!address) return std::nullopt;
    return sapling::encodePaymentAddress(hrp, *address);
}

// --- key import and export ---

void LightWallet::apply_import_birthday(std::uint64_t birthday) {
    // An imported key may have older transactions, so the birthday moves back to its own, though
    // not before Sapling activation: stored 1000, imported 300 and activation 500 give 500. An
    // import at or after the stored birthday changes nothing, and a stored 0 stays 0.
    if (birthday_ > birthday) birthday_ = std::max(birthday, config_.sapling_activation_height);
}

std::string LightWallet::import_taddr_key(const std::string& wif, std::uint64_t birthday) {
    if (!unlocked_) return "Error: Can't add key while wallet is locked";
    // The check bytes are verified: a mistyped key must not import another key.
    auto payload = tp::base58CheckDecode(wif);
    std::optional<tp::SecretKey> key;
    // A WIF payload is one version byte, 32 key bytes and, for compressed keys, one more byte.
    // Hence the minimum of 33 and the slice that skips the first byte.
    if (payload && payload->size() >= 33) key = tp::SecretKey::fromBytes(std::span(*payload).subspan(1, 32));
    // Wiped before the result is examined, so the refusal below leaves no decoded key behind
    // either.
    if (payload) sodium_memzero(payload->data(), payload->size());
    if (!key) return "Error: Couldn't decode transparent key";
    {
        // The braces release the read lock before the same list is locked for writing further
        // down; holding both would block this thread on itself.
        auto tkeys = tkeys_.read();
        for (const auto& k : *tkeys) {
            if (k.tkey && *k.tkey == *key) return "Error: Key already exists";
        }
    }
    auto address = taddr_with_prefix(config_.taddr_prefix(), *key);
    auto record = WalletTKey::from_key(TKeyType::ImportedKey, *key, address);
    // The sealed form is added before the record joins the list, so no reader finds an entry of an
    // encrypted wallet without its ciphertext.
    if (encrypted_ && unlocked_key_) {
        auto sealed = seal(*unlocked_key_, key->bytes());
        record.enc_key = std::move(sealed.ciphertext);
        record.nonce = std::move(sealed.nonce);
    }
    tkeys_.write()->push_back(std::move(record));
    // Comes last, so a refused import leaves the birthday as it was.
    apply_import_birthday(birthday);
    return address;
}

std::string LightWallet::import_spending_key(const std::string& text, std::uint64_t birthday) {
    if (!unlocked_) return "Error: Can't add key while wallet is locked";
    sapling::KeyDecodeError error;
    auto extsk = sapling::decodeExtendedSpendingKey(config_.hrp_sapling_spending_key(), text, &error);
    if (!extsk) {
        // Separates text that is not Bech32 at all, where the decoder's description helps, from
        // Bech32 text that holds no spending key for this network's prefix.
        if (error.notBech32) return "Error importing spending key: " + error.description;
        return "Error: Couldn't decode spending key";
    }
    {
        auto zkeys = zkeys_.read();
        for (const auto& k : *zkeys) {
            // Just entries that hold a spending key count as duplicates. A view-only entry of the
            // same key passes, to be upgraded below.
            if (k.extsk && *k.extsk == *extsk) return "Error: Key already exists";
        }
    }
    const auto extfvk = extsk->toExtendedFullViewingKey();
    std::optional<Sealed> sealed;
    // Sealing happens before the write lock is taken, which keeps the lock short, and the
    // serialised plain key is wiped straight after.
    if (encrypted_ && unlocked_key_) {
        auto bytes = extsk->toBytes();
        sealed = seal(*unlocked_key_, bytes);
        sodium_memzero(bytes.data(), bytes.size());
    }
    sapling::PaymentAddress address;
    {
        auto zkeys = zkeys_.write();
        // The match is on the viewing key, the part a view-only entry shares with its spending
        // key. A match is upgraded in place, so the list never shows the same address twice for
        // it.
        auto found =
            std::find_if(zkeys->begin(), zkeys->end(), [&](const WalletZKey& k) { return k.extfvk == extfvk; });
        WalletZKey* entry = nullptr;
        if (found != zkeys->end()) {
            found->extsk = *extsk;
            found->keytype = ZKeyType::ImportedSpendingKey;
            entry = &*found;
        } else {
            zkeys->push_back(WalletZKey::from_imported_spending_key(*extsk));
            // This pointer into the vector is valid while the lock is held and nothing more is
            // appended, which is why the address is copied out inside the block.
            entry = &zkeys->back();
        }
        if (sealed) {
            entry->enc_key = sealed->ciphertext;
            entry->nonce = sealed->nonce;
        }
        address = entry->zaddress;
    }
    apply_import_birthday(birthday);
    return zaddress_text(address);
}

std::string LightWallet::import_viewing_key(const std::string& text, std::uint64_t birthday) {
    if (!unlocked_) return "Error: Can't add key while wallet is locked";
    sapling::KeyDecodeError error;
    auto extfvk = sapling::decodeExtendedFullViewingKey(config_.hrp_sapling_viewing_key(), text, &error);
    if (!extfvk) {
        if (error.notBech32) return "Error importing viewing key: " + error.description;
        return "Error: Couldn't decode viewing key";
    }
    {
        auto zkeys = zkeys_.read();
        for (const auto& k : *zkeys) {
            // Here any entry with this viewing key is a duplicate, including one that has its
            // spending key: a view-only import would add nothing to it.
            if (k.extfvk == *extfvk) return "Error: Key already exists";
        }
    }
    auto record = WalletZKey::from_imported_viewing_key(*extfvk);
    // Copied before the record is moved into the list. Nothing is sealed, since a viewing key
    // cannot spend.
    const auto address = record.zaddress;
    zkeys_.write()->push_back(std::move(record));
    apply_import_birthday(birthday);
    return zaddress_text(address);
}

std::vector<ZKeyExport> LightWallet::export_zkeys() const {
    const auto hrp_address = config_.hrp_sapling_address();
    const auto hrp_sk = config_.hrp_sapling_spending_key();
    const auto hrp_vk = config_.hrp_sapling_viewing_key();
    std::vector<ZKeyExport> out;
    auto zkeys = zkeys_.read();
    // There is no check for a locked wallet: an entry without its plain spending key is still
    // listed, with an empty text in that place.
    for (const auto& k : *zkeys) {
        out.push_back(ZKeyExport{sapling::encodePaymentAddress(hrp_address, k.zaddress),
                                 k.extsk ? sapling::encodeExtendedSpendingKey(hrp_sk, *k.extsk) : std::string(),
                                 sapling::encodeExtendedFullViewingKey(hrp_vk, k.extfvk)});
    }
    return out;
}

std::vector<TKeyExport> LightWallet::export_tkeys() const {
    const auto prefix = config_.wif_prefix();
    std::vector<TKeyExport> out;
    auto tkeys = tkeys_.read();
    for (const auto& k : *tkeys) {
        out.push_back(TKeyExport{k.address, k.tkey ? tp::encodeWif(*k.tkey, prefix) : std::string()});
    }
    return out;
}

// --- blocks and anchors ---

bool LightWallet::set_initial_block(std::int32_t height, std::string_view hash_hex, std::string_view tree_hex) {
    auto blocks = blocks_.write(IfDamaged::Proceed);
    // The first block is the base later blocks build on, so it is set once; a wallet that has
    // blocks keeps them and the call reports false.
    if (!blocks->empty()) return false;
    std::string error;
    auto hash = from_hex(hash_hex, &error);
    if (!hash) {
        grpcconnector::print_err(error + "\n");
        return false;
    }
    if (hash->size() != 32) return false;
    // Block hashes are written in reversed byte order, while the wallet stores them in chain
    // order. The length check above guarantees that the copy into the 32-byte field fits.
    std::reverse(hash->begin(), hash->end());
    auto tree_bytes = from_hex(tree_hex, &error);
    if (!tree_bytes) {
        grpcconnector::print_err(error + "\n");
        return false;
    }
    sapling::SpanReader reader(*tree_bytes);
    auto tree = sapling::CommitmentTree::read(reader);
    if (!tree) return false;
    BlockData block{height, {}, std::move(tree.value())};
    std::copy(hash->begin(), hash->end(), block.hash.begin());
    // Appended after the hash and the tree have both been read, so a failure at any step leaves
    // the list empty.
    blocks->push_back(std::move(block));
    return true;
}

void LightWallet::clear_blocks() {
    // Each lock is released at the end of its statement, so no two are held together and the lock
    // order does not matter. Keys, birthday and expired sends are kept.
    blocks_.write(IfDamaged::Proceed)->clear();
    txs_.write(IfDamaged::Proceed)->clear();
    mempool_txs_.write(IfDamaged::Proceed)->clear();
    incoming_mempool_txs_.write(IfDamaged::Proceed)->clear();
}

std::int32_t LightWallet::last_block_height() const {
    auto blocks = blocks_.read();
    // One below activation, so that the block after the "last" one is the first Sapling block:
    // activation 500 gives 499.
    if (blocks->empty()) return static_cast<std::int32_t>(config_.sapling_activation_height) - 1;
    return blocks->back().height;
}

std::variant<TreeState, std::string> LightWallet::sapling_tree_at() const {
    auto blocks = blocks_.read();
    if (blocks->empty()) return std::string("Couldn't get a block height!");
    // Height, hash and tree are read under one lock and so describe the same block.
    const auto& last = blocks->back();
    return TreeState{last.height, txid_text(last.hash), to_hex(last.tree.toBytes())};
}

std::optional<std::pair<std::uint32_t, std::uint64_t>> LightWallet::target_height_and_anchor_offset() const {
    auto blocks = blocks_.read();
    if (blocks->empty()) return std::nullopt;
    const auto first = static_cast<std::uint32_t>(blocks->front().height);
    const auto last = static_cast<std::uint32_t>(blocks->back().height);
    // The heights are unsigned, so an offset larger than the chain height must be caught before
    // subtracting or it would wrap round.
    const std::uint32_t lower = config_.anchor_offset > last ? 0 : last - config_.anchor_offset;
    // The anchor cannot lie before the first block held. With an offset of 5, blocks 100 to 250
    // give anchor 245 and the pair (250, 5); blocks 248 to 250 give anchor 248 and the pair (250,
    // 2).
    const std::uint32_t anchor = std::max(lower, first);
    return std::make_pair(last, static_cast<std::uint64_t>(last - anchor));
}

std::uint32_t LightWallet::spend_anchor_height() const {
    auto target = target_height_and_anchor_offset();
    if (!target) return 0;
    // One block below the anchor: the pair (250, 5) gives 244. A result of 0 stands for a wallet
    // without blocks.
    return static_cast<std::uint32_t>(target->first - static_cast<std::uint32_t>(target->second) - 1);
}

}  // namespace lightwallet
