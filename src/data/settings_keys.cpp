/*
 * Maps Settings and its nested records to JSON and back through tables of keys, one table per
 * record type. Each table row pairs a name with a read and a write function, and readRecord and
 * writeRecord walk a table without knowing the fields. The nested groups call the same two
 * functions with their own tables, so lite_wallet leads to servers in turn. Readers change a
 * member only when the document gives them reason to, so the caller's record supplies the values
 * of missing keys. Some readers also repair what they took, and one of them marks the settings for
 * saving again.
 */
#include "data/settings_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <type_traits>

#include "data/settings_readers.h"
#include "util/logger.h"
#include "util/service_defaults.h"

namespace zentara::data::settings_detail {

namespace {

// One key of a record's JSON object. `read` fills the record from doc[name] when it holds a value
// the key takes (`defaults` gives the fallbacks); `write` sets out[name], or leaves it out. A key
// without one of them names the reason in `oneWay` (the settings key test holds every table to it).
template <class Record>
struct Key {
    // Kept as a bare pointer, so it has to outlive the table and end in a NUL; the tables pass
    // string literals.
    const char* name;
    void (*read)(const Json& doc, const char* name, Record& record, const Record& defaults);
    void (*write)(Json& out, const char* name, const Record& record);
    // Stays null for a key that goes both ways; listSettingsKeys reports it as an empty text then.
    const char* oneWay = nullptr;
};

// Walks the table in its own order, so a reader sees what the rows before it stored. A row without
// a reader is passed over, and keys in the document that no row names are ignored.
template <class Record>
void readRecord(const Json& doc, std::span<const Key<Record>> keys, Record& record, const Record& defaults) {
    for (const auto& key : keys) {
        if (key.read) key.read(doc, key.name, record, defaults);
    }
}

template <class Record>
Json writeRecord(std::span<const Key<Record>> keys, const Record& record) {
    // Starting from an object rather than a null value makes a record with nothing to write come
    // out as {}; writeAddressMeta then recognises it with empty().
    Json out = Json::object();
    for (const auto& key : keys) {
        if (key.write) key.write(out, key.name, record);
    }
    return out;
}

void logWrongType(const char* key) {
    util::Logger::instance().log("Settings: %s has a value of the wrong type, using its default\n", key);
}

// Floats are widened on the way out, so 0.9f is written as 0.8999999761581421.
Json floatValue(float v) { return Json(static_cast<double>(v)); }

template <class Strings>
Json stringArray(const Strings& strings) {
    // An empty list has to be written as [] and not as null: readStrings ignores anything but an
    // array, so a list the user emptied would come back with whatever the record held before.
    Json out = Json::array();
    for (const auto& s : strings) out.push_back(s);
    return out;
}

template <class Strings>
void readStrings(const Json& doc, const char* key, Strings& strings) {
    const Json* v = findKey(doc, key);
    // A missing key or another type leaves the member alone, while an empty array clears it.
    // Elements that are not texts are dropped one by one and the rest are kept.
    if (!v || !v->is_array()) return;
    strings.clear();
    for (const auto& element : *v) {
        if (!element.is_string()) continue;
        // A set merges repeated texts and sorts them; a vector keeps repeats and the order of the
        // file.
        if constexpr (std::is_same_v<Strings, std::set<std::string>>) {
            strings.insert(element.get<std::string>());
        } else {
            strings.push_back(element.get<std::string>());
        }
    }
}

void readInt64(const Json& doc, const char* key, std::int64_t& member, std::int64_t fallback) {
    const Json* v = findKey(doc, key);
    if (!v) return;
    // The JSON library also answers true to is_number_integer for unsigned values, so the unsigned
    // case must be tested first. 9223372036854775807 is taken as it is, and 9223372036854775808
    // would not fit and becomes the fallback. A fraction such as 1.5 matches neither branch and
    // leaves the member unchanged.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        member = u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                     ? fallback
                     : static_cast<std::int64_t>(u);
    } else if (v->is_number_integer()) {
        member = v->get<std::int64_t>();
    }
}

void readDouble(const Json& doc, const char* key, double& member) {
    // Whole numbers count too, so 1 is read as 1.0.
    if (const Json* v = findKey(doc, key); v && v->is_number()) member = v->get<double>();
}

// A member read and written as the type it has: a text, a switch, a whole number (the default
// when out of range), a float, a double, or a list or set of texts.
template <auto Member, class Record>
void readPlain(const Json& doc, const char* key, Record& r, const Record& d) {
    // The reader is picked at compile time from the member's exact type. The last branch takes
    // what is left as a container of texts, so a plain row for a member of some other type, such
    // as an unsigned integer, does not compile and needs a reader of its own.
    auto& member = r.*Member;
    using T = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<T, std::string>) {
        readJsonString(doc, key, member);
    } else if constexpr (std::is_same_v<T, bool>) {
        readJsonBool(doc, key, member);
    } else if constexpr (std::is_same_v<T, int>) {
        readJsonInt(doc, key, member, d.*Member);
    } else if constexpr (std::is_same_v<T, float>) {
        readJsonFloat(doc, key, member);
    } else if constexpr (std::is_same_v<T, double>) {
        readDouble(doc, key, member);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        readInt64(doc, key, member, d.*Member);
    } else {
        readStrings(doc, key, member);
    }
}

