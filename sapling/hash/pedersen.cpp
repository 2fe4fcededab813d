#include "sapling/hash/pedersen.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "sapling/field/fr8.h"
#include "sapling/hash/group_hash.h"
#include "sapling/jubjub/point8.h"

namespace sapling {

namespace {

constexpr std::size_t kChunksPerSegment = 63;  // c (§concretepedersenhash)
constexpr std::size_t kTabledGenerators = 6;   // enough for every fixed-length input of Sapling

// For one generator I: [k * 2^(4j)] I for chunk j in 0..62 and k in 1..4.
struct SegmentTable {
    std::vector<NielsPoint> entries;  // 63 * 4
};

SegmentTable buildSegmentTable(const JubjubPoint& generator) {
    std::vector<JubjubPoint> points(kChunksPerSegment * 4);
    JubjubPoint chunkBase = generator;
    for (std::size_t j = 0; j < kChunksPerSegment; ++j) {
        points[j * 4] = chunkBase;
        for (std::size_t k = 1; k < 4; ++k) points[j * 4 + k] = points[j * 4 + k - 1] + chunkBase;
        for (int d = 0; d < 4; ++d) chunkBase = chunkBase.doubled();
    }
    return SegmentTable{JubjubPoint::toNiels(points)};
}

const SegmentTable& segmentTable(std::size_t i) {
    static std::array<std::unique_ptr<SegmentTable>, kTabledGenerators> tables;
    static std::once_flag once;
    std::call_once(once, [] {
        for (std::size_t k = 0; k < kTabledGenerators; ++k)
            tables[k] = std::make_unique<SegmentTable>(buildSegmentTable(pedersenGenerator(k + 1)));
    });
    return *tables[i - 1];
}

// The segment's encoding <M_i> as a scalar, for segments beyond the tables.
Fs segmentScalar(const BitSequence& m, std::size_t begin, std::size_t chunks) {
    Fs acc = Fs::zero();
    Fs weight = Fs::one();
    const Fs sixteen = Fs::fromU64(16);
    for (std::size_t j = 0; j < chunks; ++j) {
        const std::size_t b = begin + 3 * j;
        const bool s0 = b < m.size() && m[b];
        const bool s1 = b + 1 < m.size() && m[b + 1];
        const bool s2 = b + 2 < m.size() && m[b + 2];
        const Fs magnitude = Fs::fromU64(1 + static_cast<std::uint64_t>(s0) + 2 * static_cast<std::uint64_t>(s1));
        const Fs term = magnitude * weight;
        acc += Fs::select(term, -term, s2);
        weight *= sixteen;
    }
    return acc;
}

// MerkleCRH hashes public nodes only, so its input may pick table entries by index. Three
// chunks share one table entry: 58 additions for the 172 chunks instead of 172. The sign of
// the window's first chunk is folded out (negating all three chunks negates the sum), which
// leaves 4 * 8 * 8 entries per window.
constexpr std::size_t kMerkleChunks = 172;  // (6 + 255 + 255) bits, 3 per chunk
constexpr std::size_t kMerkleSegments = (kMerkleChunks + kChunksPerSegment - 1) / kChunksPerSegment;
constexpr std::size_t kWindowChunks = 3;
constexpr std::size_t kWindowsPerSegment = kChunksPerSegment / kWindowChunks;
constexpr std::size_t kWindowEntries = 4 * 8 * 8;

struct MerkleTables {
    // Window w of segment i at [(i * kWindowsPerSegment + w) * kWindowEntries].
    std::vector<NielsPoint> windows;
};

const MerkleTables& merkleTables() {
    static const MerkleTables tables = [] {
        std::vector<JubjubPoint> points;
        points.reserve(kMerkleSegments * kWindowsPerSegment * kWindowEntries);
        for (std::size_t i = 1; i <= kMerkleSegments; ++i) {
            JubjubPoint chunkBase = pedersenGenerator(i);
            // The signed chunk values [enc(b) * 16^j] I for the 8 chunk bit patterns b.
            std::vector<std::array<JubjubPoint, 8>> chunks(kChunksPerSegment);
            for (std::size_t j = 0; j < kChunksPerSegment; ++j) {
                auto& c = chunks[j];
                c[0] = chunkBase;
                for (std::size_t k = 1; k < 4; ++k) c[k] = c[k - 1] + chunkBase;
                for (std::size_t k = 0; k < 4; ++k) c[k + 4] = c[k].negated();
                for (int d = 0; d < 4; ++d) chunkBase = chunkBase.doubled();
            }
            for (std::size_t w = 0; w < kWindowsPerSegment; ++w) {
                const auto& c0 = chunks[kWindowChunks * w];
                const auto& c1 = chunks[kWindowChunks * w + 1];
                const auto& c2 = chunks[kWindowChunks * w + 2];
                for (std::size_t index = 0; index < kWindowEntries; ++index)
                    points.push_back(c0[index & 3] + c1[(index >> 2) & 7] + c2[index >> 5]);
            }
        }
        return MerkleTables{JubjubPoint::toNiels(points)};
    }();
    return tables;
}

// The 3-bit chunk at `chunk` of a little-endian bit string.
unsigned chunkBits(const std::array<std::uint64_t, 9>& words, std::size_t chunk) {
    const std::size_t bit = 3 * chunk;
    std::uint64_t v = words[bit / 64] >> (bit % 64);
    if (bit % 64 > 61) v |= words[bit / 64 + 1] << (64 - bit % 64);
    return static_cast<unsigned>(v & 7);
}

}  // namespace

void BitSequence::pushIntLe(std::uint64_t v, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bits_.push_back(((v >> i) & 1) != 0);
}

void BitSequence::pushBytesLe(ByteSpan bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bits_.push_back(((bytes[i / 8] >> (i % 8)) & 1) != 0);
}

JubjubPoint pedersenGenerator(std::size_t i) {
    const std::uint32_t index = static_cast<std::uint32_t>(i - 1);
    const std::array<std::uint8_t, 4> le = {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8),
                                            static_cast<std::uint8_t>(index >> 16),
                                            static_cast<std::uint8_t>(index >> 24)};
    const auto p = findGroupHash("Zcash_PH", le);
    if (!p) std::abort();
    return *p;
}

