/*
 * Turns a command's text arguments into calls on a LightClient and the client's answers into reply
 * text, mostly indented JSON. command_map builds a new table from names to command objects; these
 * hold no data, so whatever lasts between two commands lives in the client and its wallet. An exec
 * checks its arguments before it asks the client to act, then passes the result through a shared
 * helper that builds the reply. Failures come back as bare text or as a JSON object with "error",
 * depending on the command, so a caller has to expect both. Nothing is written to a console; the
 * returned string is the whole answer.
 */
#include <charconv>
#include <optional>
#include <string_view>

#include "lightlib/commands/command.h"
#include "lightlib/commands/help_texts.h"
#include "lightlib/commands/secret_reply.h"
#include "lightlib/lightclient/client.h"
#include "lightlib/lightclient/file_io.h"
#include "lightlib/lightwallet/log.h"
#include "lightlib/lightwallet/report.h"

namespace commands {
namespace {

using lightclient::Json;
using lightclient::LightClient;
using Args = std::vector<std::string>;

// Two spaces of indent, with non-ASCII characters left as UTF-8. The replace handler matters for
// text that came from outside: with the default handler dump throws on invalid UTF-8, here the bad
// bytes become U+FFFD and the reply still goes out.
std::string pretty(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

// Gives an object with the single key "error", so quotes and line feeds in the text are escaped by
// the JSON writer.
std::string error_object(const std::string& text) { return pretty(Json{{"error", text}}); }

// A send's or shield's reply: "txid" for one that left the wallet, "error" for what went wrong or
// left its fate open, and "status" saying which.
std::string send_reply(const lightclient::SendResult& result) {
    Json reply = Json::object();
    // The two tests overlap on purpose: Failed gives only "error", Sent only "txid", and a status
    // that is neither gives both, so the user can look up a transaction whose fate is open.
    if (result.status != lightclient::SendStatus::Failed) reply["txid"] = result.txid;
    if (result.status != lightclient::SendStatus::Sent) reply["error"] = result.error;
    reply["status"] = lightclient::send_status_name(result.status);
    return pretty(reply);
}

// What the saves within a command did to the files that the user must hear of, in its reply.
Json with_save_events(Json reply, LightClient& client) {
    // Null stands for no events, and the key is then left out. The reply has to be an object, or
    // null, which becomes one: indexing any other kind of JSON by a key throws.
    if (auto events = client.take_save_events_json(); !events.is_null()) reply["wallet_files"] = std::move(events);
    return reply;
}

// Reply is deduced from the variant's second alternative, which has to convert to std::string for
// error_object.
template <class Reply>
std::string json_or_error(const std::variant<Json, Reply>& result) {
    if (const auto* json = std::get_if<Json>(&result)) return pretty(*json);
    return error_object(std::get<Reply>(result));
}

// The reply of a command that syncs first: the sync's failure text replaces it, unless nobody
// answered at the server: then the wallet as it stands is all there is to show, and better
// than nothing.
template <class Build>
std::string after_sync(LightClient& client, Build build) {
    auto synced = client.sync(true);
    // server_silent is asked only after a failed sync. build runs after the sync, never before, so
    // the reply shows the wallet as the sync left it.
    if (auto* error = std::get_if<std::string>(&synced); error && !client.server_silent()) return *error;
    return pretty(build());
}

// An unsigned decimal with an optional "+", as the integer reader takes it.
std::variant<std::uint64_t, std::string> parse_u64(std::string_view text) {
    // Only one plus is dropped: "+5" reads as 5, "++5" fails on the second plus, and "+" alone is
    // reported as empty. A minus or a decimal point is an invalid digit.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::string("cannot parse integer from empty string");
    for (char c : text) {
        if (c < '0' || c > '9') return std::string("invalid digit found in string");
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only digits are left by now, so what fails here is overflow: 18446744073709551615 is read,
    // 18446744073709551616 is too large.
    if (ec != std::errc() || end != text.data() + text.size()) return std::string("number too large to fit in target type");
    return value;
}

// Every command takes its help texts from the one table by its name.
template <const char* Name>
class Named : public Command {
public:
    // The look-up runs at each call and the result is copied into a string, so the reply does not
    // depend on the table's own text.
    std::string help() const override { return std::string(help_text(Name).long_help); }
    std::string short_help() const override { return std::string(help_text(Name).short_help); }
};

// A string literal cannot be a template argument, so each name first becomes a constexpr array,
// such as SyncCommandName for SyncCommand, and Named takes that array. The macro only declares
// exec; each command's body is defined further down.
#define COMMAND(Type, name)                                                           \
    inline constexpr char Type##Name[] = name;                                        \
    class Type : public Named<Type##Name> {                                           \
    public:                                                                           \
        std::string exec(const Args& args, LightClient& client) const override;       \
    };

// The name given here selects the help texts, while the one in command_map is what a user types.
// The two are written separately, so a renamed command needs both changed.
COMMAND(SyncCommand, "sync")
COMMAND(SyncStatusCommand, "syncstatus")
COMMAND(EncryptionStatusCommand, "encryptionstatus")
COMMAND(RescanCommand, "rescan")
COMMAND(ClearCommand, "clear")
COMMAND(HelpCommand, "help")
COMMAND(BalanceCommand, "balance")
COMMAND(AddressesCommand, "addresses")
COMMAND(HeightCommand, "height")
COMMAND(ImportCommand, "import")
COMMAND(TImportCommand, "timport")
COMMAND(ExportCommand, "export")
COMMAND(InfoCommand, "info")
COMMAND(SaplingTreeCommand, "saplingtree")
COMMAND(CoinsupplyCommand, "coinsupply")
COMMAND(SendCommand, "send")
COMMAND(ShieldCommand, "shield")
COMMAND(SaveCommand, "save")
COMMAND(QuitCommand, "quit")
COMMAND(ListCommand, "list")
COMMAND(NotesCommand, "notes")
COMMAND(NewCommand, "new")
COMMAND(VosselCommand, "vossel")
COMMAND(SeedCommand, "seed")
COMMAND(EncryptCommand, "encrypt")
COMMAND(DecryptCommand, "decrypt")
COMMAND(UnlockCommand, "unlock")
COMMAND(LockCommand, "lock")

#undef COMMAND

std::string SyncCommand::exec(const Args&, LightClient& client) const {
    auto result = client.sync(true);
    // The failure goes out as the bare text, not as an object with "error".
    if (auto* error = std::get_if<std::string>(&result)) return *error;
    return pretty(std::get<Json>(result));
}

std::string SyncStatusCommand::exec(const Args&, LightClient& client) const {
    const auto status = client.status();
    Json reply;
    if (status.is_syncing) {
        // The flag is the text "true" or "false", not a JSON boolean; a reader of this reply has
        // to compare strings.
        reply["syncing"] = "true";
        reply["synced_blocks"] = status.synced_blocks;
        reply["total_blocks"] = status.total_blocks;
    } else {
        reply["syncing"] = "false";
        // The last sync ended below the tip the server named: how far it got, and that tip.
        if (status.synced_blocks < status.total_blocks) {
            // With 90 blocks synced of 100 the reply adds synced_blocks 90 and server_tip 100;
            // with equal counts it holds "syncing" alone.
            reply["synced_blocks"] = status.synced_blocks;
            reply["server_tip"] = status.total_blocks;
        }
    }
    return pretty(reply);
}

std::string EncryptionStatusCommand::exec(const Args&, LightClient& client) const {
    return pretty(client.encryption_status_json());
}

std::string RescanCommand::exec(const Args& args, LightClient& client) const {
    // Left empty without an argument, which leaves the starting height to the client; 0 would be a
    // height the user asked for.
    std::optional<std::uint64_t> from;
    if (!args.empty()) {
        auto height = parse_u64(args[0]);
        if (std::holds_alternative<std::string>(height)) return "Error: invalid height '" + args[0] + "'";
        from = std::get<std::uint64_t>(height);
    }
    auto result = client.rescan(from);
    if (auto* error = std::get_if<std::string>(&result)) return *error;
    // Only an object can take the extra key, so a reply of another kind is printed as it came.
    auto& reply = std::get<Json>(result);
    // The rescan saved as it ended.
    return pretty(reply.is_object() ? with_save_events(std::move(reply), client) : reply);
}

std::string ClearCommand::exec(const Args& args, LightClient& client) const {
    if (args.empty()) {
        client.clear_state();
    } else {
        // The height is read in full before anything is cleared, so a mistyped one leaves the
        // wallet's state alone.
        auto height = parse_u64(args[0]);
        if (std::holds_alternative<std::string>(height)) return "Error: invalid height '" + args[0] + "'";
        client.clear_state_to(std::get<std::uint64_t>(height));
    }
    return pretty(Json{{"result", "success"}});
}

std::string HelpCommand::exec(const Args& args, LightClient&) const {
    if (args.empty()) return command_listing();
    if (args.size() > 1) return help();
    // A table of its own, gone when exec returns; help() hands back a string by value, so the
    // reply outlives it. The name is matched exactly as typed, in lower case.
    const auto table = command_map();
    const auto found = table.find(args[0]);
    if (found == table.end()) return "Command " + args[0] + " not found";
    return found->second->help();
}

std::string BalanceCommand::exec(const Args&, LightClient& client) const {
    return after_sync(client, [&] { return client.balance_json(); });
}

std::string AddressesCommand::exec(const Args&, LightClient& client) const { return pretty(client.addresses_json()); }

std::string HeightCommand::exec(const Args&, LightClient& client) const {
    return pretty(Json{{"height", client.last_scanned_height()}});
}

std::string ImportCommand::exec(const Args& args, LightClient& client) const {
    if (args.empty() || args.size() > 2) return "Insufficient arguments\n\n" + help();
    auto result = client.import_key(args[0], 0);
    if (auto* error = std::get_if<std::string>(&result)) return "Error: " + *error;
    return pretty(std::get<Json>(result));
}

std::string TImportCommand::exec(const Args& args, LightClient& client) const {
    if (args.empty() || args.size() > 2) return "Insufficient arguments\n\n" + help();
    auto result = client.import_tkey(args[0], 0);
    if (auto* error = std::get_if<std::string>(&result)) return "Error: " + *error;
    return pretty(std::get<Json>(result));
}

std::string ExportCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() > 1) return help();
    std::optional<std::string> address;
    // Without an argument the optional stays empty, which is different from passing an empty
    // address.
    if (!args.empty()) address = args[0];
    auto result = client.export_keys(address);
    // The keys leave only in the reply.
    if (auto* json = std::get_if<Json>(&result)) return dump_secret(*json, 2);
    return error_object(std::get<std::string>(result));
}

std::string InfoCommand::exec(const Args&, LightClient& client) const { return client.info_json(); }

std::string SaplingTreeCommand::exec(const Args&, LightClient& client) const {
    return pretty(client.sapling_tree_json());
}

std::string CoinsupplyCommand::exec(const Args&, LightClient& client) const { return client.coinsupply_json(); }

// Takes two forms: one argument is a JSON array of payments, two or three are address, amount and
// memo. Both end in the one client.send below, so a send of several payments is a single call with
// one fee and one source.
std::string SendCommand::exec(const Args& args, LightClient& client) const {
    if (args.empty() || args.size() > 3) return help();
    std::vector<lightwallet::Payment> payments;
    std::uint64_t fee = lightclient::kDefaultFee;
    std::optional<std::string> from;
    if (args.size() == 1) {
        Json parsed;
        try {
            parsed = Json::parse(args[0]);
        } catch (const Json::parse_error& e) {
            return "Couldn't understand JSON: " + std::string(e.what()) + "\n" + help();
        }
        if (!parsed.is_array()) return "Couldn't parse argument as array\n" + help();
        std::vector<SendTarget> targets;
        // The first bad entry ends the command. The client is called only after the whole array
        // has passed, so no payment goes out ahead of a later mistake.
        for (const auto& element : parsed) {
            auto target = parse_send_entry(element);
            if (auto* error = std::get_if<std::string>(&target)) return "Error: " + *error + "\n" + help();
            targets.push_back(std::get<SendTarget>(std::move(target)));
            // The source is the send's, not a payment's: any entry may name it, and those that do agree.
            if (const auto named = element.find("from"); named != element.end()) {
                if (!named->is_string()) return "Error: 'from' must be an address text\n" + help();
                // Entries without a source are passed over: A, none, A sends from A, while A
                // followed by B is refused. The texts are compared as written.
                if (from && *from != named->get<std::string>()) {
                    return "Error: the payments of one send name different 'from' addresses\n" + help();
                }
                from = named->get<std::string>();
            }
        }
        for (const auto& target : targets) {
            // The first fee that differs from the default is the fee of the whole send; fees are
            // neither added up nor compared. With entries at the default, 5 and 7 the send pays 5.
            if (target.fee != lightclient::kDefaultFee) {
                fee = target.fee;
                break;
            }
        }
        payments = collect_send_targets(targets);
    } else {
        // The amount is a whole number in the smallest unit parse_u64 can take, so "1.5" is
        // refused. In this form the fee stays at the default and no source is named.
        auto amount = parse_u64(args[1]);
        if (auto* error = std::get_if<std::string>(&amount)) return "Couldn't parse amount: " + *error;
        std::optional<std::string> memo;
        if (args.size() == 3) {
            memo = args[2];
            // Tested only when a third argument is there, so a plain send to a non-shielded
            // address is not stopped here.
            if (!lightclient::LightClientConfig::is_shielded_address(args[0], client.config())) {
                return "Can't send a memo to the non-shielded address " + args[0];
            }
        }
        payments.push_back({args[0], std::get<std::uint64_t>(amount), memo});
    }
    return send_reply(client.send(std::move(payments), fee, from));
}

std::string ShieldCommand::exec(const Args& args, LightClient& client) const {
    std::optional<std::string> address;
    if (!args.empty()) address = args[0];
    // Shares send_reply with the send command, so a caller reads both outcomes by the same three
    // keys.
    return send_reply(client.shield(address));
}

std::string SaveCommand::exec(const Args&, LightClient& client) const {
    // A failed save returns before the save events are taken, so this reply does not carry them.
    if (auto error = client.save()) return pretty(Json{{"result", "error"}, {"error", *error}});
    // What this save or an earlier one did to the files that the user must hear of.
    return pretty(with_save_events(Json{{"result", "success"}}, client));
}

std::string QuitCommand::exec(const Args&, LightClient& client) const {
    // An empty reply means the wallet was saved; any text is the reason it was not. Nothing here
    // ends the process, that is left to the caller.
    if (auto error = client.save()) return *error;
    return "";
}

std::string ListCommand::exec(const Args&, LightClient& client) const {
    return after_sync(client, [&] { return client.transactions_json(); });
}

std::string NotesCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() > 1) return short_help();
    if (args.size() == 1 && args[0] != "all") {
        return "Invalid argument \"" + args[0] + "\". Specify 'all' to include unspent notes";
    }
    // Any other single argument was refused above, so one argument can only be "all".
    const bool all = args.size() == 1;
    return after_sync(client, [&] { return client.notes_json(all); });
}