template <auto Member, class Record>
void writePlain(Json& out, const char* key, const Record& r) {
    const auto& member = r.*Member;
    using T = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<T, float>) {
        out[key] = floatValue(member);
    } else if constexpr (std::is_same_v<T, std::vector<std::string>> || std::is_same_v<T, std::set<std::string>>) {
        out[key] = stringArray(member);
    } else {
        // Types without a branch of their own go through the library's conversion, which is how
        // the unsigned colour and seed can use this writer although readPlain has no case for
        // them.
        out[key] = member;
    }
}

template <class Record, auto Member>
constexpr Key<Record> plain(const char* name) {
    return {name, &readPlain<Member, Record>, &writePlain<Member, Record>};
}

// An enumeration stored as its number: anything outside [0, Max] falls back to 0.
template <class Record, auto Member, int Max>
constexpr Key<Record> choice(const char* name) {
    // The range test runs after the read, whether or not the key was there, so a bad number
    // already in the record is repaired too. A value above Max goes to 0 and not to Max: with Max
    // 2, a 3 becomes 0. The lambda captures nothing, which lets it convert to the plain function
    // pointer in Key.
    return {name,
            [](const Json& doc, const char* key, Record& r, const Record&) {
                readJsonInt(doc, key, r.*Member, 0);
                if (r.*Member < 0 || r.*Member > Max) r.*Member = 0;
            },
            &writePlain<Member, Record>};
}

// A float kept within [Lo, Hi] hundredths (clang 14 takes no floating-point template arguments;
// n / 100.0f is the float nearest n hundredths, the same as the literal).
template <class Record, auto Member, int Lo, int Hi>
constexpr Key<Record> clamped(const char* name) {
    // Here a value out of range moves to the nearest limit instead of a default. With Lo 50 and Hi
    // 1500 the limits are 0.5 and 15.0, so 20.0 ends as 15.0 and 0.1 as 0.5. The clamp also runs
    // when the key is missing.
    return {name,
            [](const Json& doc, const char* key, Record& r, const Record&) {
                readJsonFloat(doc, key, r.*Member);
                r.*Member = std::clamp(r.*Member, static_cast<float>(Lo) / 100.0f, static_cast<float>(Hi) / 100.0f);
            },
            &writePlain<Member, Record>};
}

// A key whose reading needs more than its type: the reader is given, the writer is the plain one.
template <class Record, auto Member>
constexpr Key<Record> readBy(const char* name, void (*read)(const Json&, const char*, Record&, const Record&)) {
    return {name, read, &writePlain<Member, Record>};
}

using S = Settings;
using Portfolio = Settings::PortfolioEntry;
using LiteWallet = Settings::LiteWallet;
using LiteServer = Settings::LiteServer;
using AddressMeta = Settings::AddressMeta;

// A colour is an unsigned 32-bit value; anything outside that range is no colour.
void readColor(const Json& element, const char* key, Portfolio& e, const Portfolio&) {
    const Json* v = findKey(element, key);
    if (!v || !v->is_number()) return;
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    // Unsigned values also pass is_number_integer, so testing them first leaves only negative
    // numbers for the next branch.
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        e.color = u > kMax ? 0 : static_cast<std::uint32_t>(u);
    } else if (v->is_number_integer()) {
        e.color = 0;  // negative
    } else {
        const double d = v->get<double>();
        // The upper limit is 4294967296.0, exclusive, since the cast cuts off the fraction:
        // 4294967295.5 still fits as 4294967295. The test has to come before the cast, because
        // converting a double outside the target's range is undefined behaviour.
        e.color = (d >= 0.0 && d < static_cast<double>(kMax) + 1.0) ? static_cast<std::uint32_t>(d) : 0;
    }
}

