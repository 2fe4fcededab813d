#include "sapling/hash/pedersen.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "sapling/hash/group_hash.h"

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

// MerkleCRH before the u-coordinate is extracted.
JubjubPoint merkleCrhPoint(unsigned layerValue, const Hash256& left, const Hash256& right) {
    // I2LEBSP6(l) || left's 255 low bits || right's 255 low bits, packed little-endian.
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

    const MerkleTables& tables = merkleTables();
    JubjubPoint acc;
    for (std::size_t i = 0; i < kMerkleSegments; ++i) {
        const std::size_t first = i * kChunksPerSegment;
        const std::size_t count = std::min(kChunksPerSegment, kMerkleChunks - first);
        std::size_t j = 0;
        for (; j + kWindowChunks <= count; j += kWindowChunks) {
            unsigned b0 = chunkBits(words, first + j);
            unsigned b1 = chunkBits(words, first + j + 1);
            unsigned b2 = chunkBits(words, first + j + 2);
            const bool negate = (b0 & 4) != 0;
            if (negate) {
                b1 ^= 4;
                b2 ^= 4;
            }
            const NielsPoint& entry =
                tables.windows[(i * kWindowsPerSegment + j / kWindowChunks) * kWindowEntries + (b0 & 3) + (b1 << 2) +
                               (b2 << 5)];
            acc = acc + (negate ? entry.negated() : entry);
        }
        for (; j < count; ++j) {
            const unsigned b = chunkBits(words, first + j);
            const NielsPoint& entry = segmentTable(i + 1).entries[j * 4 + (b & 3)];
            acc = acc + ((b & 4) != 0 ? entry.negated() : entry);
        }
    }
    return acc;
}

}  // namespace

Hash256 merkleCrh(unsigned layerValue, const Hash256& left, const Hash256& right) {
    return merkleCrhPoint(layerValue, left, right).extractU().toBytes();
}

std::vector<Hash256> merkleCrhs(unsigned layerValue, std::span<const std::pair<Hash256, Hash256>> pairs) {
    std::vector<JubjubPoint> points;
    points.reserve(pairs.size());
    for (const auto& [left, right] : pairs) points.push_back(merkleCrhPoint(layerValue, left, right));
    JubjubPoint::normalize(points);
    std::vector<Hash256> out;
    out.reserve(points.size());
    for (const JubjubPoint& p : points) out.push_back(p.extractU().toBytes());
    return out;
}

}  // namespace sapling