JubjubPoint pedersenHashToPoint(const BitSequence& m) {
    // Padding to a multiple of 3 bits is implicit: bits past the end read as 0.
    const std::size_t chunks = (m.size() + 2) / 3;
    const std::size_t segments = (chunks + kChunksPerSegment - 1) / kChunksPerSegment;
    JubjubPoint acc;
    for (std::size_t i = 1; i <= segments; ++i) {
        const std::size_t firstChunk = (i - 1) * kChunksPerSegment;
        const std::size_t count = std::min(kChunksPerSegment, chunks - firstChunk);
        if (i > kTabledGenerators) {
            acc += pedersenGenerator(i) * segmentScalar(m, 3 * firstChunk, count);
            continue;
        }
        const SegmentTable& table = segmentTable(i);
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t b = 3 * (firstChunk + j);
            const bool s0 = b < m.size() && m[b];
            const bool s1 = b + 1 < m.size() && m[b + 1];
            const bool s2 = b + 2 < m.size() && m[b + 2];
            const std::size_t index = static_cast<std::size_t>(s0) + 2 * static_cast<std::size_t>(s1);
            NielsPoint pick = table.entries[j * 4];
            for (std::size_t k = 1; k < 4; ++k) pick = NielsPoint::select(pick, table.entries[j * 4 + k], index == k);
            pick = NielsPoint::select(pick, pick.negated(), s2);
            acc = acc + pick;
        }
    }
    return acc;
}