// A scope of the wrong type is logged and the entry keeps its empty scope; the rest of the entry
// is still read.
void readScope(const Json& element, const char* key, Portfolio& e, const Portfolio&) {
    if (const Json* scope = findKey(element, key)) {
        if (scope->is_string()) {
            e.scope = scope->get<std::string>();
        } else {
            logWrongType("portfolio_entries.scope");
        }
    }
}

// Each row is applied on top of a default entry, so a missing key keeps the initial value declared
// in PortfolioEntry. Colour has its own reader because readPlain cannot take a 32-bit unsigned
// member.
constexpr auto kPortfolioKeys = std::to_array<Key<Portfolio>>({
    plain<Portfolio, &Portfolio::label>("label"),
    plain<Portfolio, &Portfolio::icon>("icon"),
    plain<Portfolio, &Portfolio::manual_currency>("manual_currency"),
    plain<Portfolio, &Portfolio::addresses>("addresses"),
    {"color", &readColor, &writePlain<&Portfolio::color, Portfolio>},
    plain<Portfolio, &Portfolio::manual_price>("manual_price"),
    plain<Portfolio, &Portfolio::outline_opacity>("outline_opacity"),
    plain<Portfolio, &Portfolio::price_basis>("price_basis"),
    plain<Portfolio, &Portfolio::sparkline_interval>("sparkline_interval"),
    plain<Portfolio, &Portfolio::grid_col>("grid_col"),
    plain<Portfolio, &Portfolio::grid_row>("grid_row"),
    plain<Portfolio, &Portfolio::grid_w>("grid_w"),
    plain<Portfolio, &Portfolio::grid_h>("grid_h"),
    plain<Portfolio, &Portfolio::show_znta>("show_znta"),
    plain<Portfolio, &Portfolio::show_value>("show_value"),
    plain<Portfolio, &Portfolio::show_24h>("show_24h"),
    plain<Portfolio, &Portfolio::show_sparkline>("show_sparkline"),
    readBy<Portfolio, &Portfolio::scope>("scope", &readScope),
});

// Only a label the program wrote has a key: the files of the user's own servers stay as they were.
void writeLabelKey(Json& out, const char* key, const LiteServer& server) {
    // A missing key reads back as an empty label_key, so leaving it out loses nothing.
    if (!server.label_key.empty()) out[key] = server.label_key;
}

constexpr auto kLiteServerKeys = std::to_array<Key<LiteServer>>({
    plain<LiteServer, &LiteServer::url>("url"),
    plain<LiteServer, &LiteServer::label>("label"),
    plain<LiteServer, &LiteServer::enabled>("enabled"),
    {"label_key", &readPlain<&LiteServer::label_key, LiteServer>, &writeLabelKey},
});

// Replaces the list only when the key holds an array; otherwise the servers already in the record
// stay. An empty array still ends up with the full built-in list, through the merge at the end.
void readLiteServers(const Json& lw, const char* key, LiteWallet& wallet, const LiteWallet&) {
    const Json* v = findKey(lw, key);
    if (!v || !v->is_array()) return;
    auto& servers = wallet.servers;
    servers.clear();
    for (const auto& element : *v) {
        if (!element.is_object()) continue;
        // The third argument makes a server without an "enabled" key count as enabled.
        LiteServer server{{}, {}, true};
        readRecord<LiteServer>(element, kLiteServerKeys, server, LiteServer{});
        servers.push_back(std::move(server));
    }
    // Built-in servers added by newer versions show up behind the user's own list.
    const std::vector<LiteServer> userList = servers;
    // Built-ins are compared by url alone, so a listed one keeps the user's label and enabled
    // state. With A in the file and A and B built in, the result is the user's A followed by B.
    // The comparison uses the copy taken before the loop, so built-ins are measured against the
    // file's list and not against each other.
    for (auto& builtIn : Settings::defaultLiteServers()) {
        const bool listed =
            std::any_of(userList.begin(), userList.end(), [&](const LiteServer& s) { return s.url == builtIn.url; });
        if (!listed) servers.push_back(std::move(builtIn));
    }
}

void writeLiteServers(Json& out, const char* key, const LiteWallet& wallet) {
    Json servers = Json::array();
    for (const auto& server : wallet.servers) servers.push_back(writeRecord<LiteServer>(kLiteServerKeys, server));
    out[key] = std::move(servers);
}

