/*
 * Pins down the rules that decide how long an unlock lasts, how failed attempts are delayed, which
 * PINs and passphrases are accepted or how they rate, and when the wallet locks itself. Most are
 * plain functions checked against tables of boundary values. DeferredEncryption and
 * AutoLockThrottle keep state between calls, so their tests are sequences in which each call
 * depends on those before. Times are passed in as arguments, so no test has to wait.
 */
#include <gtest/gtest.h>

#include "data/settings.h"
#include "security/unlock_rules.h"

namespace zentara::security {
namespace {

TEST(UnlockRulesTest, UnlockDuration) {
    EXPECT_EQ(unlockDurationSeconds(nullptr), 600);
    Settings settings;
    struct Case {
        int timeout;
        int duration;
    };
    // The unlock lasts twice the timeout but at least 600 seconds: 120 gives 240, raised to 600,
    // while 301 gives 602. Zero or a negative timeout gives a whole day.
    for (const Case c : {Case{120, 600}, Case{900, 1800}, Case{0, 86400}, Case{-5, 86400}, Case{301, 602}}) {
        settings.auto_lock_timeout = c.timeout;
        EXPECT_EQ(unlockDurationSeconds(&settings), c.duration) << c.timeout;
    }
}

TEST(UnlockRulesTest, LockoutDoublesFromTheLimit) {
    // Entry n - 1 belongs to failure n, and -1 means no lockout. From the fifth failure the delay
    // is 2 * 2^(n - 5), so the seventh gives 8; growth stops at 512, reached at failure 13.
    const float expected[] = {-1, -1, -1, -1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 512, 512};
    for (int attempts = 1; attempts <= 15; ++attempts) {
        EXPECT_FLOAT_EQ(lockoutAfterFailure(attempts, 5.0f, 2.0f), expected[attempts - 1]) << attempts;
    }
    EXPECT_FLOAT_EQ(lockoutAfterFailure(5, -1.0f, -1.0f), 2.0f);  // schema values missing
    EXPECT_FLOAT_EQ(lockoutAfterFailure(1, 0.0f, 2.0f), 4.0f);    // limit 0: from the first failure, k = 1
    EXPECT_FLOAT_EQ(lockoutAfterFailure(3, 3.9f, 2.0f), 2.0f);    // 3.9 acts as 3
    EXPECT_FLOAT_EQ(lockoutAfterFailure(9, 5.0f, 0.0f), 0.0f);    // base 0 never locks out
}

TEST(UnlockRulesTest, PinEntryCheck) {
    struct Case {
        const char* pin;
        const char* confirmation;
        bool allowEmpty;
        int code;
        const char* message;
    };
    // The order of checks shows in the codes: "PIN is required" appears only when both fields are
    // empty, and a mismatch is reported before length or digits. There is no upper limit here, so
    // 20 digits pass, unlike in SecureVault::isValidPin, which stops at 8.
    const Case cases[] = {
        {"", "", true, 0, ""},
        {"", "", false, 1, "PIN is required"},
        {"", "1234", false, 2, "PINs do not match"},
        {"12", "12", false, 3, "PIN is too short"},
        {"12a4", "12a4", false, 4, "PIN must contain only digits"},
        {"12345678901234567890", "12345678901234567890", false, 0, ""},
    };
    for (const Case& c : cases) {
        const PinEntryCheck check = validatePinEntry(c.pin, c.confirmation, c.allowEmpty, 4);
        EXPECT_EQ(check.code, c.code) << c.pin;
        EXPECT_EQ(check.ok, c.code == 0) << c.pin;
        EXPECT_EQ(check.message, c.message) << c.pin;
    }
}

TEST(UnlockRulesTest, PassphraseStrengthAtTheBoundaries) {
    struct Case {
        std::string passphrase;
        PassphraseStrength rating;
    };
    // Reaching 8, 12 or 16 characters raises the rating, and so does mixing in a digit: 12 letters
    // are Fair, 11 letters and a digit are Good. Strong is the top, so more length and variety add
    // nothing.
    const Case cases[] = {
        {"", PassphraseStrength::Weak},
        {"abc", PassphraseStrength::Weak},
        {"abcdefgh", PassphraseStrength::Weak},
        {"abcdefg1", PassphraseStrength::Fair},
        {"abcdefghijkl", PassphraseStrength::Fair},
        {"abcdefghijk1", PassphraseStrength::Good},
        {"abcdefghijklmnop", PassphraseStrength::Good},
        {"abcdefghijklmno1", PassphraseStrength::Strong},
        {"aB3$aB3$aB3$aB3$aB3$", PassphraseStrength::Strong},
    };
    for (const Case& c : cases) EXPECT_EQ(ratePassphrase(c.passphrase), c.rating) << c.passphrase;
    EXPECT_STREQ(strengthTextKey(PassphraseStrength::Fair), "wiz_strength_fair");
    EXPECT_FLOAT_EQ(strengthFill(PassphraseStrength::Good), 0.75f);
}

TEST(UnlockRulesTest, DeferredEncryptionThrottlesAndWipes) {
    DeferredEncryption deferred;
    EXPECT_FALSE(deferred.shouldAttempt(0.0, 3.0));
    deferred.set(std::string("passphrase"), std::string("1234"));
    // A true answer also records the time as the last attempt. That is why 2.9 is refused next and
    // 3.0, a full interval after 0.0, is allowed.
    EXPECT_TRUE(deferred.shouldAttempt(0.0, 3.0));
    EXPECT_FALSE(deferred.shouldAttempt(2.9, 3.0));
    EXPECT_TRUE(deferred.shouldAttempt(3.0, 3.0));
    std::string passphrase, pin;
    deferred.copyCredentials(passphrase, pin);
    EXPECT_EQ(passphrase, "passphrase");
    EXPECT_EQ(pin, "1234");
    deferred.clear();
    EXPECT_FALSE(deferred.pending);
    EXPECT_TRUE(deferred.passphrase.empty());
    // Going back to -10 lets newly set credentials be tried at once, even at time 0 with a 3
    // second interval.
    EXPECT_DOUBLE_EQ(deferred.lastAttempt, -10.0);
}

TEST(UnlockRulesTest, AutoLockDecision) {
    // Nanoseconds in one second, the unit of idleNs.
    constexpr std::int64_t s = 1'000'000'000LL;
    AutoLockInput input;
    input.encrypted = true;
    input.hasSettings = true;
    input.timeoutSeconds = 120;
    input.idleNs = 119 * s;
    EXPECT_EQ(decideAutoLock(input), AutoLockDecision::Wait);
    input.idleNs = 120 * s;
    EXPECT_EQ(decideAutoLock(input), AutoLockDecision::Lock);
    // Solo mining turns a due lock into a restart of the idle time, so the wallet stays open while
    // it runs.
    input.soloMining = true;
    EXPECT_EQ(decideAutoLock(input), AutoLockDecision::ResetIdle);
    input.soloMining = false;
    input.timeoutSeconds = 0;
    // A timeout of 0 switches automatic locking off, however long the user has been idle.
    EXPECT_EQ(decideAutoLock(input), AutoLockDecision::Skip);
    input.hasSettings = false;  // 300 s without settings
    input.idleNs = 299 * s;
    EXPECT_EQ(decideAutoLock(input), AutoLockDecision::Wait);
    input.idleNs = 300 * s;
    EXPECT_EQ(decideAutoLock(input), AutoLockDecision::Lock);
    // An already locked wallet is skipped even though the idle time is past the limit.
    input.locked = true;
    EXPECT_EQ(decideAutoLock(input), AutoLockDecision::Skip);
}

TEST(UnlockRulesTest, AutoLockSendsOneAttemptAndRetriesAfterThirtySeconds) {
    constexpr std::int64_t s = 1'000'000'000LL;
    AutoLockThrottle throttle;
    EXPECT_TRUE(throttle.mayAttempt(0));
    throttle.attempted();
    // The first attempt is still open, so no second one may be sent.
    EXPECT_FALSE(throttle.mayAttempt(1 * s));
    throttle.failed(2 * s);
    // The 30 seconds count from the failure at 2 s, not from the attempt, so 31 s is too early and
    // 32 s is just enough.
    EXPECT_FALSE(throttle.mayAttempt(31 * s));
    EXPECT_TRUE(throttle.mayAttempt(32 * s));
    throttle.attempted();
    throttle.succeeded();
    // Success clears the wait at once: one second after the last attempt another is allowed.
    EXPECT_TRUE(throttle.mayAttempt(33 * s));
}

}  // namespace
}  // namespace zentara::security
