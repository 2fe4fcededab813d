/*
 * Writes the wallet as one run of bytes and reads back files of the current and older versions.
 * The version number comes first and decides how the rest is read: through a gzip decoder for
 * version 5, through a hashing reader from version 11 on, directly otherwise. The fields carry no
 * tags, so the reader must take them in exactly the order the writer puts them. A field that does
 * not parse ends the reading with an error, while a wrong digest or extra bytes at the end leave a
 * loaded wallet with a fault text set. A separate check looks at the head alone to tell whether
 * the seed is stored only in encrypted form.
 */
#include <sodium.h>
#include <zlib.h>

#include <algorithm>

#include "lightlib/lightwallet/lightwallet.h"
#include "lightlib/lightwallet/log.h"

namespace lightwallet {
namespace {

// Version 5 files are one GZIP stream after the version field.
class GzipReader : public ByteReader {
public:
    // The inner reader is kept by reference and must outlive this one. The cast finds out whether
    // it is a byte slice, whose remaining length can be asked.
    explicit GzipReader(ByteReader& inner) : inner_(inner), span_(dynamic_cast<sapling::SpanReader*>(&inner)) {
        stream_.zalloc = Z_NULL;
        stream_.zfree = Z_NULL;
        stream_.opaque = Z_NULL;
        // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its
        // own format. If this fails, every read that asks for bytes fails.
        ok_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
    }
    ~GzipReader() override { inflateEnd(&stream_); }

    // Fills the whole span or returns false. One inflate call may give less than asked, so the
    // loop goes on until the span is full, the stream ends or the data proves corrupt.
    bool read(std::span<std::uint8_t> out) override {
        std::size_t filled = 0;
        while (filled < out.size()) {
            if (!ok_ || ended_) return false;
            // New input overwrites the buffer, so it is fetched only once zlib has used up the
            // old.
            if (stream_.avail_in == 0 && !refill()) return false;
            stream_.next_out = out.data() + filled;
            stream_.avail_out = static_cast<uInt>(out.size() - filled);
            const int rc = inflate(&stream_, Z_NO_FLUSH);
            filled = out.size() - stream_.avail_out;
            // The stream may end with just the last byte asked for. That read still succeeds, and
            // the next one fails.
            if (rc == Z_STREAM_END) {
                ended_ = true;
                finished_ = true;
            } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                // Z_BUF_ERROR does not get here: it only means that zlib could not go on without
                // more input or room, and the loop supplies it.
                error_ = stream_.msg ? stream_.msg : "corrupt gzip stream";
                ok_ = false;
            }
        }
        return true;
    }

    const std::string& error() const { return error_; }

    // Whether the stream ends here, its trailer whole, with nothing after it.
    bool ends_here() {
        std::array<std::uint8_t, 1> extra{};
        // Asking for one more byte drives zlib through the trailer, where it checks the checksum
        // and length. The read has to fail because of a proper end, not a cut-off input, and no
        // input may be left over in the buffer.
        if (read(extra) || !finished_ || stream_.avail_in > 0) return false;
        return !inner_.read(extra);
    }

private:
    bool refill() {
        // A read gives no count of what it got, so asking for more than is left would just fail.
        // One byte at a time works for a reader of unknown length.
        std::size_t take = 1;
        // From a byte slice the rest can be taken at once; another reader gives what it has byte by byte.
        if (span_) take = std::min<std::size_t>(span_->remaining(), buffer_.size());
        if (take == 0 || !inner_.read(std::span(buffer_).first(take))) {
            ended_ = true;
            return false;
        }
        stream_.next_in = buffer_.data();
        stream_.avail_in = static_cast<uInt>(take);
        return true;
    }

    ByteReader& inner_;
    sapling::SpanReader* span_;
    z_stream stream_{};
    std::array<std::uint8_t, 16384> buffer_{};
    bool ok_ = false;
    // Set when no more output can come, whether the stream closed properly or its input ran out;
    // the next flag is set only for the proper close.
    bool ended_ = false;
    bool finished_ = false;
    std::string error_;
};

// Passes the bytes on and keeps the SHA-256 of all it passed.
class DigestingReader : public ByteReader {
public:
    // Takes the bytes that were read from the inner reader beforehand, so that the digest starts
    // where the file does.
    DigestingReader(ByteReader& inner, std::span<const std::uint8_t> already_read) : inner_(inner) {
        crypto_hash_sha256_init(&state_);
        crypto_hash_sha256_update(&state_, already_read.data(), already_read.size());
    }

