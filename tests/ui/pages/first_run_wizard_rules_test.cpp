/*
 * Checks the wizard's decisions apart from any drawing: which step a phase belongs to, how strong
 * a passphrase of a given length is, and whether the encryption form may be submitted. Each test
 * runs a table of cases through the rule functions, which get all their input as arguments, so the
 * cases share no state and their order does not matter. A new phase, threshold or form rule needs
 * its own row.
 */
#include "ui/pages/first_run_wizard_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace zentara::ui::wizard {
namespace {

TEST(WizardPhases, ActiveStepAndCardStyles) {
    struct Case {
        // A plain int, so the table can also hold a number that is no named phase, such as 42.
        int phase;
        bool shown;
        int active;
        CardStyle one, two, three;
    };
    using S = CardStyle;
    // Cards before the active step are Completed, the active one is Active and later ones are
    // Pending. Encryption has active step 3, hence Completed, Completed, Active. None and Finished
    // still report step 1 although the wizard is not shown, and the unknown 42 is shown and
    // treated like Appearance.
    const Case cases[] = {
        {None, false, 1, S::Active, S::Pending, S::Pending},
        {Bootstrap, true, 2, S::Completed, S::Active, S::Pending},
        {BootstrapRunning, true, 2, S::Completed, S::Active, S::Pending},
        {BootstrapFailed, true, 2, S::Completed, S::Active, S::Pending},
        {Appearance, true, 1, S::Active, S::Pending, S::Pending},
        {Encryption, true, 3, S::Completed, S::Completed, S::Active},
        {EncryptionRunning, true, 3, S::Completed, S::Completed, S::Active},
        {PinSetup, true, 3, S::Completed, S::Completed, S::Active},
        {Finished, false, 1, S::Active, S::Pending, S::Pending},
        {42, true, 1, S::Active, S::Pending, S::Pending},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WizardShown(c.phase), c.shown) << c.phase;
        EXPECT_EQ(ActiveStep(c.phase), c.active) << c.phase;
        EXPECT_EQ(StepStyle(1, c.phase), c.one) << c.phase;
        EXPECT_EQ(StepStyle(2, c.phase), c.two) << c.phase;
        EXPECT_EQ(StepStyle(3, c.phase), c.three) << c.phase;
    }
}

TEST(WizardPassphrase, StrengthSwitchesAtEightTwelveAndSixteenBytes) {
    struct Case {
        std::size_t length;
        const char* key;
        float fill;
    };
    // The rows sit on both sides of each limit: 7 and 8, 11 and 12, 15 and 16. Length 0 shares the
    // weak text with 7 but has an empty bar, so the fill cannot be derived from the rating alone.
    const Case cases[] = {{0, "wiz_strength_weak", 0.0f},   {7, "wiz_strength_weak", 0.25f},
                          {8, "wiz_strength_fair", 0.5f},   {11, "wiz_strength_fair", 0.5f},
                          {12, "wiz_strength_good", 0.75f}, {15, "wiz_strength_good", 0.75f},
                          {16, "wiz_strength_strong", 1.0f}};
    for (const Case& c : cases) {
        EXPECT_STREQ(StrengthKey(RatePassphrase(c.length)), c.key) << c.length;
        EXPECT_FLOAT_EQ(StrengthFill(c.length), c.fill) << c.length;
    }
    // Each é takes two bytes in UTF-8, so six of them give 12 and reach Good. Counted as
    // characters they would be 6 and rate as weak.
    EXPECT_EQ(RatePassphrase(std::string("éééééé").size()), Strength::Good) << "measured in bytes";
}

TEST(WizardPassphrase, EachBlockingRuleShowsItsLine) {
    struct Case {
        std::string pass, confirm, pin, pinConfirm;
        bool busy;
        std::string passError, pinError;
        bool spaces, can;
    };
    // A form can be blocked without a message: an empty confirmation, for the passphrase or the
    // PIN, gives no error text but keeps `can` false. A mismatch is reported only once something
    // is typed in the confirmation. Blanks and tabs set `spaces` instead of an error. The PIN is
    // optional, so two empty PIN fields pass, while "123" fails on length and "12a4" on its
    // letter. The last row is valid except for `busy`, which blocks by itself.
    const Case cases[] = {
        {"1234567", "1234567", "", "", false, "Passphrase must be at least 8 characters (7/8)", "", false, false},
        {"12345678", "", "", "", false, "", "", false, false},
        {"12345678", "1234567x", "", "", false, "Passphrases do not match", "", false, false},
        {"12345678", "12345678", "", "", false, "", "", false, true},
        {" 2345678", " 2345678", "", "", false, "", "", true, false},
        {"1234567\t", "1234567\t", "", "", false, "", "", true, false},
        {"12345678", "12345678", "123", "123", false, "", "PIN must be 4-8 digits", false, false},
        {"12345678", "12345678", "12a4", "12a4", false, "", "PIN must be 4-8 digits", false, false},
        {"12345678", "12345678", "1234", "1235", false, "", "PINs do not match", false, false},
        {"12345678", "12345678", "1234", "", false, "", "", false, false},
        {"12345678", "12345678", "12345678", "12345678", false, "", "", false, true},
        {"12345678", "12345678", "", "", true, "", "", false, false},
    };
    for (const Case& c : cases) {
        const EncryptionCheck check = CheckEncryptionForm(c.pass, c.confirm, c.pin, c.pinConfirm, c.busy);
        EXPECT_EQ(check.passphraseError, c.passError) << c.pass << "/" << c.pin;
        EXPECT_EQ(check.pinError, c.pinError) << c.pass << "/" << c.pin;
        EXPECT_EQ(check.spaces, c.spaces) << c.pass;
        EXPECT_EQ(check.canEncrypt, c.can) << c.pass << "/" << c.pin;
    }
}

}  // namespace
}  // namespace zentara::ui::wizard
