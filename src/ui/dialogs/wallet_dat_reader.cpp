#include "ui/dialogs/wallet_dat_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace zentara::ui {

namespace {

constexpr uint32_t kBtreeMagic = 0x053162;
constexpr uint64_t kMinFileBytes = 512;
constexpr uint64_t kMaxPageVisits = 600000;
constexpr uint64_t kMaxLeafPairs = 4000000;
constexpr uint32_t kPageHeaderBytes = 26;
constexpr uint8_t kInternalPage = 3;
constexpr uint8_t kLeafPage = 5;
constexpr uint8_t kMetaPage = 9;
constexpr uint8_t kKeyDataItem = 1;

uint32_t readLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t readBe32(const unsigned char* p) {
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
int64_t readLe64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return static_cast<int64_t>(v);
}

// One call's view of the file: the bytes, the page geometry, the byte order and the limits
// shared by both phases.
class TreeWalk {
public:
    TreeWalk(const unsigned char* bytes, uint64_t count, uint32_t pageSize, uint64_t pages, bool bigEndian,
             WalletDatKeyScan& out)
        : bytes_(bytes), count_(count), pageSize_(pageSize), pages_(pages), bigEndian_(bigEndian), out_(out),
          marked_(pages, false) {}

    // False when a limit was passed.
    bool collectSubdatabaseRoots(uint64_t root, std::vector<uint64_t>& roots) {
        return walk(root, [&](const unsigned char* key, uint32_t keyLen, const unsigned char* data, uint32_t dataLen,
                              bool dataFits) {
            (void)key;
            if (keyLen == 0 || !dataFits || !data || dataLen != 4) return;
            const uint64_t candidate = subdatabasePage(data);
            if (candidate == 0 || candidate >= pages_) return;
            const uint64_t off = candidate * pageSize_;
            const uint8_t type = bytes_[off + 25];
            if (type == kMetaPage) {
                if (off + 92 > count_) return;
                const uint64_t subRoot = u32(bytes_ + off + 88);
                if (subRoot >= 1 && subRoot < pages_) roots.push_back(subRoot);
            } else if (type == kInternalPage || type == kLeafPage) {
                roots.push_back(candidate);
            }
        });
    }

    bool countWalletRecords(uint64_t root) {
        return walk(root, [&](const unsigned char* key, uint32_t keyLen, const unsigned char* data, uint32_t dataLen,
                              bool dataFits) { countRecord(key, keyLen, dataFits ? data : nullptr, dataLen); });
    }

private:
    uint32_t u32(const unsigned char* p) const { return bigEndian_ ? readBe32(p) : readLe32(p); }
    uint16_t u16(const unsigned char* p) const {
        return bigEndian_ ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
    }
    bool isTreePage(uint64_t page) const {
        if (page == 0 || page >= pages_) return false;
        const uint8_t type = bytes_[page * pageSize_ + 25];
        return type == kMetaPage || type == kInternalPage || type == kLeafPage;
    }
    // The master tree stores a sub-database's page number big-endian; a little-endian file
    // written by some versions keeps its own order, so that is the second reading.
    uint64_t subdatabasePage(const unsigned char* data) const {
        const uint64_t big = readBe32(data);
        if (bigEndian_ || isTreePage(big)) return big;
        return readLe32(data);
    }

