#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/wallet_state.h"

namespace zentara::rpc {
class RPCClient;
}

namespace zentara::services {

using json = nlohmann::json;

// Keeps the node refreshes orderly: the refresh timers, and one job slot per kind of refresh
// (at most one request in flight, back-pressure on the worker's queue, and a generation token
// that drops results of requests made before a reconnect). The slots and timers are touched on
// the UI thread only; the collectors and parsers are static and run on an RPC worker.
class NetworkRefreshService {
public:
    enum Job : int {
        CoreData = 0,
        Addresses = 1,
        Transactions = 2,
        Mining = 3,
        Peers = 4,
        Price = 5,
        EncryptionState = 6,
        Connection = 7,
    };

    // The timers, numbered as the timer operations take them.
    struct RefreshTimer {
        enum Value : int {
            Core = 0,
            Transactions = 1,
            Addresses = 2,
            Peers = 3,
            Price = 4,
            Mining = 5,
            RecentTransactions = 6,
            OperationStatus = 7,
        };
    };

    static constexpr int kJobCount = 8;
    static constexpr int kTimerCount = 8;

    struct EnqueueResult {
        Job job = CoreData;
        uint64_t generation = 0;
        bool accepted = false;
    };

    struct JobStats {
        uint64_t submitted = 0;
        uint64_t completed = 0;
        uint64_t skippedInFlight = 0;
        uint64_t skippedBackpressure = 0;
        uint64_t staleDropped = 0;
        uint64_t lastQueueDepth = 0;
    };

    struct RefreshIntervals {
        float core = 5;
        float transactions = 10;
        float addresses = 15;
        float peers = 10;
    };

    // ---- job slots -------------------------------------------------------------------------

    EnqueueResult beginJob(Job job, uint64_t queueDepth, uint64_t maxQueueDepth);
    bool tryBeginJob(Job job);
    bool beginJobFlag(Job job, uint64_t queueDepth, uint64_t maxQueueDepth);
    bool completeJob(const EnqueueResult& ticket);
    void completeJobNoResult(const EnqueueResult& ticket);
    bool isInFlight(Job job) const;
    void clearInFlight(Job job);
    std::atomic<bool>& inFlightFlag(Job job);
    void invalidateAll();
    JobStats jobStats(Job job) const;
    static int jobIndex(Job job);

    // The refresh pattern: begin on the UI thread, run `jobFunction` on the worker, and run the
    // main-thread callback it returns only when the ticket is still current. A job function
    // that throws still releases the slot (its callback is simply empty).
    template <typename Worker, typename JobFunction>
    EnqueueResult enqueue(Job job, Worker& worker, JobFunction jobFunction, uint64_t maxQueueDepth) {
        EnqueueResult ticket = beginJob(job, worker.pendingTasks(), maxQueueDepth);
        if (!ticket.accepted) return ticket;
        worker.post([this, ticket, jobFunction = std::move(jobFunction)]() mutable -> std::function<void()> {
            std::function<void()> apply;
            try {
                apply = jobFunction();
            } catch (...) {
                apply = nullptr;
            }
            return [this, ticket, apply = std::move(apply)] {
                if (completeJob(ticket) && apply) apply();
            };
        });
        return ticket;
    }

    // ---- timers ----------------------------------------------------------------------------

    static RefreshIntervals intervalsForPage(int page);
    void setIntervals(const RefreshIntervals& intervals);
    void tickTimers(float frameSeconds);
    bool isTimerDue(int timer) const;
    bool consumeTimer(int timer);
    void resetTimer(int timer);
    void makeTimerDue(int timer);
    void makeIntervalTimersDue();
    void makeCoreTimersDue();
    void resetRecentTxTimer();
    float timerElapsed(int timer) const;
    float timerInterval(int timer) const;
    void setTimerElapsed(int timer, float seconds);
    float& timerElapsedRef(int timer);

    // ---- gateway and readers ---------------------------------------------------------------

    // The collectors' only way to the node. `call` throws what the RPC client throws.
    class RefreshRpcGateway {
    public:
        virtual ~RefreshRpcGateway() = default;
        virtual json call(const std::string& method, const json& params) = 0;
    };

