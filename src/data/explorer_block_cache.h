#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace zentara {

// The blocks the explorer page fetched, kept in explorer_blocks.sqlite with the chain tip
// they belong to. The rows are trusted only while that tip is still on the node's chain.
// Opened on first use; used on the UI thread only; no lock.
class ExplorerBlockCache {
public:
    struct Block {
        int height = 0;
        std::string hash;
        int tx_count = 0;
        int size = 0;
        std::int64_t time = 0;
        double difficulty = 0.0;
    };

    struct TipCheck {
        bool needsCheck = false;  // ask the node for its hash of the block at storedHeight
        int storedHeight = 0;
        std::string storedHash;
    };

    ExplorerBlockCache();
    ExplorerBlockCache(std::string dbPath, std::string legacyJsonPath);
    ~ExplorerBlockCache();
    ExplorerBlockCache(const ExplorerBlockCache&) = delete;
    ExplorerBlockCache& operator=(const ExplorerBlockCache&) = delete;

    static std::string getDefaultPath();
    static std::string getLegacyJsonPath();

    bool ensureOpen();
    void close();

    // Both bounds included, in either order; ascending by height.
    std::map<int, Block> getRange(int fromHeight, int toHeight);
    // Blocks whose height digits or hash contain `query`, highest first.
    std::vector<Block> search(const std::string& query, int limit);
    bool upsertBlock(const Block& block);
    int count();
    void clear();

    std::string getMeta(const std::string& key);
    void setMeta(const std::string& key, const std::string& value);
    int getMetaInt(const std::string& key, int defaultValue);

    void setTip(int height, const std::string& hash);
    TipCheck reconcileTip(int currentHeight, const std::string& currentHash);
    void resetForChain(const TipCheck& check, const std::string& nodeHashAtStoredHeight, int currentHeight,
                       const std::string& currentHash);

private:
    bool exec(const char* sql);
    bool createSchema();
    void migrateLegacyJson();

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string legacy_json_path_;
};

}  // namespace zentara
