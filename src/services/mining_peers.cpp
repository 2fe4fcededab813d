// The node's mining figures, its peer table and its ban list.
#include "services/network_refresh_service.h"
#include "util/logger.h"

namespace zentara::services {

NetworkRefreshService::MiningInfoResult NetworkRefreshService::collectMiningInfo(RefreshRpcGateway& gateway,
                                                                                 double daemonMemoryMb,
                                                                                 bool wantMiningInfo,
                                                                                 bool wantLocalHashrate) {
    json solps;
    bool solpsReceived = false;
    if (wantLocalHashrate) {
        try {
            solps = gateway.call("getlocalsolps", json());
            solpsReceived = true;
        } catch (const std::exception& error) {
            util::Logger::instance().log("getLocalHashrate error: %s", error.what());
        }
    }
    json mining;
    bool miningReceived = false;
    if (wantMiningInfo) {
        try {
            mining = gateway.call("getmininginfo", json());
            miningReceived = true;
        } catch (const std::exception& error) {
            util::Logger::instance().log("getMiningInfo error: %s", error.what());
        }
    }
    return parseMiningInfo(mining, miningReceived, solps, solpsReceived, daemonMemoryMb);
}

NetworkRefreshService::MiningInfoResult NetworkRefreshService::parseMiningInfo(const json& miningInfo,
                                                                               bool miningInfoReceived,
                                                                               const json& localSolps,
                                                                               bool localSolpsReceived,
                                                                               double daemonMemoryMb) {
    MiningInfoResult result;
    result.daemonMemoryMb = daemonMemoryMb;
    if (localSolpsReceived && localSolps.is_number()) result.localHashrate = localSolps.get<double>();
    if (miningInfoReceived && miningInfo.is_object()) {
        result.ok = true;
        result.generate = readOptionalBool(miningInfo, "generate");
        result.genproclimit = readOptionalInt(miningInfo, "genproclimit");
        result.blocks = readOptionalInt(miningInfo, "blocks");
        result.difficulty = readOptionalDouble(miningInfo, "difficulty");
        result.networkhashps = readOptionalDouble(miningInfo, "networkhashps");
        result.chain = readOptionalString(miningInfo, "chain");
    }
    return result;
}

void NetworkRefreshService::applyMiningInfo(WalletState& state, const MiningInfoResult& result, int64_t now) {
    if (result.localHashrate) {
        state.localHashrate = *result.localHashrate;
        state.hashrateHistory.push_back(*result.localHashrate);
        if (state.hashrateHistory.size() > WalletState::kHashrateHistoryCap) {
            state.hashrateHistory.erase(state.hashrateHistory.begin());
        }
    }
    if (result.ok) {
        if (result.generate) state.generate = *result.generate;
        if (result.genproclimit) state.genProcLimit = *result.genproclimit;
        if (result.blocks) state.miningBlocks = *result.blocks;
        if (result.difficulty) state.difficulty = *result.difficulty;
        if (result.networkhashps) state.networkHashrate = *result.networkhashps;
        if (result.chain) state.miningChain = *result.chain;
        state.miningUpdatedAt = now;
    }
    state.daemonMemoryMb = result.daemonMemoryMb;
}

NetworkRefreshService::PeerResult NetworkRefreshService::collectPeers(RefreshRpcGateway& gateway) {
    json peers;
    json banned;
    try {
        peers = gateway.call("getpeerinfo", json());
    } catch (const std::exception& error) {
        util::Logger::instance().log("getPeerInfo error: %s", error.what());
        peers = json();
    }
    try {
        banned = gateway.call("listbanned", json());
    } catch (const std::exception& error) {
        util::Logger::instance().log("listBanned error: %s", error.what());
        banned = json();
    }
    return parsePeers(peers, banned);
}

NetworkRefreshService::PeerResult NetworkRefreshService::parsePeers(const json& peerInfo, const json& banned) {
    PeerResult result;
    if (peerInfo.is_array()) {
        result.peers.reserve(peerInfo.size());
        for (const auto& element : peerInfo) {
            PeerInfo peer;
            if (auto v = readOptionalInt(element, "id")) peer.id = *v;
            if (auto v = readOptionalString(element, "addr")) peer.addr = *v;
            if (auto v = readOptionalString(element, "subver")) peer.subver = *v;
            if (auto v = readOptionalString(element, "services")) peer.services = *v;
            if (auto v = readOptionalInt(element, "version")) peer.version = *v;
            if (auto v = readOptionalInt64(element, "conntime")) peer.conntime = *v;
            if (auto v = readOptionalInt(element, "banscore")) peer.banscore = *v;
            if (auto v = readOptionalDouble(element, "pingtime")) peer.pingtime = *v;
            if (auto v = readOptionalInt64(element, "bytessent")) peer.bytessent = *v;
            if (auto v = readOptionalInt64(element, "bytesrecv")) peer.bytesrecv = *v;
            if (auto v = readOptionalInt(element, "startingheight")) peer.startingheight = *v;
            if (auto v = readOptionalInt(element, "synced_headers")) peer.synced_headers = *v;
            if (auto v = readOptionalInt(element, "synced_blocks")) peer.synced_blocks = *v;
            if (auto v = readOptionalBool(element, "inbound")) peer.inbound = *v;
            if (auto v = readOptionalString(element, "tls_cipher")) peer.tls_cipher = *v;
            if (auto v = readOptionalBool(element, "tls_verified")) peer.tls_verified = *v;
            result.peers.push_back(std::move(peer));
        }
    }
    if (banned.is_array()) {
        result.banned.reserve(banned.size());
        for (const auto& element : banned) {
            BannedPeer ban;
            if (auto v = readOptionalString(element, "address")) ban.address = *v;
            if (auto v = readOptionalInt64(element, "banned_until")) ban.banned_until = *v;
            result.banned.push_back(std::move(ban));
        }
    }
    return result;
}

void NetworkRefreshService::applyPeers(WalletState& state, PeerResult result, int64_t now) {
    state.peers = std::move(result.peers);
    state.bannedPeers = std::move(result.banned);
    state.peersUpdatedAt = now;
}

}  // namespace zentara::services
