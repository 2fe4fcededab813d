#pragma once

// A file mapped read-only into memory: a 48 MB parameter file is hashed and parsed in place,
// never copied.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace sapling::parameters {

class MappedFile {
public:
    // Nothing when the file can't be opened or mapped. An empty file maps to no bytes.
    static std::optional<MappedFile> open(const std::filesystem::path& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace sapling::parameters