    // Tolerant field readers: a missing member, a member of another type, a value the target
    // type cannot hold, or anything but an object gives no value. They never throw.
    static std::optional<int> readOptionalInt(const json& value, const char* key);
    static std::optional<int64_t> readOptionalInt64(const json& value, const char* key);
    static std::optional<double> readOptionalDouble(const json& value, const char* key);
    static std::optional<bool> readOptionalBool(const json& value, const char* key);
    static std::optional<std::string> readOptionalString(const json& value, const char* key);
    // A decimal string, as the node sends amounts; a JSON number gives no value.
    static std::optional<double> readOptionalAmount(const json& value, const char* key);

    // ---- status collectors -----------------------------------------------------------------

    struct InfoSnapshot {
        bool valid = false;
        std::optional<int> version;
        std::optional<int> protocolversion;
        std::optional<int> p2pport;
        std::optional<int> longestchain;
        std::optional<int> notarized;
        std::optional<int> blocks;
    };

    struct InfoResult {
        bool callOk = false;
        InfoSnapshot info;
        std::string error;
    };

    struct EncryptionStatus {
        bool valid = false;
        bool encrypted = false;
        int64_t unlockedUntil = 0;
    };

    struct ConnectInfo {
        InfoSnapshot info;
        EncryptionStatus encryption;
    };

    struct CoreDataResult {
        bool balancesOk = false;
        std::optional<double> privateBalance;
        std::optional<double> transparentBalance;
        std::optional<double> totalBalance;
        std::optional<double> confirmedPrivate;
        std::optional<double> confirmedTransparent;
        std::optional<double> confirmedTotal;
        bool chainOk = false;
        std::optional<int> blocks;
        std::optional<int> headers;
        std::optional<std::string> bestblockhash;
        std::optional<double> verificationprogress;
        std::optional<int> longestchain;
        std::optional<int> notarized;
        double balanceQueryMs = 0;
    };

    struct OperationStatusResult {
        std::vector<std::string> finished;
        std::vector<std::string> missing;
        std::vector<std::string> txids;
        std::unordered_map<std::string, std::string> txidByOperation;
        std::vector<std::string> errors;
        std::unordered_map<std::string, std::string> errorByOperation;
        bool anySucceeded = false;
    };

    static InfoSnapshot parseInfo(const json& answer);
    static InfoResult collectInfo(RefreshRpcGateway& gateway);
    static EncryptionStatus parseEncryptionState(const json& answer);
    static ConnectInfo collectConnectInfo(RefreshRpcGateway& gateway, const std::optional<InfoSnapshot>& knownInfo);
    static CoreDataResult parseCoreData(const json& balance, const json& confirmedBalance, bool balancesAsked,
                                        const json& chain, bool chainAsked);
    static CoreDataResult collectCoreData(RefreshRpcGateway& gateway, bool includeBalances);
    static OperationStatusResult parseOperationStatus(const json& answer, const std::vector<std::string>& askedIds);

    // ---- applying status results (UI thread) -----------------------------------------------

    static void applySyncInfo(WalletState& state, const InfoSnapshot& info);
    static void applyEncryptionState(WalletState& state, const EncryptionStatus& status);
    static void applyConnectInfo(WalletState& state, const ConnectInfo& info);
    static void applyCoreData(WalletState& state, const CoreDataResult& result, int64_t now);
    static bool shouldRefreshTransactions(int lastTxHeight, int chainHeight, bool refreshRequested);
    static AddressInfo makeTransparentAddressRow(const std::string& address);

    // ---- addresses -------------------------------------------------------------------------

    struct UnspentNote {
        double amount = 0;
        bool locked = false;
        int confirmations = 0;
    };

    struct AddressResult {
        std::vector<AddressInfo> shielded;
        std::vector<AddressInfo> transparent;
        bool ok = true;
        bool shieldedListOk = true;     // z_listaddresses answered
        bool transparentListOk = true;  // getaddressesbyaccount answered
        double durationMs = 0;
        std::vector<UnspentNote> unspentNotes;
    };

    static AddressResult collectAddresses(RefreshRpcGateway& gateway,
                                          const std::unordered_map<std::string, bool>& knownShielded);
    static std::unordered_map<std::string, bool> collectShieldedAddressSet(const WalletState& state);
    static std::vector<AddressInfo> parseTransparentAddresses(const json& reply);
    static AddressInfo makeShieldedAddressRow(const std::string& address, const json& validation, bool validationOk);
    static void applyUnspentBalances(std::vector<AddressInfo>& rows, const json& reply);
    static void applyAddresses(WalletState& state, AddressResult& result);