    bool read(std::span<std::uint8_t> out) override {
        if (!inner_.read(out)) return false;
        crypto_hash_sha256_update(&state_, out.data(), out.size());
        return true;
    }

    // Finishes the hash state, so it is to be called once, after the last read that should count.
    Hash32 digest() {
        Hash32 out{};
        crypto_hash_sha256_final(&state_, out.data());
        return out;
    }

private:
    ByteReader& inner_;
    crypto_hash_sha256_state state_{};
};

// The records only say whether they parse: a changed amount, memo or address parses as well as
// the real one. The digest over the whole body sees any change.
constexpr std::uint64_t kFirstVersionWithDigest = 11;

// Files before version 7 keep the two kinds of key in separate lists, where the same position
// means the same key.
struct OldZKeys {
    std::vector<sapling::ExtendedSpendingKey> spending;
    std::vector<sapling::ExtendedFullViewingKey> viewing;
};

// Derives each record anew and compares it with what was stored, so lists that do not belong
// together are refused. Without spending keys the records become view-only.
Expected<std::vector<WalletZKey>> convert_old_zkeys(const OldZKeys& old) {
    std::vector<WalletZKey> out;
    std::vector<sapling::PaymentAddress> addresses;
    for (const auto& fvk : old.viewing) addresses.push_back(fvk.defaultAddress().second);
    if (!old.spending.empty()) {
        // The shorter list sets the count, so neither is read past its end.
        const std::size_t n = std::min(old.spending.size(), old.viewing.size());
        for (std::size_t i = 0; i < n; ++i) {
            auto record = WalletZKey::from_hd_spending_key(static_cast<std::uint32_t>(i), old.spending[i]);
            if (!(record.zaddress == addresses[i])) return Error::invalid_data("Payment address didn't match");
            if (!(record.extfvk == old.viewing[i])) return Error::invalid_data("Full View key didn't match");
            out.push_back(std::move(record));
        }
    } else {
        for (std::size_t i = 0; i < old.viewing.size(); ++i) {
            auto record = WalletZKey::from_hd_viewing_key(static_cast<std::uint32_t>(i), old.viewing[i]);
            if (!(record.zaddress == addresses[i])) return Error::invalid_data("Payment address didn't match");
            out.push_back(std::move(record));
        }
    }
    return out;
}

ReadResult<sapling::transparent::SecretKey> read_old_secret_key(ByteReader& in) {
    auto bytes = read_array<32>(in);
    if (!bytes) return bytes.error();
    auto key = sapling::transparent::SecretKey::fromBytes(bytes.value());
    // Wiped before the result is looked at, so the raw bytes are cleared for a valid key and a
    // malformed one alike.
    sodium_memzero(bytes.value().data(), 32);
    if (!key) return invalid_data("secp: malformed or out-of-range secret key");
    return *key;
}

}  // namespace

// Appends to the buffer. An encrypted wallet has to be locked first: while it is unlocked its
// secrets are in memory in the clear and would go into the file that way.
Status LightWallet::write(Bytes& out) const {
    if (encrypted_ && unlocked_) return Error::invalid_input("Cannot write while wallet is unlocked while encrypted.");
    // The buffer may already hold something of the caller's, which must stay out of the digest.
    const std::size_t start = out.size();
    write_u64(out, file_version());
    write_bool(out, encrypted_);
    write_raw(out, enc_seed_);
    write_byte_vector(out, nonce_);
    key_derivation_.write(out);
    write_raw(out, seed_);
    {
        auto zkeys = zkeys_.read();
        write_list(out, *zkeys, [](Bytes& o, const WalletZKey& k) { k.write(o); });
    }
    {
        auto tkeys = tkeys_.read();
        write_list(out, *tkeys, [](Bytes& o, const WalletTKey& k) { k.write(o); });
    }
    {
        auto blocks = blocks_.read();
        write_list(out, *blocks, [](Bytes& o, const BlockData& b) { b.write(o); });
    }
    {
        auto txs = txs_.read();
        std::vector<const std::pair<const TxId, WalletTx>*> sorted;
        for (const auto& entry : *txs) sorted.push_back(&entry);
        // Sorted by id so that the same transactions give the same bytes whatever order the map
        // yields. Only pointers are moved, not the transactions.
        std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        sapling::writeCompactSize(out, sorted.size());
        for (const auto* entry : sorted) {
            write_raw(out, entry->first);
            entry->second.write(out);
        }
    }
    write_text(out, config_.chain_name);
    write_u64(out, birthday());
    Hash32 digest{};
    // Covers everything from the version field through the birthday, but not itself.
    crypto_hash_sha256(digest.data(), out.data() + start, out.size() - start);
    write_raw(out, digest);
    return std::nullopt;
}