void readSelectionMode(const Json& g, const char* key, LiteWallet& lw, const LiteWallet&) {
    if (const Json* mode = findKey(g, key)) {
        // Once the key is present, anything but these two texts selects sticky, a value of another
        // type included; a missing key keeps the current mode.
        const bool random = mode->is_string() && (*mode == "random" || *mode == "Random");
        lw.server_selection_mode = random ? 1 : 0;
    }
}

void writeSelectionMode(Json& out, const char* key, const LiteWallet& lw) {
    // Only 1 is written as random; any other number in the member becomes sticky.
    out[key] = lw.server_selection_mode == 1 ? "random" : "sticky";
}

// A negative seed is no seed the program wrote: it starts again from 0.
void readSelectionSeed(const Json& g, const char* key, LiteWallet& lw, const LiteWallet&) {
    if (const Json* seed = findKey(g, key)) {
        // The whole unsigned 64-bit range is accepted, so a seed above the signed maximum survives
        // a save and a load. Testing unsigned first leaves the integer branch to negative numbers,
        // and a fraction changes nothing.
        if (seed->is_number_unsigned()) {
            lw.random_selection_seed = seed->get<std::uint64_t>();
        } else if (seed->is_number_integer()) {
            lw.random_selection_seed = 0;
        }
    }
}

void readRolloutOverride(const Json& g, const char* key, LiteWallet& lw, const LiteWallet&) {
    if (const Json* rollout = findKey(g, key); rollout && rollout->is_string()) {
        const auto text = rollout->get<std::string>();
        // Unknown texts collapse to "auto", so the member holds one of three values after a text
        // was read, and the next save writes that value.
        lw.rollout_override = (text == "force_on" || text == "force_off") ? text : "auto";
    }
}

// Rows fill the LiteWallet in place. The chain name is stored here as read, and readLiteWallet
// judges it afterwards, so calling readRecord with this table alone would let an unknown chain
// through.
constexpr auto kLiteWalletKeys = std::to_array<Key<LiteWallet>>({
    {"server_selection_mode", &readSelectionMode, &writeSelectionMode},
    plain<LiteWallet, &LiteWallet::sticky_server_url>("sticky_server_url"),
    // Checked against the known chains once the whole group is read.
    plain<LiteWallet, &LiteWallet::chain_name>("chain_name"),
    readBy<LiteWallet, &LiteWallet::random_selection_seed>("random_selection_seed", &readSelectionSeed),
    plain<LiteWallet, &LiteWallet::persist_selected_server>("persist_selected_server"),
    {"servers", &readLiteServers, &writeLiteServers},
    readBy<LiteWallet, &LiteWallet::rollout_override>("rollout_override", &readRolloutOverride),
    plain<LiteWallet, &LiteWallet::install_id>("install_id"),
    plain<LiteWallet, &LiteWallet::hidden_servers>("hidden_servers"),
    plain<LiteWallet, &LiteWallet::chain_view_rescanned_wallet>("chain_view_rescanned_wallet"),
});

// An address's record holds only what differs from no record at all.
template <auto Member>
void writeUnlessUnset(Json& out, const char* key, const AddressMeta& m) {
    // The tests mirror the defaults of AddressMeta: an empty text, a negative order and false are
    // what a missing key reads back as. An order of 0 is a real position and is written, while -5
    // is left out and returns as -1.
    const auto& member = m.*Member;
    using T = std::remove_cvref_t<decltype(member)>;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!member.empty()) out[key] = member;
    } else if constexpr (std::is_same_v<T, int>) {
        if (member >= 0) out[key] = member;
    } else {
        if (member) out[key] = true;
    }
}

template <auto Member>
constexpr Key<AddressMeta> unlessUnset(const char* name) {
    return {name, &readPlain<Member, AddressMeta>, &writeUnlessUnset<Member>};
}

// A field added here needs a default that writeUnlessUnset treats as unset; with a bool that
// defaults to true, for example, a stored false would be left out and come back as true.
constexpr auto kAddressMetaKeys = std::to_array<Key<AddressMeta>>({
    unlessUnset<&AddressMeta::label>("label"),
    unlessUnset<&AddressMeta::icon>("icon"),
    unlessUnset<&AddressMeta::order>("order"),
    unlessUnset<&AddressMeta::mining>("mining"),
});