Fr pedersenHash(const BitSequence& message) { return pedersenHashToPoint(message).extractU(); }

JubjubPoint windowedPedersenCommit(const Fs& r, const BitSequence& message) {
    return pedersenHashToPoint(message) + generators().noteCommitRandomness.mul(r);
}

JubjubPoint noteCommit(const Fs& rcm, const Hash256& gdBytes, const Hash256& pkdBytes, std::uint64_t value) {
    BitSequence s;
    s.pushIntLe(0x3f, 6);
    s.pushIntLe(value, 64);
    s.pushBytesLe(gdBytes, 256);
    s.pushBytesLe(pkdBytes, 256);
    return windowedPedersenCommit(rcm, s);
}

JubjubPoint valueCommit(const Fs& rcv, const Fs& value) {
    return generators().valueCommitValue.mul(value) + generators().valueCommitRandomness.mul(rcv);
}

namespace {

// I2LEBSP6(l) || left's 255 low bits || right's 255 low bits, packed little-endian.
std::array<std::uint64_t, 9> merkleInput(unsigned layerValue, const Hash256& left, const Hash256& right) {
    std::array<std::uint64_t, 9> words{};
    auto put = [&](std::size_t at, const Hash256& bytes) {
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint64_t limb = 0;
            for (std::size_t b = 0; b < 8; ++b) limb |= std::uint64_t{bytes[8 * k + b]} << (8 * b);
            if (k == 3) limb &= ~(std::uint64_t{1} << 63);  // the 256th bit is not hashed
            const std::size_t pos = at + 64 * k;
            words[pos / 64] |= limb << (pos % 64);
            if (pos % 64 != 0) words[pos / 64 + 1] |= limb >> (64 - pos % 64);
        }
    };
    words[0] = layerValue & 0x3f;
    put(6, left);
    put(261, right);
    return words;
}

// One table lookup of MerkleCRH: the window's entry and whether to negate it (the sign of the
// window's first chunk, folded out of the tables). The last lookup is the segment's single
// leftover chunk, at its entry of segmentTable.
struct MerkleLookup {
    std::size_t entry;
    bool negate;
};

constexpr std::size_t kMerkleWindows = kMerkleChunks / kWindowChunks;  // 57, and one chunk left over

template <typename Visit>
void merkleLookups(const std::array<std::uint64_t, 9>& words, Visit&& visit) {
    for (std::size_t i = 0, window = 0; i < kMerkleSegments; ++i) {
        const std::size_t first = i * kChunksPerSegment;
        const std::size_t count = std::min(kChunksPerSegment, kMerkleChunks - first);
        std::size_t j = 0;
        for (; j + kWindowChunks <= count; j += kWindowChunks, ++window) {
            const unsigned b0 = chunkBits(words, first + j);
            unsigned b1 = chunkBits(words, first + j + 1);
            unsigned b2 = chunkBits(words, first + j + 2);
            const bool negate = (b0 & 4) != 0;
            if (negate) {
                b1 ^= 4;
                b2 ^= 4;
            }
            visit(window, MerkleLookup{(i * kWindowsPerSegment + j / kWindowChunks) * kWindowEntries + (b0 & 3) +
                                           (b1 << 2) + (b2 << 5),
                                       negate});
        }
        for (; j < count; ++j) {
            const unsigned b = chunkBits(words, first + j);
            visit(kMerkleWindows, MerkleLookup{j * 4 + (b & 3), (b & 4) != 0});
        }
    }
}

// MerkleCRH before the u-coordinate is extracted.
JubjubPoint merkleCrhPoint(unsigned layerValue, const Hash256& left, const Hash256& right) {
    const MerkleTables& tables = merkleTables();
    const SegmentTable& last = segmentTable(kMerkleSegments);
    JubjubPoint acc;
    merkleLookups(merkleInput(layerValue, left, right), [&](std::size_t window, const MerkleLookup& l) {
        const NielsPoint& entry = window < kMerkleWindows ? tables.windows[l.entry] : last.entries[l.entry];
        acc = acc + (l.negate ? entry.negated() : entry);
    });
    return acc;
}