// Gives nothing if the head is too short, does not parse or has a newer version. The head only has
// to reach through the seed field; keys and transactions are not looked at.
std::optional<bool> LightWallet::file_seed_sealed(std::span<const std::uint8_t> head) {
    sapling::SpanReader input(head);
    auto version = read_u64(input);
    if (!version || version.value() > file_version()) return std::nullopt;
    const std::uint64_t v = version.value();
    if (v < 4) return false;  // no encryption before version 4
    std::optional<GzipReader> gzip;
    if (v == 5) gzip.emplace(input);
    ByteReader& in = gzip ? static_cast<ByteReader&>(*gzip) : input;
    auto encrypted = read_bool(in);
    if (!encrypted) return std::nullopt;
    std::array<std::uint8_t, 48> enc_seed{};
    // A value from read_exact is an error, the reverse of the other readers here, where a value
    // means success.
    if (read_exact(in, enc_seed)) return std::nullopt;
    if (!read_byte_vector(in)) return std::nullopt;
    if (v >= 10 && !KeyDerivation::read(in)) return std::nullopt;
    std::array<std::uint8_t, 32> seed{};
    if (read_exact(in, seed)) return std::nullopt;
    const bool zeros = std::all_of(seed.begin(), seed.end(), [](std::uint8_t b) { return b == 0; });
    // In a file that is not encrypted this is the real seed, so the copy is wiped once it has been
    // tested.
    sodium_memzero(seed.data(), seed.size());
    return encrypted.value() && zeros;
}