    template <class OnPair>
    bool walk(uint64_t root, OnPair onPair) {
        std::fill(marked_.begin(), marked_.end(), false);
        std::vector<uint64_t> stack{root};
        if (root < pages_) marked_[root] = true;
        while (!stack.empty()) {
            const uint64_t page = stack.back();
            stack.pop_back();
            if (page >= pages_) continue;
            if (++visits_ > kMaxPageVisits) return false;
            const uint64_t off = page * pageSize_;
            if (off + kPageHeaderBytes > count_) continue;
            const unsigned char* p = bytes_ + off;
            const uint32_t entries = u16(p + 20);
            if (pageSize_ < 2 * entries + kPageHeaderBytes) continue;
            const uint8_t type = p[25];
            if (type == kInternalPage) {
                for (uint32_t i = 0; i < entries; ++i) {
                    const uint32_t item = u16(p + kPageHeaderBytes + 2 * i);
                    if (uint64_t(item) + 8 > pageSize_) continue;
                    const uint64_t child = u32(p + item + 4);
                    if (child >= 1 && child < pages_ && !marked_[child]) {
                        marked_[child] = true;
                        stack.push_back(child);
                    }
                }
            } else if (type == kLeafPage && entries >= 2) {
                for (uint32_t k = 0; k < entries / 2; ++k) {
                    if (++pairs_ > kMaxLeafPairs) return false;
                    const uint32_t keyItem = u16(p + kPageHeaderBytes + 4 * k);
                    const uint32_t dataItem = u16(p + kPageHeaderBytes + 4 * k + 2);
                    if (uint64_t(keyItem) + 3 > pageSize_ || uint64_t(dataItem) + 3 > pageSize_) continue;
                    if (p[keyItem + 2] != kKeyDataItem) continue;
                    const uint32_t keyLen = u16(p + keyItem);
                    if (keyLen == 0 || uint64_t(keyItem) + 3 + keyLen > pageSize_) continue;
                    const uint32_t dataLen = u16(p + dataItem);
                    const bool dataFits =
                        p[dataItem + 2] == kKeyDataItem && uint64_t(dataItem) + 3 + dataLen <= pageSize_;
                    onPair(p + keyItem + 3, keyLen, p + dataItem + 3, dataLen, dataFits);
                }
            }
        }
        return true;
    }

    void countRecord(const unsigned char* key, uint32_t keyLen, const unsigned char* data, uint32_t dataLen) {
        const uint32_t nameLen = key[0];
        if (nameLen < 2 || nameLen > 20 || keyLen < nameLen + 1) return;
        const std::string_view name(reinterpret_cast<const char*>(key + 1), nameLen);
        if (name == "key" || name == "wkey" || name == "ckey") {
            ++out_.tKeys;
        } else if (name == "zkey" || name == "czkey" || name == "sapzkey" || name == "csapzkey") {
            ++out_.zKeys;
        } else if (name == "name") {
            ++out_.names;
        } else if (name == "tx") {
            ++out_.txs;
        } else if (name == "mkey") {
            out_.encrypted = true;
        } else if (name == "hdseed" || name == "chdseed") {
            out_.hd = true;
        } else if (name == "hdchain") {
            out_.hd = true;
            if (out_.seedKind != 0 || !data || dataLen <= 3) return;
            // Record values are little-endian whatever the page order.
            const uint32_t version = readLe32(data);
            if (version < 1 || version > 100) return;
            if (version <= 2) {
                out_.seedKind = 2;
            } else if (dataLen > 52) {
                out_.seedKind = data[52] != 0 ? 1 : 2;
            }
        } else if (name == "keymeta") {
            if (!data || dataLen <= 11) return;
            const int64_t created = readLe64(data + 4);
            if (created > 0 && (out_.earliestKeyTime == 0 || created < out_.earliestKeyTime)) {
                out_.earliestKeyTime = created;
            }
        }
    }

    const unsigned char* bytes_;
    uint64_t count_;
    uint32_t pageSize_;
    uint64_t pages_;
    bool bigEndian_;
    WalletDatKeyScan& out_;
    std::vector<bool> marked_;
    uint64_t visits_ = 0;
    uint64_t pairs_ = 0;
};

}  // namespace

