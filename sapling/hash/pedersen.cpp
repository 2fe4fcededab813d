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

Hash256 merkleCrh(unsigned layerValue, const Hash256& left, const Hash256& right) {
    BitSequence s;
    s.pushIntLe(layerValue, 6);
    s.pushBytesLe(left, 255);
    s.pushBytesLe(right, 255);
    return pedersenHash(s).toBytes();
}

}  // namespace sapling