std::vector<Hash256> merkleCrhsScalar(unsigned layerValue, std::span<const std::pair<Hash256, Hash256>> pairs) {
    std::vector<JubjubPoint> points;
    points.reserve(pairs.size());
    for (const auto& [left, right] : pairs) points.push_back(merkleCrhPoint(layerValue, left, right));
    JubjubPoint::normalize(points);
    std::vector<Hash256> out;
    out.reserve(points.size());
    for (const JubjubPoint& p : points) out.push_back(p.extractU().toBytes());
    return out;
}

#if defined(__x86_64__)

using namespace detail::fr8;
using namespace detail::point8;
using detail::Limbs;
using detail::u64;

// The tables of merkleTables in the lanes' form, one entry of (v + u, v - u, 2d u v) in 15
// limbs per 128 bytes, the windows one after another and the leftover chunk's four entries
// last, for gathers of one entry per lane.
struct alignas(128) LaneEntry {
    u64 limbs[16];
};

const std::vector<LaneEntry>& merkleLaneTable() {
    static const std::vector<LaneEntry> table = [] {
        const MerkleTables& tables = merkleTables();
        const SegmentTable& last = segmentTable(kMerkleSegments);
        std::vector<LaneEntry> out;
        out.reserve(kMerkleWindows * kWindowEntries + 4);
        auto push = [&](const NielsPoint& n) {
            LaneEntry e{};
            const Limbs52 c[3] = {toLanes(n.vPlusU), toLanes(n.vMinusU), toLanes(n.t2d)};
            for (std::size_t k = 0; k < 3; ++k) {
                for (std::size_t l = 0; l < 5; ++l) e.limbs[5 * k + l] = c[k][l];
            }
            out.push_back(e);
        };
        for (std::size_t i = 0, window = 0; i < kMerkleSegments; ++i) {
            const std::size_t windows = std::min(kChunksPerSegment, kMerkleChunks - i * kChunksPerSegment) / kWindowChunks;
            for (std::size_t w = 0; w < windows; ++w, ++window) {
                for (std::size_t e = 0; e < kWindowEntries; ++e) push(tables.windows[(i * kWindowsPerSegment + w) * kWindowEntries + e]);
            }
        }
        const std::size_t leftover = (kMerkleChunks % kChunksPerSegment) - 1;  // the chunk's index in its segment
        for (std::size_t e = 0; e < 4; ++e) push(last.entries[leftover * 4 + e]);
        return out;
    }();
    return table;
}

// The packed inputs of a lane group, word q of every lane in words[q].
struct GroupInput {
    alignas(64) u64 words[9][kLanes];
};

// The entry offset (in limbs) and negation mask of every lane at the window whose nine bits start
// at `bit`. With the first chunk's sign bit (bit 2) dropped, the nine bits are the entry index,
// whose other two sign bits flip with it.
struct Lookup8 {
    __m512i offset, negate;
};

ZENTARA_IFMA_INLINE inline __m512i bitsAt(const GroupInput& in, std::size_t bit) {
    const std::size_t q = bit / 64;
    const unsigned r = static_cast<unsigned>(bit % 64);
    __m512i v = (__m512i)((__v8du)_mm512_load_si512(in.words[q]) >> r);
    if (r != 0 && q + 1 < 9) v = _mm512_or_si512(v, (__m512i)((__v8du)_mm512_load_si512(in.words[q + 1]) << (64 - r)));
    return v;
}

