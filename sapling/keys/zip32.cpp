/*
 * Derives trees of Sapling keys and the addresses under them. A child derivation hashes the
 * parent's encoded key material under its chain code, expands the result into tweaks, and adds
 * them to the parent: as scalars on the spending side, as curve points on the viewing side. Both
 * sides share the helpers and must feed them identical bytes, or a viewing key stops matching its
 * spending key. Addresses come from encrypting successive indices until one yields a diversifier
 * with a base point. The 169-byte encodings rely on fixed offsets that writers and readers must
 * keep in step.
 */
#include "sapling/keys/zip32.h"

#include <sodium.h>

#include <cstring>
#include <vector>

#include "sapling/hash/group_hash.h"
#include "sapling/hash/prf.h"
#include "sapling/keys/ff1.h"

namespace sapling {

namespace {

// Shifting makes the bytes little-endian on any host: 0x80000005 becomes 05 00 00 80.
void putU32Le(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getU32Le(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

Hash256 truncate32(const Hash512& h) {
    Hash256 out{};
    std::memcpy(out.data(), h.data(), 32);
    return out;
}

// PRF^expand(key, [tag] || data), wiping its input copy.
Hash512 expand(const Hash256& key, std::uint8_t tag, ByteSpan data = {}) {
    std::vector<std::uint8_t> t;
    // Reserving the full size keeps the vector from reallocating, so the buffer wiped below is the
    // only one it ever used.
    t.reserve(1 + data.size());
    t.push_back(tag);
    t.insert(t.end(), data.begin(), data.end());
    Hash512 out = prfExpand(key, t);
    sodium_memzero(t.data(), t.size());
    return out;
}

// EncodeExtFVKParts(ak, nk, ovk, dk).
std::array<std::uint8_t, 128> encodeFvkParts(const FullViewingKey& fvk, const DiversifierKey& dk) {
    std::array<std::uint8_t, 128> out{};
    const auto fvkBytes = fvk.toBytes();
    std::memcpy(out.data(), fvkBytes.data(), 96);
    std::memcpy(out.data() + 96, dk.bytes.data(), 32);
    return out;
}

// EncodeExtSKParts(ask, nsk, ovk, dk).
std::array<std::uint8_t, 128> encodeSkParts(const ExpandedSpendingKey& expsk, const DiversifierKey& dk) {
    std::array<std::uint8_t, 128> out{};
    const auto ask = expsk.ask.toBytes();
    const auto nsk = expsk.nsk.toBytes();
    std::memcpy(out.data(), ask.data(), 32);
    std::memcpy(out.data() + 32, nsk.data(), 32);
    std::memcpy(out.data() + 64, expsk.ovk.bytes.data(), 32);
    std::memcpy(out.data() + 96, dk.bytes.data(), 32);
    return out;
}

// The parts of CKD shared by spending and viewing keys: I_ask, I_nsk, ovk_i, dk_i, c_i from I.
struct ChildTweak {
    Fs iAsk;
    Fs iNsk;
    OutgoingViewingKey ovk;
    DiversifierKey dk;
    Hash256 chainCode{};
    ~ChildTweak() {
        iAsk.wipe();
        iNsk.wipe();
    }
};

// The left half of i keys four expansions, and the right half becomes the child's chain code
// untouched. A distinct tag per expansion keeps the outputs independent. The scalars are offsets
// for the caller to add to the parent's, whereas ovk and dk are finished child values, hashed from
// the parent's own.
ChildTweak childTweak(const Hash512& i, const OutgoingViewingKey& parentOvk, const DiversifierKey& parentDk) {
    Hash256 il{};
    std::memcpy(il.data(), i.data(), 32);
    ChildTweak t;
    std::memcpy(t.chainCode.data(), i.data() + 32, 32);
    t.iAsk = toScalar(expand(il, 0x13));
    t.iNsk = toScalar(expand(il, 0x14));
    t.ovk.bytes = truncate32(expand(il, 0x15, parentOvk.bytes));
    t.dk.bytes = truncate32(expand(il, 0x16, parentDk.bytes));
    sodium_memzero(il.data(), il.size());
    return t;
}

// The internal-key tweak: I = BLAKE2b-256("Zcash_SaplingInt", EncodeExtFVKParts), I_nsk, R.
struct InternalTweak {
    Fs iNsk;
    DiversifierKey dk;
    OutgoingViewingKey ovk;
};

// Takes viewing-key material only, so the holder of a spending key and the holder of its viewing
// key compute the same tweak.
InternalTweak internalTweak(const FullViewingKey& fvk, const DiversifierKey& dk) {
    const auto parts = encodeFvkParts(fvk, dk);
    const Hash256 i = blake2b256("Zcash_SaplingInt", {parts});
    InternalTweak t;
    t.iNsk = toScalar(expand(i, 0x17));
    // One 64-byte output supplies both keys: the first 32 bytes are dk, the last 32 are ovk.
    const Hash512 r = expand(i, 0x18);
    std::memcpy(t.dk.bytes.data(), r.data(), 32);
    std::memcpy(t.ovk.bytes.data(), r.data() + 32, 32);
    return t;
}

// Four bytes can collide between different keys, so a matching tag suggests a parent but does not
// prove it.
FvkTag tagOf(const FullViewingKey& fvk) {
    const FvkFingerprint fp = fvkFingerprint(fvk);
    return FvkTag{fp[0], fp[1], fp[2], fp[3]};
}

}  // namespace

// Fills the low eight bytes and leaves the top three zero, so 258 becomes 02 01 followed by nine
// zero bytes.
DiversifierIndex::DiversifierIndex(std::uint64_t j) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(j >> (8 * i));
}

bool DiversifierIndex::increment() {
    for (std::uint8_t& b : bytes) {
        // A byte that wraps to zero carries into the next. From ff 00 ..., byte 0 becomes 00, byte
        // 1 becomes 01, and the loop stops there.
        if (++b != 0) return true;
    }
    bytes.fill(0xff);  // was 2^88 - 1: stay there
    return false;
}

Diversifier DiversifierKey::diversifier(const DiversifierIndex& j) const {
    return Diversifier{ff1Aes256Encrypt88(bytes, j.bytes)};
}

// Tests j itself before stepping, so a valid starting index is returned unchanged. The parameter
// is a copy, which lets the loop advance it without touching the caller's index. The result is
// empty only when the search passes the last index.
std::optional<std::pair<DiversifierIndex, Diversifier>> DiversifierKey::findDiversifier(DiversifierIndex j) const {
    for (;;) {
        const Diversifier d = diversifier(j);
        if (d.base()) return std::make_pair(j, d);
        if (!j.increment()) return std::nullopt;
    }
}

FvkFingerprint fvkFingerprint(const FullViewingKey& fvk) {
    const auto raw = fvk.toBytes();
    return blake2b256("ZcashSaplingFVFP", {raw});
}

// Clears the chain code only; expsk_ wipes itself in its own destructor.
ExtendedSpendingKey::~ExtendedSpendingKey() { sodium_memzero(chainCode_.data(), chainCode_.size()); }

bool operator==(const ExtendedSpendingKey& a, const ExtendedSpendingKey& b) {
    auto x = a.toBytes();
    auto y = b.toBytes();
    // The time taken does not reveal where the encodings first differ. Both buffers contain ask
    // and nsk, hence the wipes before returning.
    const bool same = sodium_memcmp(x.data(), y.data(), x.size()) == 0;
    sodium_memzero(x.data(), x.size());
    sodium_memzero(y.data(), y.size());
    return same;
}

// The left half of the seed hash acts as the spending key from which ask, nsk, ovk and dk are
// expanded; the right half is the chain code. Depth, parent tag and child index keep their zero
// defaults, which marks the root.
std::optional<ExtendedSpendingKey> ExtendedSpendingKey::master(std::span<const std::uint8_t> seed) {
    if (seed.size() < 32 || seed.size() > 252) return std::nullopt;
    Hash512 i = blake2b512("ZcashIP32Sapling", {seed});
    SpendingKey sk;
    std::memcpy(sk.bytes.data(), i.data(), 32);
    ExtendedSpendingKey out;
    std::memcpy(out.chainCode_.data(), i.data() + 32, 32);
    out.expsk_ = ExpandedSpendingKey::fromSpendingKey(sk);
    out.dk_.bytes = truncate32(expand(sk.bytes, 0x10));
    sodium_memzero(i.data(), i.size());
    return out;
}

// The input is one tag byte, 128 bytes of key parts and the index at offset 129. A hardened index
// hashes the secret parts, so a viewing key cannot follow. A normal index hashes only the viewing
// parts, which lets ExtendedFullViewingKey::deriveChild reach the matching child.
ExtendedSpendingKey ExtendedSpendingKey::deriveChild(std::uint32_t index) const {
    const FullViewingKey fvk = expsk_.fullViewingKey();
    std::array<std::uint8_t, 1 + 128 + 4> input{};
    // Tests only the top bit: 5 is normal and 0x80000005 is hardened. The whole index, top bit
    // included, is hashed and stored.
    if (index & kHardened) {
        input[0] = 0x11;
        auto parts = encodeSkParts(expsk_, dk_);
        std::memcpy(input.data() + 1, parts.data(), parts.size());
        sodium_memzero(parts.data(), parts.size());
    } else {
        input[0] = 0x12;
        const auto parts = encodeFvkParts(fvk, dk_);
        std::memcpy(input.data() + 1, parts.data(), parts.size());
    }
    putU32Le(input.data() + 129, index);
    Hash512 i = prfExpand(chainCode_, input);
    sodium_memzero(input.data(), input.size());
    const ChildTweak t = childTweak(i, expsk_.ovk, dk_);
    sodium_memzero(i.data(), i.size());

    ExtendedSpendingKey child;
    child.depth_ = static_cast<std::uint8_t>(depth_ + 1);
    // The tag names the parent, so it is taken from this key's viewing key and not the child's.
    child.parentTag_ = tagOf(fvk);
    child.childIndex_ = index;
    child.chainCode_ = t.chainCode;
    // Scalar addition here mirrors point addition on the viewing side: [I_ask + ask] G equals
    // [I_ask] G + ak, and likewise for nsk and nk.
    child.expsk_ = ExpandedSpendingKey(t.iAsk + expsk_.ask, t.iNsk + expsk_.nsk, t.ovk);
    child.dk_ = t.dk;
    return child;
}

// Indices apply from first to last, each to the key the previous one produced. An empty path
// returns a copy of this key.
ExtendedSpendingKey ExtendedSpendingKey::derivePath(std::span<const std::uint32_t> path) const {
    ExtendedSpendingKey key = *this;
    for (std::uint32_t index : path) key = key.deriveChild(index);
    return key;
}

ExtendedSpendingKey ExtendedSpendingKey::deriveInternal() const {
    const InternalTweak t = internalTweak(expsk_.fullViewingKey(), dk_);
    // Starting from a copy keeps depth, parent tag, child index and chain code; only nsk, ovk and
    // dk change.
    ExtendedSpendingKey out = *this;
    // ask stays the same, so the internal and external keys share ak and differ in nk.
    out.expsk_ = ExpandedSpendingKey(expsk_.ask, t.iNsk + expsk_.nsk, t.ovk);
    out.dk_ = t.dk;
    return out;
}

// Depth, tag, index, chain code and dk carry over unchanged, so later normal derivations on either
// side start from the same inputs.
ExtendedFullViewingKey ExtendedSpendingKey::toExtendedFullViewingKey() const {
    ExtendedFullViewingKey out;
    out.depth_ = depth_;
    out.parentTag_ = parentTag_;
    out.childIndex_ = childIndex_;
    out.chainCode_ = chainCode_;
    out.fvk_ = expsk_.fullViewingKey();
    out.dk_ = dk_;
    return out;
}

std::pair<DiversifierIndex, PaymentAddress> ExtendedSpendingKey::defaultAddress() const {
    return toExtendedFullViewingKey().defaultAddress();
}

std::array<std::uint8_t, ExtendedSpendingKey::kEncodedSize> ExtendedSpendingKey::toBytes() const {
    std::array<std::uint8_t, kEncodedSize> out{};
    out[0] = depth_;
    std::memcpy(out.data() + 1, parentTag_.data(), 4);
    putU32Le(out.data() + 5, childIndex_);
    std::memcpy(out.data() + 9, chainCode_.data(), 32);
    // The key parts fill offsets 41 to 168: ask at 41, nsk at 73, ovk at 105 and dk at 137.
    auto parts = encodeSkParts(expsk_, dk_);
    std::memcpy(out.data() + 41, parts.data(), parts.size());
    sodium_memzero(parts.data(), parts.size());
    return out;
}

// Only the two scalars can be refused. Depth, tag, index, chain code, ovk and dk are taken as they
// stand, since this parser has no parent to compare them with.
std::optional<ExtendedSpendingKey> ExtendedSpendingKey::fromBytes(std::span<const std::uint8_t, kEncodedSize> bytes,
                                                                  std::string* error) {
    const auto ask = Fs::fromBytes(bytes.subspan<41, 32>());
    const auto nsk = Fs::fromBytes(bytes.subspan<73, 32>());
    if (!ask || !nsk) {
        // If both scalars are bad, the message names ask.
        if (error) *error = !ask ? "ask not in field" : "nsk not in field";
        return std::nullopt;
    }
    ExtendedSpendingKey out;
    out.depth_ = bytes[0];
    std::memcpy(out.parentTag_.data(), bytes.data() + 1, 4);
    out.childIndex_ = getU32Le(bytes.data() + 5);
    std::memcpy(out.chainCode_.data(), bytes.data() + 9, 32);
    OutgoingViewingKey ovk;
    std::memcpy(ovk.bytes.data(), bytes.data() + 105, 32);
    out.expsk_ = ExpandedSpendingKey(*ask, *nsk, ovk);
    std::memcpy(out.dk_.bytes.data(), bytes.data() + 137, 32);
    return out;
}

std::optional<ExtendedFullViewingKey> ExtendedFullViewingKey::deriveChild(std::uint32_t index) const {
    // A hardened child needs ask and nsk in its hash input, which this key does not hold.
    if (index & kHardened) return std::nullopt;
    std::array<std::uint8_t, 1 + 128 + 4> input{};
    // The tag, parts and index must be laid out exactly as in the normal branch of
    // ExtendedSpendingKey::deriveChild, or the two children diverge.
    input[0] = 0x12;
    const auto parts = encodeFvkParts(fvk_, dk_);
    std::memcpy(input.data() + 1, parts.data(), parts.size());
    putU32Le(input.data() + 129, index);
    Hash512 i = prfExpand(chainCode_, input);
    const ChildTweak t = childTweak(i, fvk_.ovk, dk_);
    sodium_memzero(i.data(), i.size());

    ExtendedFullViewingKey child;
    child.depth_ = static_cast<std::uint8_t>(depth_ + 1);
    child.parentTag_ = tagOf(fvk_);
    child.childIndex_ = index;
    child.chainCode_ = t.chainCode;
    // Each tweak is multiplied by the same generator that made the parent's point: spendAuth for
    // ak, proofGeneration for nk. Swapping them would break the match with the spending side.
    child.fvk_ = FullViewingKey{generators().spendAuth.mul(t.iAsk) + fvk_.ak,
                                generators().proofGeneration.mul(t.iNsk) + fvk_.nk, t.ovk};
    child.dk_ = t.dk;
    return child;
}

ExtendedFullViewingKey ExtendedFullViewingKey::deriveInternal() const {
    const InternalTweak t = internalTweak(fvk_, dk_);
    ExtendedFullViewingKey out = *this;
    // ak is reused as is, matching the unchanged ask in ExtendedSpendingKey::deriveInternal.
    out.fvk_ = FullViewingKey{fvk_.ak, generators().proofGeneration.mul(t.iNsk) + fvk_.nk, t.ovk};
    out.dk_ = t.dk;
    return out;
}

// Tries this index alone and is empty if its diversifier has no base; findAddress is the one that
// moves on to later indices.
std::optional<PaymentAddress> ExtendedFullViewingKey::address(const DiversifierIndex& j) const {
    return fvk_.ivk().address(dk_.diversifier(j));
}

std::optional<std::pair<DiversifierIndex, PaymentAddress>> ExtendedFullViewingKey::findAddress(
    const DiversifierIndex& j) const {
    const auto found = dk_.findDiversifier(j);
    if (!found) return std::nullopt;
    const auto addr = fvk_.ivk().address(found->second);
    if (!addr) return std::nullopt;
    // Returns the index actually used, which may be larger than the one requested. A caller
    // wanting the next address must continue from this index plus one.
    return std::make_pair(found->first, *addr);
}

std::pair<DiversifierIndex, PaymentAddress> ExtendedFullViewingKey::defaultAddress() const {
    // Half of all indices are valid, so running out of 2^88 indices cannot happen in practice.
    return *findAddress(DiversifierIndex(0));
}

std::array<std::uint8_t, ExtendedFullViewingKey::kEncodedSize> ExtendedFullViewingKey::toBytes() const {
    std::array<std::uint8_t, kEncodedSize> out{};
    out[0] = depth_;
    std::memcpy(out.data() + 1, parentTag_.data(), 4);
    putU32Le(out.data() + 5, childIndex_);
    std::memcpy(out.data() + 9, chainCode_.data(), 32);
    const auto parts = encodeFvkParts(fvk_, dk_);
    std::memcpy(out.data() + 41, parts.data(), parts.size());
    return out;
}

// The viewing key at offsets 41 to 136 is validated first, so nothing is built from bad points.
// The remaining fields accept any bytes.
std::optional<ExtendedFullViewingKey> ExtendedFullViewingKey::fromBytes(
    std::span<const std::uint8_t, kEncodedSize> bytes, std::string* error) {
    const auto fvk = FullViewingKey::fromBytes(bytes.subspan<41, 96>());
    if (!fvk) {
        if (error) *error = "invalid full viewing key";
        return std::nullopt;
    }
    ExtendedFullViewingKey out;
    out.depth_ = bytes[0];
    std::memcpy(out.parentTag_.data(), bytes.data() + 1, 4);
    out.childIndex_ = getU32Le(bytes.data() + 5);
    std::memcpy(out.chainCode_.data(), bytes.data() + 9, 32);
    out.fvk_ = *fvk;
    std::memcpy(out.dk_.bytes.data(), bytes.data() + 137, 32);
    return out;
}

}  // namespace sapling
