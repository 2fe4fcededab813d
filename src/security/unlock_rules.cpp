/*
 * Rules for unlocking, PIN entry, passphrase rating and idle locking, kept apart from the code
 * that acts on them. The free functions work from their arguments alone and hold no state.
 * DeferredEncryption and AutoLockThrottle do hold state, but take the current time from the
 * caller: set() arms the queued encryption, shouldAttempt() paces it, copyCredentials() hands out
 * the secrets and clear() ends it.
 */
#include "security/unlock_rules.h"

#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "security/secure_vault.h"

namespace zentara::security {

int unlockDurationSeconds(const Settings* settings) {
    if (!settings) return 600;
    if (settings->auto_lock_timeout <= 0) return 86400;
    // A timeout of 900 gives 1800 seconds, one of 120 gives the floor of 600.
    return std::max(600, settings->auto_lock_timeout * 2);
}

float lockoutAfterFailure(int attempts, float limitValue, float baseDelayValue) {
    const int limit = limitValue < 0 ? 5 : static_cast<int>(limitValue);
    const float base = baseDelayValue < 0 ? 2.0f : baseDelayValue;
    if (attempts < limit) return -1.0f;
    // With limit 5 and base 2.0, the 5th failure gives 2, the 7th gives 2 x 2^2 = 8, and from the
    // 13th on it stays at 2 x 2^8 = 512.
    const int k = std::min(attempts - limit, 8);
    return std::ldexp(base, k);
}

PinEntryCheck validatePinEntry(const std::string& pin, const std::string& confirmation, bool allowEmpty,
                               int minimumLength) {
    // Only both fields empty count as no PIN; one empty field falls through to the mismatch.
    if (pin.empty() && confirmation.empty()) {
        if (allowEmpty) return {true, 0, ""};
        return {false, 1, "PIN is required"};
    }
    if (pin != confirmation) return {false, 2, "PINs do not match"};
    if (static_cast<int>(pin.size()) < minimumLength) return {false, 3, "PIN is too short"};
    for (const char c : pin) {
        if (c < '0' || c > '9') return {false, 4, "PIN must contain only digits"};
    }
    return {true, 0, ""};
}

PassphraseStrength ratePassphrase(const std::string& passphrase) {
    bool lower = false, upper = false, digit = false, other = false;
    for (const char c : passphrase) {
        if (c >= 'a' && c <= 'z') {
            lower = true;
        } else if (c >= 'A' && c <= 'Z') {
            upper = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            other = true;
        }
    }
    // Counts character classes, 0 to 4; two are enough to lift the rating one step. Twelve
    // lowercase letters rate Fair, twelve with a digit among them Good. Length is in bytes, so a
    // multi-byte UTF-8 character counts more than once, as "other".
    const int score = int(lower) + int(upper) + int(digit) + int(other);
    const std::size_t length = passphrase.size();
    const bool mixed = score >= 2;
    if (length < 8) return PassphraseStrength::Weak;
    if (length < 12) return mixed ? PassphraseStrength::Fair : PassphraseStrength::Weak;
    if (length < 16) return mixed ? PassphraseStrength::Good : PassphraseStrength::Fair;
    return mixed ? PassphraseStrength::Strong : PassphraseStrength::Good;
}

const char* strengthTextKey(PassphraseStrength strength) {
    switch (strength) {
        case PassphraseStrength::Weak: return "wiz_strength_weak";
        case PassphraseStrength::Fair: return "wiz_strength_fair";
        case PassphraseStrength::Good: return "wiz_strength_good";
        case PassphraseStrength::Strong: return "wiz_strength_strong";
    }
    return "wiz_strength_weak";
}

float strengthFill(PassphraseStrength strength) {
    switch (strength) {
        case PassphraseStrength::Weak: return 0.25f;
        case PassphraseStrength::Fair: return 0.5f;
        case PassphraseStrength::Good: return 0.75f;
        case PassphraseStrength::Strong: return 1.0f;
    }
    return 0.25f;
}

void DeferredEncryption::set(std::string&& newPassphrase, std::string&& newPin) {
    // The old secrets are wiped first, since the move assignment does not promise to zero the
    // bytes it replaces.
    security::secureWipe(passphrase);
    security::secureWipe(pin);
    passphrase = std::move(newPassphrase);
    pin = std::move(newPin);
    // Lies in the past so that a first attempt at time 0 passes any interval of up to 10.
    lastAttempt = -10.0;
    pending = true;
}

void DeferredEncryption::copyCredentials(std::string& passphraseOut, std::string& pinOut) const {
    passphraseOut = passphrase;
    pinOut = pin;
}

bool DeferredEncryption::shouldAttempt(double now, double minimumInterval) {
    if (!pending) return false;
    if (now - lastAttempt < minimumInterval) return false;
    // Recorded only when an attempt is granted, so refused calls do not push the next one back.
    lastAttempt = now;
    return true;
}

void DeferredEncryption::clear() {
    security::secureWipe(passphrase);
    security::secureWipe(pin);
    pending = false;
    lastAttempt = -10.0;
}

bool AutoLockThrottle::mayAttempt(std::int64_t nowNs) const {
    if (in_flight_) return false;
    // 0 stands for no delay. After a failure the next attempt is due 30 seconds later.
    return retry_at_ns_ == 0 || nowNs >= retry_at_ns_;
}

int autoLockTimeoutSeconds(const AutoLockInput& input) { return input.hasSettings ? input.timeoutSeconds : 300; }

// The order matters: a wallet that cannot or need not be locked is skipped first, and solo mining
// resets the idle time even with the auto-lock off. At a timeout of 300, 299 idle seconds wait and
// 300 lock.
AutoLockDecision decideAutoLock(const AutoLockInput& input) {
    if (input.sweepRunning || !input.encrypted || input.locked) return AutoLockDecision::Skip;
    if (input.soloMining) return AutoLockDecision::ResetIdle;
    const int timeout = autoLockTimeoutSeconds(input);
    if (input.hasSettings && timeout <= 0) return AutoLockDecision::Skip;
    const float idleSeconds = static_cast<float>(input.idleNs) / 1e9f;
    if (idleSeconds < static_cast<float>(timeout)) return AutoLockDecision::Wait;
    return AutoLockDecision::Lock;
}

}  // namespace zentara::security