ZENTARA_IFMA_INLINE inline Lookup8 windowLookup(const GroupInput& in, std::size_t bit, std::size_t window) {
    const __m512i v = _mm512_and_si512(bitsAt(in, bit), splat(0x1ff));
    const __m512i negate = _mm512_sub_epi64(_mm512_setzero_si512(), _mm512_and_si512((__m512i)((__v8du)v >> 2), splat(1)));
    __m512i index = _mm512_or_si512(_mm512_and_si512(v, splat(3)), _mm512_and_si512((__m512i)((__v8du)v >> 1), splat(0xfc)));
    index = _mm512_xor_si512(index, _mm512_and_si512(negate, splat(0x90)));
    return {(__m512i)((__v8du)_mm512_add_epi64(index, splat(window * kWindowEntries)) << 4), negate};
}

// The leftover chunk: one of its four entries after the windows', negated by its sign bit.
ZENTARA_IFMA_INLINE inline Lookup8 leftoverLookup(const GroupInput& in) {
    const __m512i b = _mm512_and_si512(bitsAt(in, 3 * (kMerkleChunks - 1)), splat(7));
    const __m512i negate = _mm512_sub_epi64(_mm512_setzero_si512(), (__m512i)((__v8du)b >> 2));
    const __m512i index = _mm512_add_epi64(_mm512_and_si512(b, splat(3)), splat(kMerkleWindows * kWindowEntries));
    return {(__m512i)((__v8du)index << 4), negate};
}

// The sums of eight hashes at once, each lane picking its own entries: X and Z of each lane's
// point (Y and T are not needed for the u-coordinate).
ZENTARA_IFMA void merkleCrh8(const GroupInput& in, const LaneEntry* table, F8& x, F8& z) {
    const long long* base = reinterpret_cast<const long long*>(table);
    const __m512i zero = _mm512_setzero_si512();
    auto gather = [&](const Lookup8& lookup) ZENTARA_IFMA_INLINE {
        AffineNiels8 entry;
        // The masked form: GCC's plain one reads an uninitialised source.
        _Pragma("GCC unroll 5") for (std::size_t l = 0; l < 5; ++l) {
            entry.yPlusX.l[l] = _mm512_mask_i64gather_epi64(zero, 0xff, _mm512_add_epi64(lookup.offset, splat(l)), base, 8);
            entry.yMinusX.l[l] =
                _mm512_mask_i64gather_epi64(zero, 0xff, _mm512_add_epi64(lookup.offset, splat(5 + l)), base, 8);
            entry.t2d.l[l] = _mm512_mask_i64gather_epi64(zero, 0xff, _mm512_add_epi64(lookup.offset, splat(10 + l)), base, 8);
        }
        return negatedWhere(entry, lookup.negate);
    };
    // Window k of segment i starts at bit 3 (63 i + 3 k); the windows are numbered through.
    std::array<std::size_t, kMerkleWindows> bits{};
    for (std::size_t i = 0, window = 0; i < kMerkleSegments; ++i) {
        const std::size_t first = i * kChunksPerSegment;
        const std::size_t windows = std::min(kChunksPerSegment, kMerkleChunks - first) / kWindowChunks;
        for (std::size_t k = 0; k < windows; ++k, ++window) bits[window] = 3 * (first + kWindowChunks * k);
    }
    // The first entry is the sum so far: its (v + u, v - u), both below p, give X = 2u, Y = 2v,
    // Z = 2 and T = 2uv.
    AffineNiels8 entry = gather(windowLookup(in, bits[0], 0));
    const F8 twiceU = sub(entry.yPlusX, entry.yMinusX, constants().p);
    const F8 twiceV = add(entry.yPlusX, entry.yMinusX);
    Point8 acc{twiceU, twiceV, splat(constants().two), mul(mul(twiceU, twiceV), splat(constants().half))};
    // Each window's entries are gathered before the previous sum is taken, so the loads run
    // under the arithmetic.
    entry = gather(windowLookup(in, bits[1], 1));
    for (std::size_t w = 2; w <= kMerkleWindows; ++w) {
        const AffineNiels8 next = gather(w < kMerkleWindows ? windowLookup(in, bits[w], w) : leftoverLookup(in));
        acc = added(acc, entry);
        entry = next;
    }
    acc = added(acc, entry);
    x = acc.x;
    z = acc.z;
}

