#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zentara::security {

// The name of the node's plain-text key export: the export prefix and the counter's digits.
std::string makeTempExportName(unsigned long long counter);

enum class DecryptStep : std::int32_t {
    Unlock = 0,
    ExportKeys = 1,
    StopDaemon = 2,
    BackupWallet = 3,
    RestartDaemon = 4,
    ImportKeys = 5,
};

enum class DecryptPhase : std::int32_t { Entry = 0, Running = 1, Succeeded = 2, Failed = 3 };

const char* decryptStepStatusText(DecryptStep step);
const char* decryptStepName(DecryptStep step);
DecryptStep decryptStepFromIndex(int index);
bool isStepDone(DecryptStep current, DecryptStep step);
void wipeSecretString(std::string& text);

// The progress the decrypt dialog shows; UI thread only.
struct DecryptWorkflowState {
    DecryptPhase phase = DecryptPhase::Entry;
    DecryptStep step = DecryptStep::Unlock;
    std::string statusText;
    bool active = false;
    bool importing = false;
    std::int64_t stepStartNs = 0;
    std::int64_t startNs = 0;

    void reset();
    void begin(std::int64_t now);
    // Enters `next` with its own status text.
    void setStep(DecryptStep next, std::int64_t now);
    void returnToEntry(std::string text);
    void fail(std::string text);
    void beginBackgroundImport();
    void endBackgroundImport();
};

// The steps of removing the wallet's encryption (unlock, export the keys, stop the node and
// wait until it is gone, move the encrypted wallet aside, wait for the node to come back with
// a fresh wallet, import the keys), each a call over gateways the application supplies.
class WalletSecurityWorkflowExecutor {
public:
    struct Context {
        std::string dataDir;
        std::string exportName;
        std::string exportPath;
        std::string walletPath;
        std::string backupPath;
    };

    struct StepResult {
        bool ok = false;
        std::string message;
        bool retryable = false;
    };

    struct ExportResult {
        bool ok = false;
        std::string message;
        bool retryable = false;
        Context plan;
    };

    class RpcGateway {
    public:
        virtual ~RpcGateway() = default;
        virtual bool unlockWallet(const std::string& passphrase, int seconds, std::string& error) = 0;
        virtual bool exportWallet(const std::string& fileName, int timeoutSeconds, std::string& error) = 0;
        virtual bool stopDaemon(std::string& error) = 0;
        virtual bool getInfo(std::string& error) = 0;
    };

    class FileGateway {
    public:
        virtual ~FileGateway() = default;
        virtual std::string dataDir() = 0;
        virtual bool renameFile(const Context& plan, std::string& error) = 0;
    };

    class DaemonGateway {
    public:
        virtual ~DaemonGateway() = default;
        virtual bool usesEmbeddedDaemon() = 0;
        virtual void stopEmbeddedDaemon() = 0;
        virtual bool startEmbeddedDaemon() = 0;
        virtual bool isCancelled() = 0;
        virtual bool isShuttingDown() = 0;
        virtual void sleepMs(int milliseconds) = 0;
    };

    class ImportGateway {
    public:
        virtual ~ImportGateway() = default;
        virtual bool importWallet(const std::string& path, int timeoutSeconds, std::string& error) = 0;
        // Whether the node's wallet is still encrypted ("unlocked_until" in its wallet information).
        virtual bool walletEncrypted(bool& encrypted, std::string& error) = 0;
    };

    static StepResult unlockStep(const std::string& passphrase, RpcGateway& rpc, int unlockSeconds);
    static ExportResult exportStep(RpcGateway& rpc, FileGateway& files, unsigned long long counter, int timeoutSeconds);
    static StepResult stopStep(RpcGateway& rpc);
    // After the stop request: probes the node once per `intervalMs` until it stops answering.
    // A node still answering after `attempts` probes fails with "Daemon did not stop"; the
    // wallet file must not be moved from under a running node.
    static StepResult awaitStopStep(DaemonGateway& daemon, RpcGateway& rpc, int attempts, int intervalMs);
    static StepResult backupStep(FileGateway& files, const Context& plan);
    static StepResult restartStep(DaemonGateway& daemon, RpcGateway& rpc, int settleMs, int restartGapMs,
                                  int probeAttempts);
    // Refuses while the node still holds an encrypted wallet: its keys would only go back in.
    static StepResult importStep(ImportGateway& importer, const std::string& exportPath, int timeoutSeconds);
    static void clearPinAfterDecrypt(const std::function<void()>& action);
};

WalletSecurityWorkflowExecutor::Context buildDecryptPlan(const std::string& dataDir, unsigned long long counter);

}  // namespace zentara::security