WalletDatKeyScan parseWalletDatKeyBytes(const unsigned char* bytes, uint64_t count, uint64_t fileSize) {
    WalletDatKeyScan out;
    if (count < kMinFileBytes) return out;
    out.bytesRead = count;
    out.wholeFile = count == fileSize;

    bool bigEndian = false;
    if (readLe32(bytes + 12) == kBtreeMagic) {
        bigEndian = false;
    } else if (readBe32(bytes + 12) == kBtreeMagic) {
        bigEndian = true;
    } else {
        return out;
    }
    const uint32_t pageSize = bigEndian ? readBe32(bytes + 20) : readLe32(bytes + 20);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return out;
    const uint64_t pages = count / pageSize;
    const uint64_t root = bigEndian ? readBe32(bytes + 88) : readLe32(bytes + 88);
    if (root == 0 || root >= pages) return out;
    if (bytes[24] != 0 || (bytes[26] & 1) != 0) return out;

    TreeWalk walk(bytes, count, pageSize, pages, bigEndian, out);
    std::vector<uint64_t> roots;
    if (!walk.collectSubdatabaseRoots(root, roots)) return out;
    if (roots.empty()) roots.push_back(root);
    for (uint64_t tree : roots) {
        if (!walk.countWalletRecords(tree)) return out;
    }
    out.complete = true;
    return out;
}

WalletDatKeyScan parseWalletDatKeys(const std::string& path, uint64_t limit) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff end = in.tellg();
    if (end < static_cast<std::streamoff>(kMinFileBytes)) return {};
    const uint64_t fileSize = static_cast<uint64_t>(end);
    in.seekg(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::min(limit, fileSize)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const uint64_t got = static_cast<uint64_t>(std::max<std::streamsize>(in.gcount(), 0));
    return parseWalletDatKeyBytes(bytes.data(), got, fileSize);
}

WalletDatRecordScan scanWalletDatRecords(const std::string& path, uint64_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return scanWalletDatRecordStream(in, limit);
}

WalletDatRecordScan scanWalletDatRecordStream(std::istream& in, uint64_t limit) {
    WalletDatRecordScan out;
    std::array<unsigned char, 16> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (in.gcount() != static_cast<std::streamsize>(head.size())) return out;
    if (readLe32(head.data() + 12) != kBtreeMagic && readBe32(head.data() + 12) != kBtreeMagic) return out;
    out.berkeleyDb = true;

    struct Pattern {
        std::string_view bytes;
        int cls;  // 0 encrypted, 1 HD, 2 shielded key
    };
    using namespace std::string_view_literals;
    static constexpr std::array<Pattern, 8> kPatterns{{{"\x04mkey"sv, 0},
                                                       {"\x06hdseed"sv, 1},
                                                       {"\x07chdseed"sv, 1},
                                                       {"\x07hdchain"sv, 1},
                                                       {"\x04zkey"sv, 2},
                                                       {"\x05czkey"sv, 2},
                                                       {"\x07sapzkey"sv, 2},
                                                       {"\x08csapzkey"sv, 2}}};
    constexpr std::size_t kCarry = 8;
    constexpr uint64_t kChunk = 1048576;

    in.clear();
    in.seekg(0);
    std::array<bool, 3> found{};
    std::string window;
    std::vector<char> chunk(kChunk);
    while (out.bytesRead < limit) {
        const uint64_t want = std::min(kChunk, limit - out.bytesRead);
        in.read(chunk.data(), static_cast<std::streamsize>(want));
        const uint64_t got = static_cast<uint64_t>(std::max<std::streamsize>(in.gcount(), 0));
        if (got == 0) {
            out.conclusive = true;
            return out;
        }
        out.bytesRead += got;
        window.append(chunk.data(), got);
        for (const Pattern& pattern : kPatterns) {
            if (!found[pattern.cls] && window.find(pattern.bytes) != std::string::npos) found[pattern.cls] = true;
        }
        out.encrypted = found[0];
        out.hd = found[1];
        out.zKeys = found[2];
        if (found[0] && found[1] && found[2]) {
            out.conclusive = true;
            return out;
        }
        if (got < want) {
            out.conclusive = true;
            return out;
        }
        window.erase(0, window.size() > kCarry ? window.size() - kCarry : 0);
    }
    out.conclusive = in.good() && in.peek() == std::char_traits<char>::eof();
    return out;
}

}  // namespace zentara::ui