// u = X / Z for every lane of every group with one inversion: prefix products of the Zs down
// the groups, lane by lane, and one scalar batch inversion of the eight lanes' totals.
ZENTARA_IFMA void extractUs(const std::vector<F8>& xs, const std::vector<F8>& zs, std::vector<Hash256>& out) {
    const std::size_t groups = xs.size();
    std::vector<F8> prefix(groups);
    prefix[0] = zs[0];
    for (std::size_t g = 1; g < groups; ++g) prefix[g] = mul(prefix[g - 1], zs[g]);
    std::array<Limbs, kLanes> totals = store(prefix[groups - 1]);
    std::array<Fr, kLanes> inverses;
    for (std::size_t lane = 0; lane < kLanes; ++lane) inverses[lane] = Fr::fromLimbs(totals[lane]).value();
    batchInvert(std::span<Fr>(inverses));
    for (std::size_t lane = 0; lane < kLanes; ++lane) totals[lane] = inverses[lane].montgomeryLimbs();
    F8 inverse = load(totals);  // of the Zs of groups 0..g
    for (std::size_t g = groups; g-- > 0;) {
        const F8 zInverse = g == 0 ? inverse : mul(inverse, prefix[g - 1]);
        inverse = mul(inverse, zs[g]);
        const std::array<Limbs, kLanes> u = store(mul(xs[g], zInverse));
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            Hash256& bytes = out[g * kLanes + lane];
            for (std::size_t b = 0; b < 32; ++b) bytes[b] = static_cast<std::uint8_t>(u[lane][b / 8] >> (8 * (b % 8)));
        }
    }
}

// Eight lanes cost about as much as one or two hashes one at a time, so a group of two or
// more goes on the lanes, filled up with copies of its first pair.
constexpr std::size_t kLaneGroupMinimum = 2;

std::vector<Hash256> merkleCrhsLanes(unsigned layerValue, std::span<const std::pair<Hash256, Hash256>> pairs) {
    const std::vector<LaneEntry>& table = merkleLaneTable();
    const std::size_t full = pairs.size() / kLanes;
    const std::size_t groups = full + (pairs.size() % kLanes >= kLaneGroupMinimum ? 1 : 0);
    std::vector<F8> xs(groups);
    std::vector<F8> zs(groups);
    GroupInput in;
    for (std::size_t g = 0; g < groups; ++g) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            const std::size_t i = g * kLanes + lane;
            const auto& [left, right] = pairs[i < pairs.size() ? i : g * kLanes];
            const std::array<std::uint64_t, 9> words = merkleInput(layerValue, left, right);
            for (std::size_t q = 0; q < words.size(); ++q) in.words[q][lane] = words[q];
        }
        merkleCrh8(in, table.data(), xs[g], zs[g]);
    }
    std::vector<Hash256> out(groups * kLanes);
    if (groups > 0) extractUs(xs, zs, out);
    out.resize(std::min(out.size(), pairs.size()));
    const auto rest = merkleCrhsScalar(layerValue, pairs.subspan(out.size()));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

#endif

}  // namespace

Hash256 merkleCrh(unsigned layerValue, const Hash256& left, const Hash256& right) {
    return merkleCrhPoint(layerValue, left, right).extractU().toBytes();
}

std::vector<Hash256> merkleCrhs(unsigned layerValue, std::span<const std::pair<Hash256, Hash256>> pairs) {
#if defined(__x86_64__)
    if (detail::fr8::enabled() && pairs.size() >= kLaneGroupMinimum) return merkleCrhsLanes(layerValue, pairs);
#endif
    return merkleCrhsScalar(layerValue, pairs);
}

}  // namespace sapling
