/*
 * Checks the gate that decides whether the lite wallet may run on this install, from the kill
 * switch and the local override down to the manifest's version, block and rollout rules.
 * manifestFrom() sends JSON text through a real file and the parser, and evaluateWith() hands the
 * result to the evaluator with the other inputs, so a single rule can be tried without touching
 * the environment or the settings. The tests that set the kill switch variable also unset it,
 * because it belongs to the whole process and would leak into later tests.
 */
#include "wallet/lite_availability.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "data/settings.h"
#include "support/log_capture.h"
#include "support/planted_names.h"
#include "support/test_env.h"

namespace zentara::wallet {
namespace {

namespace fs = std::filesystem;
using D = LiteAvailabilityDecision;

LiteRolloutManifest manifestFrom(const std::string& text) {
    const auto path = test::makeTempDir("manifest") / "lite_rollout.json";
    test::writeFile(path, text);
    return parseLiteRolloutManifest(path.string());
}

// The default bucket 0 lies inside every rollout share above zero, so the staged rollout does not
// hide the rule a test is after.
LiteAvailability evaluateWith(const LiteRolloutManifest& manifest, std::int32_t bucket = 0,
                              LiteLocalOverride localOverride = LiteLocalOverride::Auto, bool killSwitch = false) {
    LiteAvailabilityInputs inputs;
    inputs.manifest = manifest;
    inputs.installBucket = bucket;
    inputs.localOverride = localOverride;
    inputs.killSwitch = killSwitch;
    return evaluateLiteAvailability(inputs);
}

TEST(LiteAvailabilityGate, KillSwitchValues) {
    struct Case {
        const char* value;  // nullptr: unset
        bool on;
    };
    // Only an unset or empty variable, "0" and lower-case "false" leave the switch off. The match
    // is case-sensitive, so "FALSE" turns it on like any other text.
    for (const Case c : {Case{"1", true}, Case{"yes", true}, Case{"FALSE", true}, Case{"", false}, Case{"0", false},
                         Case{"false", false}, Case{nullptr, false}}) {
        if (c.value) {
            setenv("ZENTARA_LITE_KILL_SWITCH", c.value, 1);
        } else {
            unsetenv("ZENTARA_LITE_KILL_SWITCH");
        }
        EXPECT_EQ(liteKillSwitchFromEnvironment(), c.on) << (c.value ? c.value : "(unset)");
    }
    unsetenv("ZENTARA_LITE_KILL_SWITCH");
    // ForceOn gets past a manifest that disables the wallet, but not past the kill switch.
    const auto off = evaluateWith({}, 0, LiteLocalOverride::ForceOn, true);
    EXPECT_FALSE(off.allowed);
    EXPECT_EQ(off.decision, D::DisabledByKillSwitchEnv);
}

TEST(LiteAvailabilityGate, KillSwitchIsLoggedAndTheInstallIdIsMadeOnce) {
    setenv("ZENTARA_LITE_KILL_SWITCH", "FALSE", 1);
    test::LogCapture log;
    Settings settings;
    settings.path = (test::makeTempDir("gate") / "settings.json").string();
    const LiteAvailability verdict = evaluateLiteAvailabilityGate(settings);
    // Unset before the checks, so that a failing ASSERT below cannot leave it set, and so that the
    // second evaluation runs without the switch.
    unsetenv("ZENTARA_LITE_KILL_SWITCH");
    EXPECT_FALSE(verdict.allowed);
    EXPECT_TRUE(log.has("[lite-rollout] lite wallet gated OFF: DisabledByKillSwitchEnv — The lite wallet is "
                        "disabled by an emergency kill-switch on this machine."));
    // The id is created even though the verdict was "off".
    const std::string id = settings.lite_wallet.install_id;
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;

    Settings reloaded;
    // Nothing in the test saves the settings, so a successful load shows that the gate itself
    // wrote the new id to disk.
    ASSERT_TRUE(reloaded.loadFrom(settings.path));
    EXPECT_EQ(reloaded.lite_wallet.install_id, id);
    evaluateLiteAvailabilityGate(reloaded);
    EXPECT_EQ(reloaded.lite_wallet.install_id, id) << "a stored id is never replaced";
}

TEST(LiteAvailabilityGate, OverridesAndManifestRules) {
    EXPECT_EQ(parseLiteLocalOverride("force_on"), LiteLocalOverride::ForceOn);
    EXPECT_EQ(parseLiteLocalOverride("force_off"), LiteLocalOverride::ForceOff);
    // Text that is not an exact lower-case match falls back to Auto, so here the wrong case does
    // not switch the wallet off.
    EXPECT_EQ(parseLiteLocalOverride("FORCE_OFF"), LiteLocalOverride::Auto);

    const auto globalOff = manifestFrom(R"({"global_enabled": false})");
    // ForceOn skips the manifest's global switch. The next check uses the same manifest under Auto
    // and is refused.
    EXPECT_TRUE(evaluateWith(globalOff, 0, LiteLocalOverride::ForceOn).allowed);
    EXPECT_EQ(evaluateWith(globalOff).decision, D::DisabledByManifest);
    EXPECT_EQ(evaluateWith({}, 0, LiteLocalOverride::ForceOff).message,
              "The lite wallet is turned off in this app's settings.");

    // These cases hold for a program version of 1.1.1 and must move with it. A minimum of 1.2 is
    // above it and a maximum of 1.1.0 below it, while the third case shows that both bounds are
    // inclusive and that "-rc" does not count.
    EXPECT_EQ(evaluateWith(manifestFrom(R"({"min_version": "1.2"})")).decision, D::DisabledUnsupportedVersion);
    EXPECT_EQ(evaluateWith(manifestFrom(R"({"max_version": "1.1.0"})")).decision, D::DisabledUnsupportedVersion);
    EXPECT_TRUE(evaluateWith(manifestFrom(R"({"min_version": "1.1.1", "max_version": "1.1.1-rc"})")).allowed);

    // "1.0" alone would not block 1.1.1; the second entry does. A message in the manifest replaces
    // the built-in text, which the last check expects when none is given.
    const auto blocked = evaluateWith(manifestFrom(R"({"blocked_versions": ["1.0", "1.1.1"], "message": "Update!"})"));
    EXPECT_EQ(blocked.decision, D::DisabledBlockedVersion);
    EXPECT_EQ(blocked.message, "Update!");
    EXPECT_EQ(evaluateWith(manifestFrom(R"({"blocked_versions": ["1.1.1"]})")).message,
              "This app version has a known issue and the lite wallet is disabled; please update.");
}

TEST(LiteAvailabilityGate, RolloutShareIsClampedAndTruncated) {
    struct Case {
        const char* manifest;
        std::int32_t permille;
    };
    // Values are clamped to 0..1000 and fractions are cut, not rounded, so 99.9 gives 99. A
    // boolean counts as a number, and text after the closing brace does not spoil the parse.
    for (const Case c : {Case{R"({"rollout_permille": 1500})", 1000}, Case{R"({"rollout_permille": -5})", 0},
                         Case{R"({"rollout_permille": 99.9})", 99}, Case{R"({"rollout_permille": true})", 1},
                         Case{R"({"rollout_permille": 250} trailing text)", 250}}) {
        const auto m = manifestFrom(c.manifest);
        EXPECT_TRUE(m.parsed) << c.manifest;
        EXPECT_EQ(m.rollout_permille, c.permille) << c.manifest;
    }
    const auto quarter = manifestFrom(R"({"rollout_permille": 250})");
    // An install is in when its bucket is below the share. With 250, buckets 0 to 249 are in and
    // 250 is the first one out. A share of 0 therefore leaves out even bucket 0.
    EXPECT_TRUE(evaluateWith(quarter, 249).allowed);
    EXPECT_EQ(evaluateWith(quarter, 250).decision, D::DisabledByStagedRollout);
    EXPECT_EQ(evaluateWith(manifestFrom(R"({"rollout_permille": -5})"), 0).decision, D::DisabledByStagedRollout);
}

TEST(LiteAvailabilityGate, BadManifestIsIgnoredWhole) {
    // The number where a version string belongs rejects the whole manifest, so its global_enabled
    // of false has no effect either and the wallet stays allowed. Broken JSON and a top-level
    // array end the same way.
    const auto m = manifestFrom(R"({"global_enabled": false, "min_version": 2})");
    EXPECT_TRUE(m.found);
    EXPECT_FALSE(m.parsed);
    EXPECT_TRUE(evaluateWith(m).allowed);
    EXPECT_FALSE(parseLiteRolloutManifest("/nonexistent/lite_rollout.json").found);
    EXPECT_TRUE(evaluateWith(manifestFrom("{not json")).allowed);
    EXPECT_TRUE(evaluateWith(manifestFrom("[1,2]")).allowed);
}

// The manifest is read only from a plain file of this user with one name: one reached through a
// link, or a second name of a file outside, is not taken (nor changed, nor removed: the program
// never writes it), and a FIFO at the name holds the start up no more than a folder does.
TEST(LiteAvailabilityGate, TheManifestIsReadOnlyFromAPlainFileOfItsOwn) {
    const fs::path dir = test::makeTempDir("manifest-linked");
    // This text turns the wallet off when it is read, so an allowed verdict below shows that it
    // was not taken.
    const std::string manifest = R"({"global_enabled": false})";
    test::writeFile(dir / "outside.json", manifest);
    fs::create_symlink(dir / "outside.json", dir / "symlinked.json");
    fs::create_hard_link(dir / "outside.json", dir / "hardlinked.json");
    for (const char* name : {"symlinked.json", "hardlinked.json"}) {
        SCOPED_TRACE(name);
        // A fresh capture for each name keeps the log line of one from satisfying the check for
        // the other.
        test::LogCapture log;
        const auto read = parseLiteRolloutManifest((dir / name).string());
        EXPECT_FALSE(read.found);
        EXPECT_TRUE(evaluateWith(read).allowed);
        EXPECT_TRUE(log.has("[lite-rollout] " + (dir / name).string() + " is not a plain file"));
        // symlink_status looks at the link itself rather than its target, so this shows that the
        // name was not removed.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name)));
    }
    EXPECT_EQ(test::readFile(dir / "outside.json"), manifest);
    // A separate file is needed because outside.json now has two names through the hard link. The
    // same text in a file with one name is obeyed.
    test::writeFile(dir / "own.json", manifest);
    EXPECT_FALSE(evaluateWith(parseLiteRolloutManifest((dir / "own.json").string())).allowed);

    for (const test::PlantedKind& kind : test::plantedKinds()) {
        SCOPED_TRACE(kind.what);
        const test::PlantedName planted(kind.kind, dir / "lite_rollout.json", dir / "outside");
        EXPECT_FALSE(parseLiteRolloutManifest((dir / "lite_rollout.json").string()).found);
        EXPECT_TRUE(planted.leftAlone());
    }
}

TEST(LiteAvailabilityGate, VersionsCompareByNumericComponents) {
    // Missing components count as 0, a suffix after "-" or "+" is dropped, and "01" equals 1.
    for (const char* same : {"1.1.1.0", "1.1.1-beta", "1.1.1+7", "1.1.01"}) {
        EXPECT_EQ(compareLiteVersions("1.1.1", same), 0) << same;
    }
    EXPECT_EQ(compareLiteVersions("1.1.1", "1.1.10"), -1);
    // "1.1" is read as 1.1.0, so the last component decides: 1 is greater than 0.
    EXPECT_EQ(compareLiteVersions("1.1.1", "1.1"), 1);
    EXPECT_EQ(compareLiteVersions("", "0"), 0);
    // The empty middle component becomes 0, while the trailing dot adds none.
    EXPECT_EQ(parseLiteVersion("1..2."), (std::vector<std::int64_t>{1, 0, 2}));
    // A component that is no number, or too large for 64 bits, becomes 0 without disturbing those
    // after it.
    EXPECT_EQ(parseLiteVersion("x.99999999999999999999.3"), (std::vector<std::int64_t>{0, 0, 3}));
}

TEST(LiteAvailabilityGate, BucketUsesTheProgramsOwnHashBasis) {
    EXPECT_EQ(liteRolloutBucket("abc"), 709);
    // An empty id lands in bucket 0 and so belongs to every share above zero.
    EXPECT_EQ(liteRolloutBucket(""), 0);
    // Hashing no bytes returns the starting value, which pins the basis. Changing it would move
    // existing installs to other buckets and so alter who is in a staged rollout.
    EXPECT_EQ(fnv1a64(""), 1469598103934665603ULL);
    // A value outside the enum still gets a name and a message; the message falls back to the kill
    // switch text.
    EXPECT_EQ(liteAvailabilityDecisionName(static_cast<D>(42)), std::string("Unknown"));
    EXPECT_EQ(disabledLiteAvailability(static_cast<D>(42), "").message,
              "The lite wallet is disabled by an emergency kill-switch on this machine.");
}

}  // namespace
}  // namespace zentara::wallet