void readBlockedConvs(const Json& doc, const char* key, S& s, const S&) {
    const Json* v = findKey(doc, key);
    if (!v || !v->is_array()) return;
    s.blocked_chat_convs.clear();
    for (const auto& element : *v) {
        const Json* cid = findKey(element, "cid");
        // The cid is what a block is looked up by, so an entry without a text there is dropped. A
        // bad name costs only the name: the conversation stays blocked with an empty one.
        if (!cid || !cid->is_string()) continue;
        Settings::BlockedChatConv conv{cid->get<std::string>(), {}};
        if (const Json* name = findKey(element, "name")) {
            if (name->is_string()) {
                conv.name = name->get<std::string>();
            } else {
                logWrongType("blocked_chat_convs.name");
            }
        }
        s.blocked_chat_convs.push_back(std::move(conv));
    }
}

void writeBlockedConvs(Json& out, const char* key, const S& s) {
    Json blocked = Json::array();
    // The JSON library turns a braced list of pairs that each start with a text into an object, so
    // this gives {"cid": ..., "name": ...}. Both keys are written even when the name is empty.
    for (const auto& b : s.blocked_chat_convs) blocked.push_back(Json{{"cid", b.cid}, {"name", b.name}});
    out[key] = std::move(blocked);
}

void readUiOpacity(const Json& doc, const char* key, S& s, const S& d) {
    const Json* v = findKey(doc, key);
    if (!v) return;
    // A switch stored under this key becomes the end of the scale, true giving 1.0 and false 0.0.
    // Numbers are taken without a range check, and any other type is logged and replaced by the
    // default.
    if (v->is_boolean()) {
        s.ui_opacity = v->get<bool>() ? 1.0f : 0.0f;
    } else if (v->is_number()) {
        s.ui_opacity = doubleToFloat(v->get<double>());
    } else {
        logWrongType(key);
        s.ui_opacity = d.ui_opacity;
    }
}

// Files from before the opacity slider held a plain on/off switch; it counts only where the
// slider's own key is missing.
void readReducedTransparency(const Json& doc, const char* key, S& s, const S&) {
    // Asking the document rather than the record keeps this independent of the order of the two
    // rows. An old switch that is off changes nothing, so ui_opacity keeps the value it has.
    if (findKey(doc, "ui_opacity")) return;
    if (const Json* old = findKey(doc, key)) {
        if (!old->is_boolean()) {
            logWrongType(key);
        } else if (old->get<bool>()) {
            s.ui_opacity = 1.0f;
        }
    }
}

void readBalanceLayout(const Json& doc, const char* key, S& s, const S&) {
    // The position in this list is the number a file may hold, so names must not be reordered: 3
    // means "dashboard". Add new ones at the end and raise the array size.
    static constexpr std::array<const char*, 9> kLayouts = {
        "classic", "donut", "consolidated", "dashboard", "vertical-stack", "shield", "timeline", "two-row", "minimal"};
    const Json* v = findKey(doc, key);
    if (!v) return;
    if (v->is_string()) {
        s.balance_layout = v->get<std::string>();
        return;
    }
    int index = -1;
    // The -1 given as fallback fails the range test, so a number that cannot be used, or an index
    // such as 9, leaves the layout unchanged. A text was accepted above without being compared
    // with the list.
    if (jsonToInt(*v, -1, index) && index >= 0 && index < static_cast<int>(kLayouts.size())) {
        s.balance_layout = kLayouts[static_cast<std::size_t>(index)];
    }
}

void readConsoleZoom(const Json& doc, const char* key, S& s, const S&) {
    readJsonFloat(doc, key, s.console_zoom);
    // Out of range means back to normal size, not the nearest limit: 5.0 becomes 1.0 and not 4.0.
    if (s.console_zoom < 0.25f || s.console_zoom > 4.0f) s.console_zoom = 1.0f;
}

void readAddressMeta(const Json& doc, const char* key, S& s, const S&) {
    const Json* v = findKey(doc, key);
    if (!v || !v->is_object()) return;
    s.address_meta.clear();
    for (const auto& [address, value] : v->items()) {
        AddressMeta meta;
        // A value that is not an object still gives its address a default record. It lasts in
        // memory only, since writeAddressMeta leaves out records with nothing set.
        if (value.is_object()) readRecord<AddressMeta>(value, kAddressMetaKeys, meta, AddressMeta{});
        s.address_meta[address] = std::move(meta);
    }
}

void writeAddressMeta(Json& out, const char* key, const S& s) {
    Json records = Json::object();
    for (const auto& [address, meta] : s.address_meta) {
        Json record = writeRecord<AddressMeta>(kAddressMetaKeys, meta);
        // An address whose label, icon, order and mining flag are all unset gets no entry, so the
        // file does not grow with empty objects.
        if (!record.empty()) records[address] = std::move(record);
    }
    out[key] = std::move(records);
}

