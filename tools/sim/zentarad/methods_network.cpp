// Peer and ban-list methods.
#include <arpa/inet.h>

#include "node_state.h"

namespace zentarad {

namespace {

// In seconds, so 86400. setban uses it when the ban time is left out, zero or negative.
constexpr long long kDefaultBanTime = 24 * 60 * 60;

std::string hostOf(const std::string& addr) {
    if (!addr.empty() && addr[0] == '[') return addr.substr(1, addr.find(']') - 1);
    const auto colon = addr.rfind(':');
    return colon == std::string::npos ? addr : addr.substr(0, colon);
}

// "1.2.3.4", "1.2.3.4/24", "::1", "2001:db8::/32" -> the canonical "ip/bits"; empty when invalid.
std::string normaliseSubnet(const std::string& text) {
    std::string ip = text;
    // Minus one means no mask was given, which keeps that case apart from an explicit "/0".
    int bits = -1;
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
        ip = text.substr(0, slash);
        const std::string mask = text.substr(slash + 1);
        // Limiting the mask to three digits keeps std::stoi from throwing on empty, signed or huge
        // input. The real upper bound depends on the address family and is checked below.
        if (mask.empty() || mask.size() > 3 || mask.find_first_not_of("0123456789") != std::string::npos) return "";
        bits = std::stoi(mask);
    }
    unsigned char buffer[16];
    if (inet_pton(AF_INET, ip.c_str(), buffer) == 1) {
        if (bits > 32) return "";
        return ip + "/" + std::to_string(bits < 0 ? 32 : bits);
    }
    if (inet_pton(AF_INET6, ip.c_str(), buffer) == 1) {
        if (bits > 128) return "";
        return ip + "/" + std::to_string(bits < 0 ? 128 : bits);
    }
    return "";
}

// Many figures are made up from the peer's id so that peers differ but stay repeatable. Id 2
// reports 22000 bytes sent and 410000 received, and its ping is 0.07 unless the peer has a
// pingTime of zero or more. The last send and receive times follow the clock, so a peer never
// looks idle.
json getpeerinfo(NodeState& node, const json&) {
    json out = json::array();
    for (const auto& peer : node.peers) {
        out.push_back({
            {"id", peer.id},
            {"addr", peer.addr},
            {"addrlocal", "127.0.0.1:21770"},
            {"services", "0000000000000005"},
            {"lastsend", node.now() - 3},
            {"lastrecv", node.now() - 2},
            {"bytessent", 20000 + 1000 * peer.id},
            {"bytesrecv", 400000 + 5000 * peer.id},
            {"conntime", peer.connTime},
            {"timeoffset", 0},
            {"pingtime", peer.pingTime >= 0 ? peer.pingTime : 0.05 + 0.01 * peer.id},
            {"version", 170100},
            {"subver", "/MagicBean:5.4.2/"},
            {"inbound", peer.inbound},
            {"startingheight", peer.startingHeight},
            {"banscore", peer.banScore},
            {"tls_cipher", peer.tlsCipher},
            {"tls_verified", peer.tlsVerified},
            {"synced_headers", node.tip()},
            {"synced_blocks", node.tip()},
        });
    }
    return out;
}

// The address shown is the map key, in the "ip/bits" form that setban stores. It can be passed
// straight back to setban to remove the ban.
json listbanned(NodeState& node, const json&) {
    json out = json::array();
    for (const auto& [subnet, ban] : node.bans) {
        out.push_back({{"address", subnet}, {"banned_until", ban.until}, {"ban_created", ban.created},
                       {"ban_reason", ban.reason}});
    }
    return out;
}

json setban(NodeState& node, const json& params) {
    const std::string subnetText = paramString(params, 0, "subnet");
    const std::string command = paramString(params, 1, "command");
    if (command != "add" && command != "remove") {
        throw RpcFailure(code::kMisc, "setban \"subnet\" \"add|remove\" (bantime) (absolute)");
    }
    const std::string subnet = normaliseSubnet(subnetText);
    if (subnet.empty()) throw RpcFailure(code::kClientInvalidIpOrSubnet, "Error: Invalid IP/Subnet");
    if (command == "remove") {
        if (node.bans.erase(subnet) == 0) throw RpcFailure(code::kClientInvalidIpOrSubnet, "Error: Unban failed");
        node.log.line("Unbanned " + subnet);
        return nullptr;
    }
    // A second ban on the same subnet is refused rather than extended. To change its end time,
    // remove it first.
    if (node.bans.count(subnet)) throw RpcFailure(code::kClientNodeAlreadyAdded, "Error: IP/Subnet already banned");
    long long banTime = paramInt(params, 2, "bantime", 0);
    const bool absolute = paramBool(params, 3, "absolute", false);
    if (banTime <= 0) banTime = kDefaultBanTime;
    Ban ban;
    ban.created = node.now();
    // A relative time counts from now: at time 1000 a bantime of 600 ends at 1600. With absolute
    // set, the number given is itself the end time.
    ban.until = absolute ? banTime : node.now() + banTime;
    ban.reason = "manually added";
    node.bans[subnet] = ban;
    // Peers are matched on the address text with the port removed, so two connections from one
    // host on different ports are both dropped.
    const std::string host = subnet.substr(0, subnet.find('/'));
    std::erase_if(node.peers, [&](const Peer& peer) { return hostOf(peer.addr) == host; });
    node.log.line("Banned " + subnet);
    return nullptr;
}

// Peers that setban disconnected are not put back; only the bans are removed.
json clearbanned(NodeState& node, const json&) {
    node.bans.clear();
    node.log.line("Cleared ban list");
    return nullptr;
}

}  // namespace

void registerNetworkMethods(MethodTable& table) {
    table["getpeerinfo"] = getpeerinfo;
    // Counts the same list that setban erases from, so the number falls as soon as a ban drops a
    // peer.
    table["getconnectioncount"] = [](NodeState& node, const json&) -> json { return node.peers.size(); };
    table["listbanned"] = listbanned;
    table["setban"] = setban;
    table["clearbanned"] = clearbanned;
}

}  // namespace zentarad
