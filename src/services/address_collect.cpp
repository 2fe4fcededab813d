// The wallet's shielded and transparent addresses with their balances, and the unspent notes.
#include <chrono>
#include <map>

#include "services/network_refresh_service.h"
#include "util/logger.h"

namespace zentara::services {

namespace {

// The steady clock is immune to changes of the system time. Dividing nanoseconds keeps the
// fraction: 1,500,000 ns give 1.5.
double elapsedMs(std::chrono::steady_clock::time_point since) {
    const auto spent = std::chrono::steady_clock::now() - since;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count()) / 1e6;
}

NetworkRefreshService::UnspentNote readUnspentNote(const json& element) {
    // value() throws the library's type error on an element that is not an object, and on a
    // member of the wrong type, as the fallback below expects.
    NetworkRefreshService::UnspentNote note;
    note.amount = element.value("amount", 0.0);
    note.locked = element.value("locked", false);
    // Reached only for objects, since value() above has thrown for anything else. An integer
    // "rawconfirmations" wins; if it is missing or of another type, "confirmations" is used, and 0
    // without that.
    const auto raw = element.find("rawconfirmations");
    if (raw != element.end() && raw->is_number_integer()) {
        note.confirmations = raw->get<int>();
    } else {
        note.confirmations = element.value("confirmations", 0);
    }
    return note;
}

}  // namespace

// Runs its stages in separate try blocks, so a failing call costs its own part and the later ones
// still run. The address lists have to be read before the unspent outputs, because balances are
// matched to rows that already exist. Only a failure of one of the two list stages clears
// result.ok.
NetworkRefreshService::AddressResult NetworkRefreshService::collectAddresses(
    RefreshRpcGateway& gateway, const std::unordered_map<std::string, bool>& knownShielded) {
    const auto started = std::chrono::steady_clock::now();
    AddressResult result;
    auto& log = util::Logger::instance();

    try {
        const json list = gateway.call("z_listaddresses", json::array());
        if (list.is_array()) {
            for (const auto& element : list) {
                if (!element.is_string()) continue;
                const std::string address = element.get<std::string>();
                // A known address skips the validation call and takes its ownership flag from the
                // map: with 50 addresses of which 48 are known, two calls are made instead of 50.
                if (const auto known = knownShielded.find(address); known != knownShielded.end()) {
                    AddressInfo row = makeShieldedAddressRow(address, json(), true);
                    // Replaces the flag the helper derived from the empty validation object.
                    row.isMine = known->second;
                    result.shielded.push_back(std::move(row));
                    continue;
                }
                json validation;
                bool validated = true;
                // Has its own handler so that one address failing validation does not end the
                // whole list; its row is still added, with validated false.
                try {
                    validation = gateway.call("z_validateaddress", json::array({address}));
                } catch (const std::exception&) {
                    validated = false;
                }
                result.shielded.push_back(makeShieldedAddressRow(address, validation, validated));
            }
        }
    } catch (const std::exception& error) {
        log.log("z_listaddresses error: %s\n", error.what());
        result.ok = false;
        result.shieldedListOk = false;
    }

    try {
        // The minimum of 0 confirmations brings in unconfirmed notes too, which count towards the
        // balance but not the spendable part.
        const json unspent = gateway.call("z_listunspent", json::array({0, 9999999, false}));
        applyUnspentBalances(result.shielded, unspent);
        if (unspent.is_array()) {
            result.unspentNotes.reserve(unspent.size());
            // Throws on a malformed note, which leads to the per-address fallback below even
            // though the balances were already filled in; the fallback then overwrites them with
            // what it can read.
            for (const auto& element : unspent) result.unspentNotes.push_back(readUnspentNote(element));
        }
    } catch (const std::exception& error) {
        log.log("z_listunspent unavailable (%s), falling back to z_getbalance\n", error.what());
        // Costs two calls per address: minimum confirmations 0 for the balance, 1 for the
        // spendable part. The balance comes first because the spendable part can fall back on it.
        // Errors are caught per call, so one address does not stop the others.
        for (auto& row : result.shielded) {
            try {
                const json total = gateway.call("z_getbalance", json::array({row.address, 0}));
                // A null reply keeps the balance the row already has; converting it to a number
                // would throw.
                if (!total.is_null()) row.balance = total.get<double>();
            } catch (const std::exception&) {
            }
            try {
                const json confirmed = gateway.call("z_getbalance", json::array({row.address, 1}));
                row.spendable = confirmed.is_null() ? row.balance : confirmed.get<double>();
            } catch (const std::exception&) {
                row.spendable = row.balance;
            }
        }
    }

    try {
        result.transparent = parseTransparentAddresses(gateway.call("getaddressesbyaccount", json::array({""})));
    } catch (const std::exception& error) {
        log.log("getaddressesbyaccount error: %s\n", error.what());
        result.ok = false;
        result.transparentListOk = false;
        // Leaves the list empty on failure; transparentListOk is what distinguishes that from a
        // wallet without transparent addresses.
        result.transparent.clear();
    }
    try {
        applyUnspentBalances(result.transparent, gateway.call("listunspent", json::array({0})));
    } catch (const std::exception& error) {
        // Only logged: the address list itself is valid, so result.ok stays as it was and the rows
        // keep the balances they were created with.
        log.log("listunspent error: %s\n", error.what());
    }

    result.durationMs = elapsedMs(started);
    return result;
}