std::string NewCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() != 1) return "No address type specified\n" + help();
    // The argument count is all that is checked here; an unknown address type is left for the
    // client to answer.
    return json_or_error(client.new_address(args[0]));
}

std::string VosselCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() != 1) return "No address type specified\n" + help();
    return json_or_error(client.new_vossel_address(args[0]));
}

std::string SeedCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() > 1) return help();
    // An argument selects seed_json_with and is handed over as it is. Both calls give the same
    // kind of result, and the seed is printed by dump_secret rather than pretty.
    auto result = args.empty() ? client.seed_json() : client.seed_json_with(args[0]);
    if (auto* json = std::get_if<Json>(&result)) return dump_secret(*json, 2);
    return error_object(std::get<std::string>(result));
}

// encrypt, decrypt, unlock and lock: the wallet held exclusively until the reply is built.
template <class Operation>
std::string wallet_change(LightClient& client, Operation operation) {
    // The write guard lives until the function returns, so no other holder can change the wallet
    // between the operation and its reply. The operation works on the wallet it is given; taking
    // the guard again from inside could wait on itself.
    auto wallet = client.wallet().write();
    // A status that holds a value is a failure with its message; an empty one is success.
    const lightwallet::Status status = operation(*wallet);
    if (status) return pretty(Json{{"result", "error"}, {"error", status->message}});
    return pretty(Json{{"result", "success"}});
}