    // ---- rescan progress -------------------------------------------------------------------

    struct RescanProgress {
        bool rescanning = false;
        bool rescanComplete = false;
        float rescanPercent = 0.0f;
        std::string statusLine;
        bool buildingWitnesses = false;
        int blocksRemaining = -1;
        int totalBlocks = -1;
        bool witnessCacheBuilding = false;
        std::vector<std::string> witnessTxids;
        int maxWitnessTxCount = -1;
    };

    static RescanProgress parseRescanProgress(const std::string& output);

    // ---- mining and peers ------------------------------------------------------------------

    struct MiningInfoResult {
        std::optional<double> localHashrate;
        bool ok = false;
        std::optional<bool> generate;
        std::optional<int> genproclimit;
        std::optional<int> blocks;
        std::optional<double> difficulty;
        std::optional<double> networkhashps;
        std::optional<std::string> chain;
        double daemonMemoryMb = 0;
    };

    struct PeerResult {
        std::vector<PeerInfo> peers;
        std::vector<BannedPeer> banned;
    };

    static MiningInfoResult collectMiningInfo(RefreshRpcGateway& gateway, double daemonMemoryMb, bool wantMiningInfo,
                                              bool wantLocalHashrate);
    static MiningInfoResult parseMiningInfo(const json& miningInfo, bool miningInfoReceived, const json& localSolps,
                                            bool localSolpsReceived, double daemonMemoryMb);
    static void applyMiningInfo(WalletState& state, const MiningInfoResult& result, int64_t now);
    static PeerResult collectPeers(RefreshRpcGateway& gateway);
    static PeerResult parsePeers(const json& peerInfo, const json& banned);
    static void applyPeers(WalletState& state, PeerResult result, int64_t now);

    // ---- price and market chart ------------------------------------------------------------

    struct HttpReply {
        bool ok = false;
        int status = 0;
        std::string body;
        std::string error;
    };

    struct PriceResult {
        std::optional<MarketInfo> market;
        std::string error;
        int answeredStatus = 0;  // of the service's answer to a failed fetch; 0 without one
    };

    static PriceResult buildPriceResult(const HttpReply& reply, std::time_t wallClock);
    static std::optional<MarketInfo> parsePriceResponse(const std::string& body, std::time_t wallClock);
    static std::vector<ChartPoint> parseMarketChart(const std::string& body);
    static double readNumber(const json& value, const char* key);
    static void beginPriceFetch(WalletState& state);
    static void applyPrice(WalletState& state, const MarketInfo& market, int64_t steadyNowNs);
    static void applyPriceError(WalletState& state, const std::string& error, int answeredStatus);

private:
    // Timers first, then the slots, as the application's constructor fills them.
    std::array<float, 4> interval_{5.0f, 10.0f, 15.0f, 10.0f};
    std::array<float, kTimerCount> elapsed_{};

    std::array<std::atomic<bool>, kJobCount> inFlight_{};
    std::array<std::atomic<uint64_t>, kJobCount> generation_{};
    std::array<std::atomic<uint64_t>, kJobCount> submitted_{};
    std::array<std::atomic<uint64_t>, kJobCount> completed_{};
    std::array<std::atomic<uint64_t>, kJobCount> skippedInFlight_{};
    std::array<std::atomic<uint64_t>, kJobCount> skippedBackpressure_{};
    std::array<std::atomic<uint64_t>, kJobCount> staleDropped_{};
    std::array<uint64_t, kJobCount> lastQueueDepth_{};
};

// The refresh gateway over an RPC client: every call carries the job's source label in the
// console's trace of node calls. Lives on the worker thread for one job.
class ClientRefreshGateway : public NetworkRefreshService::RefreshRpcGateway {
public:
    ClientRefreshGateway(rpc::RPCClient& client, std::string label) : client_(client), label_(std::move(label)) {}
    json call(const std::string& method, const json& params) override;

private:
    rpc::RPCClient& client_;
    std::string label_;
};

}  // namespace zentara::services