Expected<std::unique_ptr<LightWallet>> LightWallet::read(ByteReader& input, const LightClientConfig& config) {
    auto version = read_u64(input);
    if (!version) return Error::from(version.error());
    const std::uint64_t v = version.value();
    if (v > file_version()) {
        const auto message =
            "Don't know how to read wallet version " + std::to_string(v) + ". Do you have the latest version?";
        log_error(message);
        return Error::invalid_data(message);
    }
    grpcconnector::print_out("Reading wallet version " + std::to_string(v) + "\n");
    log_info("Reading wallet version " + std::to_string(v));

    std::optional<GzipReader> gzip;
    std::optional<DigestingReader> digesting;
    if (v == 5) {
        log_info("Reading compressed wallet");
        gzip.emplace(input);
    } else {
        log_info("Reading direct");
        if (v >= kFirstVersionWithDigest) {
            // The version was read before there was a digest, so its bytes are made again and
            // hashed first.
            Bytes version_field;
            write_u64(version_field, v);
            digesting.emplace(input, version_field);
        }
    }
    ByteReader& in = gzip ? static_cast<ByteReader&>(*gzip) : digesting ? static_cast<ByteReader&>(*digesting) : input;
    // A failed read inside the GZIP stream reports the decoder's complaint rather than an end of input.
    auto fail = [&](const ReadError& e) -> Error {
        if (gzip && !gzip->error().empty()) return Error::invalid_data(gzip->error());
        return Error::from(e);
    };

    // Filled field by field and handed over only at the end; a return with an error on the way
    // discards it.
    std::unique_ptr<LightWallet> wallet(new LightWallet(config));
    if (v >= 4) {
        auto encrypted = read_bool(in);
        if (!encrypted) return fail(encrypted.error());
        wallet->encrypted_ = encrypted.value();
    }
    log_info(std::string("Wallet Encryption ") + (wallet->encrypted_ ? "true" : "false"));
    if (v >= 4) {
        if (auto e = read_exact(in, wallet->enc_seed_)) return fail(*e);
        auto nonce = read_byte_vector(in);
        if (!nonce) return fail(nonce.error());
        wallet->nonce_ = std::move(nonce.value());
    }
    if (v >= 10) {
        auto derivation = KeyDerivation::read(in);
        if (!derivation) return fail(derivation.error());
        wallet->key_derivation_ = derivation.value();
    }
    if (auto e = read_exact(in, wallet->seed_)) return fail(*e);

    if (v >= 7) {
        auto zkeys = read_list<WalletZKey>(in, WalletZKey::read);
        if (!zkeys) return fail(zkeys.error());
        *wallet->zkeys_.write() = std::move(zkeys.value());
    } else {
        OldZKeys old;
        auto spending = read_list<sapling::ExtendedSpendingKey>(in, read_extsk);
        if (!spending) return fail(spending.error());
        old.spending = std::move(spending.value());
        // Up to version 3 only spending keys were stored, so the viewing keys are derived from
        // them. Versions 4 to 6 have them as a second list.
        if (v <= 3) {
            for (const auto& sk : old.spending) old.viewing.push_back(sk.toExtendedFullViewingKey());
        } else {
            auto viewing = read_list<sapling::ExtendedFullViewingKey>(in, read_extfvk);
            if (!viewing) return fail(viewing.error());
            old.viewing = std::move(viewing.value());
        }
        auto converted = convert_old_zkeys(old);
        if (!converted) return converted.error();
        *wallet->zkeys_.write() = std::move(converted.value());
    }

    if (v >= 9) {
        auto tkeys = read_list<WalletTKey>(in, WalletTKey::read);
        if (!tkeys) return fail(tkeys.error());
        *wallet->tkeys_.write() = std::move(tkeys.value());
    } else {
        auto keys = read_list<sapling::transparent::SecretKey>(in, read_old_secret_key);
        if (!keys) return fail(keys.error());
        std::vector<std::string> addresses;
        // Versions 4 to 8 store the addresses after the keys. Older files do not, so they are
        // derived with the configured prefix, and only for the main chain.
        if (v >= 4) {
            auto read_addresses = read_list<std::string>(in, read_text);
            if (!read_addresses) return fail(read_addresses.error());
            addresses = std::move(read_addresses.value());
        } else {
            if (config.chain_name != "main") return Error::invalid_data("Unknown chain " + config.chain_name);
            for (const auto& key : keys.value()) addresses.push_back(taddr_with_prefix(config.taddr_prefix(), key));
        }
        auto tkeys = wallet->tkeys_.write();
        const std::size_t n = std::min(keys.value().size(), addresses.size());
        for (std::size_t i = 0; i < n; ++i) {
            tkeys->push_back(WalletTKey::from_key(TKeyType::HdKey, keys.value()[i], addresses[i]));
        }
    }

    auto blocks = read_list<BlockData>(in, BlockData::read);
    if (!blocks) return fail(blocks.error());
    *wallet->blocks_.write() = std::move(blocks.value());

    auto count = sapling::readCompactSize(in);
    if (!count) return fail(count.error());
    {
        auto txs = wallet->txs_.write();
        // The count comes from the file and reserves nothing, so one that is too large fails at
        // the first record that is not there. If an id occurs twice, the later record replaces the
        // earlier.
        for (std::uint64_t i = 0; i < count.value(); ++i) {
            auto txid = read_array<32>(in);
            if (!txid) return fail(txid.error());
            auto tx = WalletTx::read(in);
            if (!tx) return fail(tx.error());
            (*txs)[txid.value()] = std::move(tx.value());
        }
    }

    auto chain = read_text(in);
    if (!chain) return fail(chain.error());
    // Keeps a wallet of one chain from being opened under the settings of another.
    if (chain.value() != config.chain_name) {
        return Error::invalid_data("Wallet chain name " + chain.value() + " doesn't match expected " +
                                   config.chain_name);
    }
    auto birthday = read_u64(in);
    if (!birthday) return fail(birthday.error());
    wallet->birthday_ = birthday.value();
    std::array<std::uint8_t, 1> extra{};
    if (digesting) {
        // Finished before the stored digest is read, and that one is taken from the plain input,
        // since it is not part of what it covers.
        const Hash32 computed = digesting->digest();
        auto stored = read_array<32>(input);
        if (!stored) return fail(stored.error());
        if (stored.value() != computed) {
            // Not an error: the wallet is still returned, and the fault text says that its
            // contents may differ from what was written.
            wallet->file_fault_ = "the file's digest does not match what it holds";
        } else if (input.read(extra)) {
            wallet->file_fault_ = "the file has bytes after its digest";
        }
    } else if (gzip ? !gzip->ends_here() : input.read(extra)) {
        // A file without a digest ends with its birthday. Bytes after it are damage like any
        // other: a newer file read under a damaged version field leaves its digest there.
        if (gzip && !gzip->error().empty()) return Error::invalid_data(gzip->error());
        wallet->file_fault_ = "the file does not end where its last field ends";
    }
    // An encrypted wallet starts locked, which is also the state in which it may be written again.
    wallet->unlocked_ = !wallet->encrypted_;
    return wallet;
}

}  // namespace lightwallet
