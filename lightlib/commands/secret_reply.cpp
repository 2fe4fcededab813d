#include "lightlib/commands/secret_reply.h"

#include <sodium.h>

#include <memory>
#include <new>

namespace commands {
namespace {

using Json = nlohmann::ordered_json;
using Writer = nlohmann::detail::output_adapter_protocol<char>;
using Serializer = nlohmann::detail::serializer<Json>;

class Counter final : public Writer {
public:
    void write_character(char) override { ++size; }
    void write_characters(const char*, std::size_t length) override { size += length; }
    std::size_t size = 0;
};

class Filler final : public Writer {
public:
    explicit Filler(std::string& out) : out_(out) {}
    void write_character(char c) override { out_.push_back(c); }
    void write_characters(const char* s, std::size_t length) override { out_.append(s, length); }

private:
    std::string& out_;
};

// The serializer escapes each string through a buffer of its own: it is built in storage that is
// wiped once it has been destroyed.
void serialize(const Json& value, int indent, std::shared_ptr<Writer> writer) {
    alignas(Serializer) unsigned char storage[sizeof(Serializer)];
    auto* serializer = new (storage) Serializer(std::move(writer), ' ', Json::error_handler_t::replace);
    try {
        serializer->dump(value, indent >= 0, false, indent >= 0 ? static_cast<unsigned>(indent) : 0);
    } catch (...) {
        serializer->~Serializer();
        sodium_memzero(storage, sizeof storage);
        throw;
    }
    serializer->~Serializer();
    sodium_memzero(storage, sizeof storage);
}

}  // namespace

std::string dump_secret(Json& value, int indent) {
    auto counter = std::make_shared<Counter>();
    serialize(value, indent, counter);
    std::string out;
    out.reserve(counter->size);
    serialize(value, indent, std::make_shared<Filler>(out));
    wipe_strings(value);
    return out;
}

void wipe_strings(Json& value) {
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        text.resize(text.capacity());
        sodium_memzero(text.data(), text.size());
        text.clear();
    } else if (value.is_structured()) {
        for (auto& item : value) wipe_strings(item);
    }
}

}  // namespace commands