void readLiteWallet(const Json& doc, const char* key, S& s, const S& d) {
    const Json* group = findKey(doc, key);
    if (!group || !group->is_object()) return;
    readRecord<LiteWallet>(*group, kLiteWalletKeys, s.lite_wallet, d.lite_wallet);
    const std::string& chain = s.lite_wallet.chain_name;
    // The check waits until the group is read and also covers a name that was in the record
    // before. An unknown one falls back to "main", and needs_resave tells the caller that the
    // settings in memory no longer match the file.
    if (chain != "main" && chain != "test" && chain != "regtest") {
        s.lite_wallet.chain_name = "main";
        s.needs_resave = true;
    }
}

void writeLiteWallet(Json& out, const char* key, const S& s) {
    out[key] = writeRecord<LiteWallet>(kLiteWalletKeys, s.lite_wallet);
}

void readPortfolio(const Json& doc, const char* key, S& s, const S&) {
    const Json* v = findKey(doc, key);
    if (!v || !v->is_array()) return;
    s.portfolio_entries.clear();
    const Portfolio defaults;
    for (const auto& element : *v) {
        if (!element.is_object()) continue;
        Portfolio e;
        readRecord<Portfolio>(element, kPortfolioKeys, e, defaults);
        // The label is tested after the whole entry is read. An entry without one is dropped here
        // and will be missing from the next save.
        if (!e.label.empty()) s.portfolio_entries.push_back(std::move(e));
    }
}

void writePortfolio(Json& out, const char* key, const S& s) {
    Json entries = Json::array();
    for (const auto& e : s.portfolio_entries) entries.push_back(writeRecord<Portfolio>(kPortfolioKeys, e));
    out[key] = std::move(entries);
}

void readPoolUrl(const Json& doc, const char* key, S& s, const S&) {
    readJsonString(doc, key, s.pool_url);
    // Older files held the pool's host alone.
    if (s.pool_url == util::defaults::kPoolHost) s.pool_url = util::defaults::kPoolUrl;
}

void readPoolSelectMode(const Json& doc, const char* key, S& s, const S&) {
    if (const Json* v = findKey(doc, key)) {
        // Both "auto_balance" and the short "auto" are understood, but writePoolSelectMode writes
        // only the longer one. Any other value under the key means manual.
        s.pool_select_mode = (v->is_string() && (*v == "auto_balance" || *v == "auto")) ? 1 : 0;
    }
}

void writePoolSelectMode(Json& out, const char* key, const S& s) {
    out[key] = s.pool_select_mode == 1 ? "auto_balance" : "manual";
}

void readMineIdleDelay(const Json& doc, const char* key, S& s, const S& d) {
    readJsonInt(doc, key, s.mine_idle_delay, d.mine_idle_delay);
    // 30 is a floor applied after the default has been used for numbers out of range: 10 becomes
    // 30, and 120 stays.
    s.mine_idle_delay = std::max(s.mine_idle_delay, 30);
}

// The window's size is kept only as a pair, and only once both are known.
template <auto Member>
void writeWindowSize(Json& out, const char* key, const S& s) {
    // Both rows test both members, so a width of 1200 with a height of 0 writes neither key.
    // Reading has no such rule: each key is taken by itself.
    if (s.window_width > 0 && s.window_height > 0) out[key] = s.*Member;
}

// Read into loaded_settings_version, which tells an older file; always written as this version.
void readSettingsVersion(const Json& doc, const char* key, S& s, const S&) {
    // A file without the key leaves the member as it was, which is empty in a fresh Settings.
    readJsonString(doc, key, s.loaded_settings_version);
}

void writeSettingsVersion(Json& out, const char* key, const S&) { out[key] = Settings::kVersion; }

// A string_view, so that the comparison in readSettingsKeys looks at the text; between two const
// char pointers it would compare addresses. data() can serve as a key name because the literal
// behind it ends in a NUL.
constexpr std::string_view kLiteWalletGroup = "lite_wallet";

