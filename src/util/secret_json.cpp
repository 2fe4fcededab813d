#include "util/secret_json.h"

#include <charconv>
#include <utility>

namespace zentara::util {

namespace {

constexpr int kMaxDepth = 128;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readHex4(std::string_view s, std::size_t at, std::uint32_t& out) {
    if (at + 4 > s.size()) return false;
    out = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int d = hexDigit(s[at + i]);
        if (d < 0) return false;
        out = (out << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

// Calls `emit` with each byte of the string between the quotes of `body`, unescaped; false on
// an escape that JSON does not allow.
template <class Emit>
bool unescape(std::string_view body, Emit&& emit) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\\') {
            emit(c);
            continue;
        }
        if (++i >= body.size()) return false;
        switch (body[i]) {
            case '"': emit('"'); break;
            case '\\': emit('\\'); break;
            case '/': emit('/'); break;
            case 'b': emit('\b'); break;
            case 'f': emit('\f'); break;
            case 'n': emit('\n'); break;
            case 'r': emit('\r'); break;
            case 't': emit('\t'); break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!readHex4(body, i + 1, cp)) return false;
                i += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (i + 2 >= body.size() || body[i + 1] != '\\' || body[i + 2] != 'u' ||
                        !readHex4(body, i + 3, low) || low < 0xDC00 || low > 0xDFFF) {
                        return false;
                    }
                    i += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return false;
                }
                if (cp < 0x80) {
                    emit(static_cast<char>(cp));
                } else if (cp < 0x800) {
                    emit(static_cast<char>(0xC0 | (cp >> 6)));
                    emit(static_cast<char>(0x80 | (cp & 0x3F)));
                } else if (cp < 0x10000) {
                    emit(static_cast<char>(0xE0 | (cp >> 12)));
                    emit(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                    emit(static_cast<char>(0x80 | (cp & 0x3F)));
                } else {
                    emit(static_cast<char>(0xF0 | (cp >> 18)));
                    emit(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
                    emit(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                    emit(static_cast<char>(0x80 | (cp & 0x3F)));
                }
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool document(SecretJson::Node& root) {
        // A byte-order mark is allowed at the start, as the general reader allows it.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
        blanks();
        if (!value(root, 0)) return false;
        blanks();
        return at_ == s_.size();
    }

private:
    void blanks() {
        while (at_ < s_.size() && isBlank(s_[at_])) ++at_;
    }

    bool literal(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // The length of the well-formed UTF-8 sequence at `at_` (RFC 3629), 0 when there is none.
    std::size_t utf8Length() const {
        const auto byte = [&](std::size_t i) { return at_ + i < s_.size() ? static_cast<unsigned char>(s_[at_ + i]) : 0; };
        const unsigned char c = byte(0);
        const auto tail = [&](std::size_t i, unsigned char low, unsigned char high) {
            return byte(i) >= low && byte(i) <= high;
        };
        if (c >= 0xC2 && c <= 0xDF) return tail(1, 0x80, 0xBF) ? 2 : 0;
        if (c == 0xE0) return tail(1, 0xA0, 0xBF) && tail(2, 0x80, 0xBF) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return tail(1, 0x80, 0xBF) && tail(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xED) return tail(1, 0x80, 0x9F) && tail(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xF0) return tail(1, 0x90, 0xBF) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3) return tail(1, 0x80, 0xBF) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4 : 0;
        if (c == 0xF4) return tail(1, 0x80, 0x8F) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    // The closing quote of the string whose opening quote is at `at_`.
    bool stringEnd() {
        const std::size_t open = at_++;
        while (at_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                ++at_;
                int ignored = 0;
                return unescape(s_.substr(open + 1, at_ - open - 2), [&](char) { ++ignored; });
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t n = utf8Length();
                if (n == 0) return false;
                at_ += n;
                continue;
            }
            at_ += c == '\\' ? 2 : 1;
        }
        return false;
    }

    bool digits() {
        const std::size_t first = at_;
        while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
        return at_ > first;
    }

    bool number() {
        if (at_ < s_.size() && s_[at_] == '-') ++at_;
        if (at_ < s_.size() && s_[at_] == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (!digits()) return false;
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        return true;
    }

    bool value(SecretJson::Node& node, int depth) {
        if (depth > kMaxDepth || at_ >= s_.size()) return false;
        node.begin = at_;
        bool ok = false;
        switch (s_[at_]) {
            case '{':
                node.kind = SecretJson::Kind::Object;
                ok = container(node, depth, '}', true);
                break;
            case '[':
                node.kind = SecretJson::Kind::Array;
                ok = container(node, depth, ']', false);
                break;
            case '"':
                node.kind = SecretJson::Kind::String;
                ok = stringEnd();
                break;
            case 't':
                node.kind = SecretJson::Kind::Bool;
                ok = literal("true");
                break;
            case 'f':
                node.kind = SecretJson::Kind::Bool;
                ok = literal("false");
                break;
            case 'n':
                node.kind = SecretJson::Kind::Null;
                ok = literal("null");
                break;
            default:
                node.kind = SecretJson::Kind::Number;
                ok = number();
                break;
        }
        node.end = at_;
        return ok;
    }

    bool container(SecretJson::Node& node, int depth, char close, bool members) {
        ++at_;
        blanks();
        if (at_ < s_.size() && s_[at_] == close) {
            ++at_;
            return true;
        }
        while (true) {
            SecretJson::Node item;
            if (members) {
                if (at_ >= s_.size() || s_[at_] != '"') return false;
                item.nameBegin = at_ + 1;
                if (!stringEnd()) return false;
                item.nameEnd = at_ - 1;
                blanks();
                if (at_ >= s_.size() || s_[at_] != ':') return false;
                ++at_;
                blanks();
            }
            if (!value(item, depth + 1)) return false;
            node.items.push_back(std::move(item));
            blanks();
            if (at_ >= s_.size()) return false;
            if (s_[at_] == close) {
                ++at_;
                return true;
            }
            if (s_[at_] != ',') return false;
            ++at_;
            blanks();
        }
    }

    std::string_view s_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<SecretJson> SecretJson::read(std::string_view text) {
    SecretJson json;
    json.text_ = text;
    if (!Reader(text).document(json.root_)) return std::nullopt;
    return json;
}

const SecretJson::Node* SecretJson::member(const Node& object, std::string_view name) const {
    if (object.kind != Kind::Object) return nullptr;
    for (const Node& item : object.items) {
        const std::string_view body = text_.substr(item.nameBegin, item.nameEnd - item.nameBegin);
        std::size_t at = 0;
        bool same = true;
        unescape(body, [&](char c) {
            same = same && at < name.size() && name[at] == c;
            ++at;
        });
        if (same && at == name.size()) return &item;
    }
    return nullptr;
}

std::string SecretJson::string(const Node& node) const {
    std::string out;
    if (node.kind != Kind::String) return out;
    const std::string_view body = text_.substr(node.begin + 1, node.end - node.begin - 2);
    // Unescaping never lengthens a text.
    out.reserve(body.size());
    unescape(body, [&](char c) { out.push_back(c); });
    return out;
}

bool SecretJson::stringEquals(const Node& node, std::string_view text) const {
    if (node.kind != Kind::String) return false;
    const std::string_view body = text_.substr(node.begin + 1, node.end - node.begin - 2);
    std::size_t at = 0;
    bool same = true;
    unescape(body, [&](char c) {
        same = same && at < text.size() && text[at] == c;
        ++at;
    });
    return same && at == text.size();
}

std::optional<std::uint64_t> SecretJson::unsignedValue(const Node& node) const {
    if (node.kind != Kind::Number) return std::nullopt;
    const std::string_view digits = raw(node);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace zentara::util
