#pragma once

#include <cstdint>
#include <string>

namespace zentara {
class Settings;
}

namespace zentara::security {

// The seconds the node keeps the wallet unlocked: 600 without settings, 86400 with the
// auto-lock off (0 or less), else twice the auto-lock time but at least 600.
int unlockDurationSeconds(const Settings* settings);

// The lockout after a counted failure, with the schema's attempt limit (fraction dropped)
// and base delay (each taken as 5 and 2.0 when negative). Below the limit: nothing (-1 keeps
// the running lockout as it is); from it on: 2^(attempts - limit) x base, the factor at most 256.
float lockoutAfterFailure(int attempts, float limitValue, float baseDelayValue);

// The general PIN-entry check.
struct PinEntryCheck {
    bool ok = false;
    int code = 0;  // 0 acceptable, 1 required, 2 mismatch, 3 too short, 4 not digits
    std::string message;
};
PinEntryCheck validatePinEntry(const std::string& pin, const std::string& confirmation, bool allowEmpty,
                               int minimumLength);

// The passphrase strength meter of the encrypt form.
enum class PassphraseStrength { Weak, Fair, Good, Strong };
PassphraseStrength ratePassphrase(const std::string& passphrase);
const char* strengthTextKey(PassphraseStrength strength);
float strengthFill(PassphraseStrength strength);

// The queued wallet encryption of the first-run wizard; its secrets are wiped on every reset.
struct DeferredEncryption {
    std::string passphrase;
    std::string pin;
    bool pending = false;
    double lastAttempt = -10.0;

    DeferredEncryption() = default;
    ~DeferredEncryption() { clear(); }
    DeferredEncryption(const DeferredEncryption&) = delete;
    DeferredEncryption& operator=(const DeferredEncryption&) = delete;

    void set(std::string&& newPassphrase, std::string&& newPin);
    // Copies of both secrets for one job.
    void copyCredentials(std::string& passphraseOut, std::string& pinOut) const;
    bool shouldAttempt(double now, double minimumInterval);
    void clear();
};

// When the idle auto-lock may send its lock. One attempt per idle spell: after a sent lock it
// waits for the result; after a failure the next attempt comes no sooner than the retry delay.
class AutoLockThrottle {
public:
    static constexpr std::int64_t kRetryDelayNs = 30'000'000'000LL;

    // A lock is due at `nowNs`; true when it may be sent now.
    bool mayAttempt(std::int64_t nowNs) const;
    void attempted() { in_flight_ = true; }
    void succeeded() {
        in_flight_ = false;
        retry_at_ns_ = 0;
    }
    void failed(std::int64_t nowNs) {
        in_flight_ = false;
        retry_at_ns_ = nowNs + kRetryDelayNs;
    }
    bool inFlight() const { return in_flight_; }

private:
    bool in_flight_ = false;
    std::int64_t retry_at_ns_ = 0;
};

// The idle auto-lock's decision of one frame, over plain inputs.
struct AutoLockInput {
    bool sweepRunning = false;
    bool encrypted = false;
    bool locked = false;
    bool soloMining = false;   // the node's own mining keeps the wallet unlocked
    bool hasSettings = false;
    int timeoutSeconds = 0;    // the setting; 300 is used without settings
    std::int64_t idleNs = 0;
};
enum class AutoLockDecision { Skip, ResetIdle, Wait, Lock };
AutoLockDecision decideAutoLock(const AutoLockInput& input);
int autoLockTimeoutSeconds(const AutoLockInput& input);

}  // namespace zentara::security