// In the order the keys are read, which is the order earlier versions read them in.
constexpr auto kSettingsKeys = std::to_array<Key<S>>({
    plain<S, &S::theme>("theme"),
    plain<S, &S::save_ztxs>("save_ztxs"),
    plain<S, &S::auto_shield>("auto_shield"),
    plain<S, &S::use_tor>("use_tor"),
    plain<S, &S::allow_custom_fees>("allow_custom_fees"),
    plain<S, &S::default_fee>("default_fee"),
    plain<S, &S::fetch_prices>("fetch_prices"),
    plain<S, &S::tx_explorer_url>("tx_explorer_url"),
    plain<S, &S::address_explorer_url>("address_explorer_url"),
    plain<S, &S::language>("language"),
    plain<S, &S::skin_id>("skin_id"),
    plain<S, &S::chat_reply_zaddr>("chat_reply_zaddr"),
    plain<S, &S::muted_chat_cids>("muted_chat_cids"),
    plain<S, &S::hidden_chat_cids>("hidden_chat_cids"),
    {"blocked_chat_convs", &readBlockedConvs, &writeBlockedConvs},
    plain<S, &S::chat_emoji_color>("chat_emoji_color"),
    clamped<S, &S::chat_poll_rate_sec, 50, 1500>("chat_poll_rate_sec"),
    choice<S, &S::chat_bubble_style, 2>("chat_bubble_style"),
    choice<S, &S::chat_bubble_accent, 5>("chat_bubble_accent"),
    choice<S, &S::chat_density, 1>("chat_density"),
    clamped<S, &S::chat_font_scale, 80, 150>("chat_font_scale"),
    choice<S, &S::chat_time_format, 2>("chat_time_format"),
    plain<S, &S::chat_enter_sends>("chat_enter_sends"),
    choice<S, &S::time_format, 1>("time_format"),
    plain<S, &S::acrylic_enabled>("acrylic_enabled"),
    plain<S, &S::acrylic_quality>("acrylic_quality"),
    plain<S, &S::blur_multiplier>("blur_multiplier"),
    plain<S, &S::noise_opacity>("noise_opacity"),
    plain<S, &S::gradient_background>("gradient_background"),
    readBy<S, &S::ui_opacity>("ui_opacity", &readUiOpacity),
    {"reduced_transparency", &readReducedTransparency, nullptr,
     "the on/off switch of files from before the opacity slider, taken into ui_opacity, which is written instead"},
    plain<S, &S::window_opacity>("window_opacity"),
    readBy<S, &S::balance_layout>("balance_layout", &readBalanceLayout),
    choice<S, &S::portfolio_style, 2>("portfolio_style"),
    choice<S, &S::contacts_view_mode, 2>("contacts_view_mode"),
    choice<S, &S::contacts_avatar_shape, 2>("contacts_avatar_shape"),
    clamped<S, &S::contacts_list_scale, 80, 150>("contacts_list_scale"),
    plain<S, &S::animate_avatars>("animate_avatars"),
    plain<S, &S::scanline_enabled>("scanline_enabled"),
    plain<S, &S::console_line_accents>("console_line_accents"),
    plain<S, &S::console_text_color>("console_text_color"),
    readBy<S, &S::console_zoom>("console_zoom", &readConsoleZoom),
    plain<S, &S::console_auto_focus>("console_auto_focus"),
    plain<S, &S::hidden_addresses>("hidden_addresses"),
    plain<S, &S::favorite_addresses>("favorite_addresses"),
    {"address_meta", &readAddressMeta, &writeAddressMeta},
    plain<S, &S::wizard_completed>("wizard_completed"),
    plain<S, &S::seed_backup_reminded>("seed_backup_reminded"),
    plain<S, &S::large_wallet_warned>("large_wallet_warned"),
    plain<S, &S::empty_wallet_warning_acked>("empty_wallet_warning_acked"),
    plain<S, &S::encryption_pending>("encryption_pending"),
    plain<S, &S::daemon_update_prompted_size>("daemon_update_prompted_size"),
    plain<S, &S::active_wallet_file>("active_wallet_file"),
    plain<S, &S::seed_migration_pending>("seed_migration_pending"),
    plain<S, &S::seed_migration_dest>("seed_migration_dest"),
    plain<S, &S::seed_migration_temp_dir>("seed_migration_temp_dir"),
    plain<S, &S::seed_migration_sweep_txid>("seed_migration_sweep_txid"),
    plain<S, &S::seed_migration_sweep_opid>("seed_migration_sweep_opid"),
    plain<S, &S::seed_migration_sweep_submitted>("seed_migration_sweep_submitted"),
    plain<S, &S::auto_lock_timeout>("auto_lock_timeout"),
    plain<S, &S::unlock_duration>("unlock_duration"),
    plain<S, &S::pin_enabled>("pin_enabled"),
    plain<S, &S::keep_daemon_running>("keep_daemon_running"),
    plain<S, &S::stop_external_daemon>("stop_external_daemon"),
    plain<S, &S::max_connections>("max_connections"),
    plain<S, &S::stratum_host_enabled>("stratum_host_enabled"),
    plain<S, &S::stratum_allowip>("stratum_allowip"),
    {kLiteWalletGroup.data(), &readLiteWallet, &writeLiteWallet},
    plain<S, &S::verbose_logging>("verbose_logging"),
    plain<S, &S::debug_categories>("debug_categories"),
    plain<S, &S::theme_effects_enabled>("theme_effects_enabled"),
    plain<S, &S::low_spec_mode>("low_spec_mode"),
    plain<S, &S::reduce_motion>("reduce_motion"),
    plain<S, &S::selected_exchange>("selected_exchange"),
    plain<S, &S::selected_pair>("selected_pair"),
    plain<S, &S::chart_interval>("chart_interval"),
    plain<S, &S::chart_style>("chart_style"),
    plain<S, &S::price_api_url>("price_api_url"),
    plain<S, &S::nonkyc_api_url>("nonkyc_api_url"),
    plain<S, &S::ourbit_api_url>("ourbit_api_url"),
    plain<S, &S::https_ca_bundle>("https_ca_bundle"),
    readBy<S, &S::pool_url>("pool_url", &readPoolUrl),
    plain<S, &S::pool_algo>("pool_algo"),
    plain<S, &S::pool_worker>("pool_worker"),
    plain<S, &S::pool_threads>("pool_threads"),
    plain<S, &S::pool_tls>("pool_tls"),
    plain<S, &S::pool_hugepages>("pool_hugepages"),
    plain<S, &S::pool_mode>("pool_mode"),
    {"pool_select_mode", &readPoolSelectMode, &writePoolSelectMode},
    plain<S, &S::mine_when_idle>("mine_when_idle"),
    plain<S, &S::xmrig_version>("xmrig_version"),
    readBy<S, &S::mine_idle_delay>("mine_idle_delay", &readMineIdleDelay),
    plain<S, &S::idle_thread_scaling>("idle_thread_scaling"),
    plain<S, &S::idle_threads_active>("idle_threads_active"),
    plain<S, &S::idle_threads_idle>("idle_threads_idle"),
    plain<S, &S::idle_gpu_aware>("idle_gpu_aware"),
    plain<S, &S::saved_pool_urls>("saved_pool_urls"),
    plain<S, &S::saved_pool_workers>("saved_pool_workers"),
    {"portfolio_entries", &readPortfolio, &writePortfolio},
    clamped<S, &S::font_scale, 100, 150>("font_scale"),
    {"window_width", &readPlain<&S::window_width, S>, &writeWindowSize<&S::window_width>},
    {"window_height", &readPlain<&S::window_height, S>, &writeWindowSize<&S::window_height>},
    {"settings_version", &readSettingsVersion, &writeSettingsVersion},
});