// Builds the map that collectAddresses() takes as knownShielded, from address to ownership flag.
// If an address occurs twice, the later row wins.
std::unordered_map<std::string, bool> NetworkRefreshService::collectShieldedAddressSet(const WalletState& state) {
    std::unordered_map<std::string, bool> known;
    for (const auto& row : state.shieldedAddresses) {
        if (!row.address.empty()) known[row.address] = row.isMine;
    }
    return known;
}

std::vector<AddressInfo> NetworkRefreshService::parseTransparentAddresses(const json& reply) {
    std::vector<AddressInfo> rows;
    // A reply that is not an array gives an empty list, and elements that are not strings are
    // passed over; neither is reported as an error.
    if (!reply.is_array()) return rows;
    for (const auto& element : reply) {
        if (element.is_string()) rows.push_back(makeTransparentAddressRow(element.get<std::string>()));
    }
    return rows;
}

AddressInfo NetworkRefreshService::makeShieldedAddressRow(const std::string& address, const json& validation,
                                                          bool validationOk) {
    AddressInfo row;
    row.address = address;
    row.type = "shielded";
    // A validation that failed counts the address as the wallet's own, since the wallet itself
    // listed it. One that succeeded without a readable "ismine" counts as not owned.
    row.isMine = validationOk ? readOptionalBool(validation, "ismine").value_or(false) : true;
    return row;
}

// Sums the outputs per address first, then writes the sums into the rows. An address with 1.5 at 0
// confirmations and 2.0 at 3 gets balance 3.5 and spendable 2.0. A reply that is not an array
// leaves the rows untouched.
void NetworkRefreshService::applyUnspentBalances(std::vector<AddressInfo>& rows, const json& reply) {
    if (!reply.is_array()) return;
    std::map<std::string, double> total;
    std::map<std::string, double> confirmed;
    for (const auto& element : reply) {
        const auto address = readOptionalString(element, "address");
        // The contains() test has to come first: operator[] on a const object must not be given a
        // missing key.
        const json* amount = element.is_object() && element.contains("amount") ? &element["amount"] : nullptr;
        if (!address || !amount || !amount->is_number()) continue;
        total[*address] += amount->get<double>();
        if (const auto confirmations = readOptionalInt(element, "confirmations"); confirmations && *confirmations > 0) {
            confirmed[*address] += amount->get<double>();
        }
    }
    for (auto& row : rows) {
        const auto t = total.find(row.address);
        const auto c = confirmed.find(row.address);
        // Rows without any output are set to 0 rather than skipped, so an earlier balance does not
        // linger.
        row.balance = t != total.end() ? t->second : 0.0;
        row.spendable = c != confirmed.end() ? c->second : 0.0;
    }
}

// Replaces both lists with whatever the result holds, even empty ones, without looking at its ok
// flags. The result is consumed: its lists are empty afterwards.
void NetworkRefreshService::applyAddresses(WalletState& state, AddressResult& result) {
    state.shieldedAddresses = std::move(result.shielded);
    state.transparentAddresses = std::move(result.transparent);
    result.shielded.clear();
    result.transparent.clear();
    // The combined list holds copies, shielded rows first, so it has to be rebuilt whenever either
    // list changes. Reserving the total avoids reallocation during the two inserts.
    state.addresses.clear();
    state.addresses.reserve(state.shieldedAddresses.size() + state.transparentAddresses.size());
    state.addresses.insert(state.addresses.end(), state.shieldedAddresses.begin(), state.shieldedAddresses.end());
    state.addresses.insert(state.addresses.end(), state.transparentAddresses.begin(),
                           state.transparentAddresses.end());
}

}  // namespace zentara::services
