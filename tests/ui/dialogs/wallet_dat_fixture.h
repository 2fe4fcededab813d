#pragma once

#include <db_cxx.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zentara::test {

// A node wallet file made at test time with Berkeley DB itself: records keyed as the node keys
// them (a length byte, the type name, then the record's own key bytes).
struct WalletRecord {
    std::string type;
    std::string keyTail;  // makes the key unique
    std::string value;
};

inline std::string walletKey(const WalletRecord& record) {
    return std::string(1, static_cast<char>(record.type.size())) + record.type + record.keyTail;
}

// `subDatabase` empty: the records form the file's only tree; otherwise they go into that
// sub-database and the file's first tree holds only its name. `bigEndian` writes every page
// byte-swapped.
inline void writeWalletDat(const std::string& path, const std::vector<WalletRecord>& records,
                           const std::string& subDatabase, bool bigEndian, uint32_t pageSize = 4096) {
    Db db(nullptr, 0);
    db.set_pagesize(pageSize);
    db.set_lorder(bigEndian ? 4321 : 1234);
    db.open(nullptr, path.c_str(), subDatabase.empty() ? nullptr : subDatabase.c_str(), DB_BTREE, DB_CREATE, 0600);
    for (const WalletRecord& record : records) {
        std::string key = walletKey(record);
        std::string value = record.value;
        Dbt k(key.data(), static_cast<u_int32_t>(key.size()));
        Dbt v(value.data(), static_cast<u_int32_t>(value.size()));
        db.put(nullptr, &k, &v, 0);
    }
    db.close(0);
}

// Little-endian bytes of a number, as the node serialises its values.
inline std::string le32(uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i));
    return out;
}
inline std::string le64(int64_t value) {
    const auto v = static_cast<uint64_t>(value);
    std::string out(8, '\0');
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(v >> (8 * i));
    return out;
}

// A "keymeta" value: version, then the creation time.
inline std::string keyMeta(int64_t created) { return le32(10) + le64(created) + std::string(20, 'm'); }
// An "hdchain" value: version, then 49 bytes of chain data, with byte 52 the seed flag.
inline std::string hdChain(uint32_t version, bool seedFlag, std::size_t length = 60) {
    std::string value = le32(version) + std::string(length - 4, '\0');
    if (length > 52) value[52] = seedFlag ? 1 : 0;
    return value;
}

}  // namespace zentara::test