// Takes the array itself and not a span, so that the record type and the size are deduced from the
// table passed in.
template <class Record, std::size_t N>
void list(std::vector<KeyListing>& out, const char* record, const std::array<Key<Record>, N>& keys) {
    for (const auto& key : keys) {
        out.push_back(
            KeyListing{record, key.name, key.read != nullptr, key.write != nullptr, key.oneWay ? key.oneWay : ""});
    }
}

}  // namespace

// The record type is spelled out because the compiler cannot deduce it through the conversion from
// array to span.
Json writeSettingsKeys(const Settings& s) { return writeRecord<S>(kSettingsKeys, s); }

// Missing keys leave s as it is, so pass a fresh Settings to get defaults for them. With
// readLiteGroup false the whole lite_wallet group is skipped and s.lite_wallet stays untouched,
// chain check included; this one exception is why the loop is not a call to readRecord.
void readSettingsKeys(const Json& doc, Settings& s, bool readLiteGroup) {
    const Settings d;  // defaults for values that cannot be taken
    for (const auto& key : kSettingsKeys) {
        if (!key.read || (!readLiteGroup && key.name == kLiteWalletGroup)) continue;
        key.read(doc, key.name, s, d);
    }
}

std::vector<KeyListing> listSettingsKeys() {
    std::vector<KeyListing> out;
    // The first text says where in the document a table applies, empty for the top level. A new
    // table has to be added here to be listed. Blocked conversations are read without a table, so
    // only their outer key appears.
    list(out, "", kSettingsKeys);
    list(out, "lite_wallet", kLiteWalletKeys);
    list(out, "lite_wallet.servers", kLiteServerKeys);
    list(out, "address_meta", kAddressMetaKeys);
    list(out, "portfolio_entries", kPortfolioKeys);
    return out;
}

}  // namespace zentara::data::settings_detail
