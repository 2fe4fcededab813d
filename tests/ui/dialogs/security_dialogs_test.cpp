#include <gtest/gtest.h>

#include <cstring>

#include "ui/dialogs/security_decrypt_dialog.h"
#include "ui/dialogs/security_dialog_parts.h"
#include "ui/dialogs/security_encrypt_dialog.h"
#include "ui/dialogs/security_pin_dialogs.h"

namespace zentara::ui {
namespace {

TEST(SecurityDialogsTest, SetPinNeedsAPassphraseAndTwoEqualValidPins) {
    struct Case {
        const char* passphrase;
        const char* pin;
        const char* confirm;
        bool busy;
        bool enabled;
    };
    const Case cases[] = {
        {"pw", "1234", "1234", false, true},     {"pw", "123", "123", false, false},
        {"pw", "123456789", "123456789", false, false}, {"pw", "1234", "1235", false, false},
        {"", "1234", "1234", false, false},      {"pw", "1234", "1234", true, false},
    };
    for (const Case& c : cases) {
        PinDialogsState state;
        std::strcpy(state.passphrase, c.passphrase);
        std::strcpy(state.newPin, c.pin);
        std::strcpy(state.confirmPin, c.confirm);
        state.busy = c.busy;
        EXPECT_EQ(CanSetPin(state), c.enabled) << c.pin << " / " << c.confirm;
    }
}

TEST(SecurityDialogsTest, ChangeAndRemoveTakeAnyFourCharacterCurrentPin) {
    PinDialogsState state;
    std::strcpy(state.currentPin, "12.4");  // reaches the vault and fails there
    std::strcpy(state.newPin, "5678");
    std::strcpy(state.confirmPin, "5678");
    EXPECT_TRUE(CanChangePin(state));
    EXPECT_TRUE(CanRemovePin(state));
    std::strcpy(state.currentPin, "123");
    EXPECT_FALSE(CanChangePin(state));
    EXPECT_FALSE(CanRemovePin(state));
}

TEST(SecurityDialogsTest, EncryptNeedsEightBytesConfirmedExactly) {
    EncryptDialogsState state;
    std::strcpy(state.passphrase, "1234567");
    std::strcpy(state.confirm, "1234567");
    EXPECT_FALSE(CanEncrypt(state, false));
    std::strcpy(state.passphrase, "abcdefgh");
    std::strcpy(state.confirm, "abcdefgh");
    EXPECT_TRUE(CanEncrypt(state, false));
    EXPECT_FALSE(CanEncrypt(state, true));
    std::strcpy(state.confirm, "ABCDEFGH");
    EXPECT_FALSE(CanEncrypt(state, false));

    std::strcpy(state.pin, "1234");
    std::strcpy(state.pinConfirm, "1234");
    EXPECT_FALSE(CanSetStepPin(state));  // no passphrase kept from the encrypt click
    state.hasKeptPassphrase = true;
    EXPECT_TRUE(CanSetStepPin(state));

    std::strcpy(state.changeCurrent, "old");
    std::strcpy(state.changeNew, "new passphrase");
    std::strcpy(state.changeConfirm, "new passphrase");
    EXPECT_TRUE(CanChangePassphrase(state, false));
    state.changeCurrent[0] = '\0';
    EXPECT_FALSE(CanChangePassphrase(state, false));
}

TEST(SecurityDialogsTest, StrengthIsRatedOnlyOnceSomethingIsTyped) {
    struct Case {
        const char* passphrase;
        const char* key;
    };
    const Case cases[] = {
        {"", nullptr},
        {"a", "wiz_strength_weak"},
        {"abcdefgh12", "wiz_strength_fair"},
        {"Abcdefgh1234!xyz", "wiz_strength_strong"},
    };
    for (const Case& c : cases) {
        const char* key = PassphraseStrengthTextKey(c.passphrase);
        EXPECT_STREQ(key ? key : "(none)", c.key ? c.key : "(none)") << '"' << c.passphrase << '"';
    }
}

TEST(SecurityDialogsTest, StepTimeSwitchesToMinutesAtSixty) {
    constexpr std::int64_t s = 1'000'000'000LL;
    EXPECT_EQ(DecryptStepElapsedLabel("Stopping daemon", 59 * s), "Stopping daemon... (59s)");
    EXPECT_EQ(DecryptStepElapsedLabel("Stopping daemon", 60 * s), "Stopping daemon... (1m 00s)");
    EXPECT_EQ(DecryptStepElapsedLabel("Stopping daemon", 125 * s), "Stopping daemon... (2m 05s)");
}

}  // namespace
}  // namespace zentara::ui