// The wallet is sealed in memory; the copies beside it that its next save does not replace keep
// whatever they held, and the caller learns which may hold the seed in the clear.
std::string EncryptCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() != 1) return help();
    const std::string reply = wallet_change(client, [&](lightwallet::LightWallet& w) { return w.encrypt(args[0]); });
    // wallet_change has let go of its write guard by now, so reading the wallet here does not wait
    // on it. A wallet still not encrypted means the operation failed, and its reply already says
    // why.
    if (!client.wallet().read()->is_encrypted()) return reply;
    const auto copies = client.plain_copies(true);
    if (copies.empty()) return reply;
    Json out = Json::parse(reply);
    // Being encrypted is not proof that this call did it: the wallet may have been so before and
    // the operation refused. Only a successful reply gets the list of copies.
    if (out.value("result", "") != "success") return reply;
    out["plain_copies"] = Json::array();
    for (const auto& path : copies) out["plain_copies"].push_back(path.string());
    return pretty(out);
}

std::string DecryptCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() != 1) return help();
    return wallet_change(client, [&](lightwallet::LightWallet& w) { return w.remove_encryption(args[0]); });
}

std::string UnlockCommand::exec(const Args& args, LightClient& client) const {
    if (args.size() != 1) return help();
    bool resealed = false;
    const std::string reply = wallet_change(client, [&](lightwallet::LightWallet& w) {
        auto status = w.unlock(args[0]);
        // take_resealed is reached only when the unlock succeeded, and inside the operation, while
        // the wallet is still held.
        resealed = !status && w.take_resealed();
        return status;
    });
    if (!resealed) return reply;
    // The wallet was sealed again under a stronger derivation: that reaches the file now, not
    // whenever the next save comes. Twice, since a save keeps the file it replaces as the
    // backup, and the backup must not keep the weak sealing either. A save locks the wallet, so
    // it is unlocked once more.
    for (int pass = 0; pass < 2; ++pass) {
        // A failed save stops the loop but not the command: the wallet is usable, so the failure
        // goes to the log and the unlock below still runs.
        if (auto error = client.save()) {
            lightwallet::log_warn("Could not save the wallet sealed again: " + *error);
            break;
        }
    }
    // This second result replaces the first reply, since it tells the state the wallet is left in.
    // If it fails, the user gets that failure although the first unlock succeeded.
    const std::string unlocked = wallet_change(client, [&](lightwallet::LightWallet& w) { return w.unlock(args[0]); });
    Json out = Json::parse(unlocked);
    if (out.value("result", "") != "success") return unlocked;
    return pretty(with_save_events(std::move(out), client));
}

std::string LockCommand::exec(const Args& args, LightClient& client) const {
    // An argument is refused rather than ignored: someone typing a password here probably expects
    // the wallet to be encrypted with it.
    if (!args.empty()) return "Extra arguments to lock. Did you mean 'encrypt'?\n\n" + help();
    return wallet_change(client, [](lightwallet::LightWallet& w) { return w.lock(); });
}

template <class T>
void add(CommandMap& map, const char* name) {
    // The map owns the command and deletes it through Command's virtual destructor. emplace keeps
    // the first entry of a name, so a second one with the same name would be dropped without a
    // word.
    map.emplace(name, std::make_unique<T>());
}

}  // namespace

// Each call builds all the objects anew. A new command needs its COMMAND line, an exec body, help
// texts under its name and an entry here; without the entry it compiles but is not found by name.
CommandMap command_map() {
    CommandMap map;
    add<SyncCommand>(map, "sync");
    add<SyncStatusCommand>(map, "syncstatus");
    add<EncryptionStatusCommand>(map, "encryptionstatus");
    add<RescanCommand>(map, "rescan");
    add<ClearCommand>(map, "clear");
    add<HelpCommand>(map, "help");
    add<BalanceCommand>(map, "balance");
    add<AddressesCommand>(map, "addresses");
    add<HeightCommand>(map, "height");
    add<ImportCommand>(map, "import");
    add<TImportCommand>(map, "timport");
    add<ExportCommand>(map, "export");
    add<InfoCommand>(map, "info");
    add<SaplingTreeCommand>(map, "saplingtree");
    add<CoinsupplyCommand>(map, "coinsupply");
    add<SendCommand>(map, "send");
    add<ShieldCommand>(map, "shield");
    add<SaveCommand>(map, "save");
    add<QuitCommand>(map, "quit");
    add<ListCommand>(map, "list");
    add<NotesCommand>(map, "notes");
    add<NewCommand>(map, "new");
    add<VosselCommand>(map, "vossel");
    add<SeedCommand>(map, "seed");
    add<EncryptCommand>(map, "encrypt");
    add<DecryptCommand>(map, "decrypt");
    add<UnlockCommand>(map, "unlock");
    add<LockCommand>(map, "lock");
    return map;
}

}  // namespace commands
