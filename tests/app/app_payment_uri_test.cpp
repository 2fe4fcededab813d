// Payment links reaching the send page, and copies that leave the clipboard again.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"
#include "i18n/i18n.h"
#include "imgui_frame.h"
#include "support/memory_scan.h"
#include "ui/pages/send_form_state.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

constexpr const char* kAddress = "zs1m9fwvwlr90tz7ftxr7pj2chzz4u8h08e7feqs6njh0xmgpzexzvgzyn2q4f28lh8ffdckre90r9";

// As long as a shielded spending key, without the prefix that texts of the program quote.
constexpr const char* kKeyLikeText =
    "uauvt7txunf9zeu2qyrzv0pa5uvwjlq9a369s5wjpyxexjcypqddr7ce6yv349n4q68g0xqraltvuvg6c8e6dq3npdtexzf"
    "dusq4jcyy9d0qhhag7gctfnw0v2vc796rxxzs0es6ljtygw7y3ddpy36u0rztjhg9hgu4gzp7knzpy7yn5gyyuhzg4k97y6"
    "plqccqy998s64caua9pn97pw8llsqhnfv24ul05esvmvdcw5dgglkzy328u73d6cl5u5yz3z3knpgeavp30fr8uxhyvv7st";

// Runs payment links and clipboard copies against an initialised App with an ImGui context, whose
// clock and clipboard the copy tests use.
class PaymentUriTest : public test::ImGuiContextTest {
protected:
    PaymentUriTest() {
        // Toasts live in a singleton shared by the tests, and lastToast() must not find one from
        // an earlier test.
        ui::Notifications::instance().activeToasts.clear();
        EXPECT_TRUE(app_.init());
    }
    ~PaymentUriTest() override { app_.shutdownSync(); }

    // Returns null when there is no toast, hence the ASSERT_NE before each use. The pointer leads
    // into the live container, so it is fetched anew instead of being kept across calls that may
    // add a toast.
    static const ui::Toast* lastToast() {
        const auto& toasts = ui::Notifications::instance().activeToasts;
        return toasts.empty() ? nullptr : &toasts.back();
    }

    App app_;
};

TEST_F(PaymentUriTest, AValidLinkPreparesTheSendPage) {
    // The amount is given as 1.5 and shown with eight decimals. The label comes from "label", not
    // from "message".
    app_.handlePaymentUri(std::string("znta:") + kAddress + "?amount=1.5&memo=hi&label=Shop&message=unused");
    EXPECT_EQ(app_.currentPage(), ui::Send);
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->message, "Payment request loaded for 1.50000000 ZNTA");
    EXPECT_EQ(lastToast()->level, ui::NotificationLevel::Info);

    ui::WalletPagesHost::PendingPayment payment;
    ASSERT_TRUE(app_.takePendingPayment(payment));
    EXPECT_EQ(payment.address, kAddress);
    EXPECT_DOUBLE_EQ(payment.amount, 1.5);
    EXPECT_EQ(payment.memo, "hi");
    EXPECT_EQ(payment.label, "Shop");
    // Taking the payment also removes it, so one link cannot fill the form twice.
    EXPECT_FALSE(app_.takePendingPayment(payment));
}

TEST_F(PaymentUriTest, ALinkWithoutAmountLeavesTheAmountOutOfTheToast) {
    // An explicit amount of 0 counts as no amount, and both schemes are accepted.
    for (const std::string& link : {std::string("znta:") + kAddress, std::string("pellin:") + kAddress + "?amount=0"}) {
        app_.handlePaymentUri(link);
        ASSERT_NE(lastToast(), nullptr);
        EXPECT_EQ(lastToast()->message, "Payment request loaded") << link;
    }
}

TEST_F(PaymentUriTest, AForeignSchemeOnlySaysWhy) {
    app_.handlePaymentUri("foo:abc");
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->message, "Invalid payment URI: Invalid URI scheme. Expected znta: or pellin:");
    EXPECT_EQ(lastToast()->level, ui::NotificationLevel::Error);
    // Neither the page nor the pending payment may change when a link is refused.
    EXPECT_EQ(app_.currentPage(), ui::Overview);
    EXPECT_FALSE(app_.hasPendingPayment());
}

// A link the parser refuses is never half-taken: the send page stays untouched and the toast
// says why, in the user's language.
TEST_F(PaymentUriTest, ARefusedLinkSaysWhyInTheUsersLanguage) {
    const std::string base = std::string("znta:") + kAddress;
    // The expected reasons leave out the translated prefix, which is put in front when the toast
    // is compared.
    struct Case {
        std::string link;
        std::string english;
        std::string german;
    };
    // The memo of 600 bytes exceeds the limit of 512. %1B%5B2J decodes to an escape sequence and
    // %E2%80%AE to U+202E, which reverses the text direction; the last link holds U+2067 and
    // U+2069 as raw bytes, so escaped and unescaped input are both covered. Its literal is split
    // before "evil" because a hex escape would otherwise swallow the "e".
    const Case cases[] = {
        {base + "?memo=" + std::string(600, 'm'), "the memo is 600 bytes long; a memo can hold at most 512 bytes.",
         "die Notiz ist 600 Bytes lang; eine Notiz fasst höchstens 512 Bytes."},
        {base + "?amount=1.5abc", "the amount is not a plain decimal number with at most 8 decimal places.",
         "der Betrag ist keine einfache Dezimalzahl mit höchstens 8 Nachkommastellen."},
        {base + "?amount=1&amount=999", "the parameter \"amount\" is given more than once.",
         "der Parameter „amount“ kommt mehr als einmal vor."},
        {base + "?memo=%1B%5B2J", "the memo holds control characters (such as line breaks or escape codes).",
         "die Notiz enthält Steuerzeichen (etwa Zeilenumbrüche oder Escape-Codes)."},
        {base + "?memo=paid%E2%80%AEtxt.exe", "the memo holds invisible formatting characters (such as direction "
         "marks or zero-width spaces).",
         "die Notiz enthält unsichtbare Formatierungszeichen (etwa Richtungszeichen oder Leerzeichen ohne Breite)."},
        {base + "?amount=1&label=Shop\xE2\x81\xA7" "evil\xE2\x81\xA9", "the label holds invisible formatting "
         "characters (such as direction marks or zero-width spaces).",
         "die Bezeichnung enthält unsichtbare Formatierungszeichen (etwa Richtungszeichen oder Leerzeichen ohne "
         "Breite)."},
    };
    I18n& i18n = I18n::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        for (const char* language : {"en", "de"}) {
            // Loaded before the link is handled, because the toast's text is put together at that
            // moment.
            ASSERT_TRUE(i18n.loadLanguage(language));
            app_.handlePaymentUri(c.link);
            ASSERT_NE(lastToast(), nullptr);
            EXPECT_EQ(lastToast()->level, ui::NotificationLevel::Error);
            EXPECT_EQ(lastToast()->message, std::string(i18n.translate("appx_invalid_payment_uri_prefix")) +
                                                (std::string(language) == "en" ? c.english : c.german));
            EXPECT_FALSE(app_.hasPendingPayment());
            EXPECT_EQ(app_.currentPage(), ui::Overview);
        }
    }
    // The language belongs to a singleton, so English is restored for the tests that follow.
    ASSERT_TRUE(i18n.loadLanguage("en"));
}

TEST_F(PaymentUriTest, HandedOverLinksArriveInTheUpdateAndRaiseTheWindow) {
    std::vector<std::string> queue = {std::string("znta:") + kAddress + "?amount=2"};
    int raised = 0;
    // std::exchange returns the queued links and leaves the queue empty, so a link is delivered
    // once. The second callback stands for raising the window and counts its calls.
    app_.setPaymentUriSource([&] { return std::exchange(queue, {}); }, [&] { ++raised; });
    app_.update();
    EXPECT_TRUE(app_.hasPendingPayment());
    EXPECT_EQ(app_.currentPage(), ui::Send);
    EXPECT_EQ(raised, 1);
    // With an empty queue the update must leave the window alone, or it would jump to the front on
    // every frame.
    app_.update();
    EXPECT_EQ(raised, 1);
}

// Either flag alone, confirmRequested or sendInFlight, blocks a payment request; otherwise a link
// could swap the address or amount while the user is confirming them.
TEST(SendFormPaymentRequest, ASendUnderReviewIsNotChanged) {
    ui::SendFormState form;
    ui::CopySendField(form.toAddress, "zs1reviewed");
    form.amount = 3;
    form.confirmRequested = true;
    EXPECT_FALSE(ui::CanTakePaymentRequest(form));
    form.confirmRequested = false;
    form.sendInFlight = true;
    EXPECT_FALSE(ui::CanTakePaymentRequest(form));
    form.sendInFlight = false;
    ASSERT_TRUE(ui::CanTakePaymentRequest(form));
    // Set beforehand to show that applying a request clears it along with replacing the fields.
    form.maxSelected = true;
    ui::ApplyPaymentRequest(form, kAddress, 1.5, "hi");
    EXPECT_STREQ(form.toAddress, kAddress);
    EXPECT_DOUBLE_EQ(form.amount, 1.5);
    EXPECT_STREQ(form.memo, "hi");
    EXPECT_FALSE(form.maxSelected);
}

// Time here is ImGui's clock, which the frames move forward: 44 s after the copy the text is still
// there, and 2 s later, at 46 s, the limit of 45 s has passed.
TEST_F(PaymentUriTest, ACopyClearsItselfAfter45SecondsUnlessReplaced) {
    {
        test::HeadlessFrame frame;
        app_.copyToClipboardWithAutoClear("abc");
    }
    // The mark is nonzero while a clear is pending and goes back to 0 once it is done.
    EXPECT_EQ(app_.clipboardMark(), 0xE16801510DB89EFDull);
    EXPECT_DOUBLE_EQ(app_.clipboardClearAt(), ImGui::GetTime() + 45.0);
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->message, "Copied \xE2\x80\x94 clipboard auto-clears in 45s");
    EXPECT_FLOAT_EQ(lastToast()->durationSeconds, 4.0f);

    { test::HeadlessFrame frame(44.0f); }
    // The deadline is checked in update(), so moving the clock alone clears nothing.
    app_.update();
    EXPECT_STREQ(ImGui::GetClipboardText(), "abc");
    { test::HeadlessFrame frame(2.0f); }
    app_.update();
    EXPECT_STREQ(ImGui::GetClipboardText(), "");
    EXPECT_EQ(app_.clipboardMark(), 0u);

    // Text the user copied meanwhile survives.
    app_.copyToClipboardWithAutoClear("secret");
    ImGui::SetClipboardText("mine");
    { test::HeadlessFrame frame(46.0f); }
    // At 46 s the clear is due, but the clipboard no longer holds the copied text. It is left as
    // it is, and the deadline is still reset to 0.
    app_.update();
    EXPECT_STREQ(ImGui::GetClipboardText(), "mine");
    EXPECT_EQ(app_.clipboardClearAt(), 0.0);
}

// Reading the clipboard back to compare it leaves the secret in the reader's buffer, which the
// clearing wipes before it empties the clipboard.
TEST_F(PaymentUriTest, AClearedSecretLeavesNoCopyInTheClipboardsBuffers) {
    test::MemoryNeedle needle;
    const char* key = needle.hold(kKeyLikeText);
    {
        test::HeadlessFrame frame;
        app_.copyToClipboardWithAutoClear(key);
    }
    { test::HeadlessFrame frame(46.0f); }
    app_.update();
    // Checked before the search, so that the search looks at a state in which the clear has really
    // happened.
    EXPECT_STREQ(ImGui::GetClipboardText(), "");
    const std::vector<std::string> found = needle.findInOwnMemory();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(found.empty()) << found.size() << " copies, the first at " << found.front();
}

// The next thread this one starts (the light server's probe, with no wallet open) would take the
// registers with it and save them onto its stack.
TEST_F(PaymentUriTest, ACopiedSecretLeavesNothingInTheVectorRegisters) {
    test::MemoryNeedle needle;
    const char* key = needle.hold(kKeyLikeText);
    app_.copyToClipboardWithAutoClear(key);
    // Follows the copy directly, since other calls could overwrite the registers and hide what was
    // left in them. The mark is checked afterwards for the same reason; it proves that the copy
    // took place.
    const std::vector<std::string> found = needle.findInVectorRegisters();
    EXPECT_TRUE(found.empty()) << found.size() << " registers, the first " << found.front();
    EXPECT_NE(app_.clipboardMark(), 0u);
}

// An empty text sets no mark and no deadline and shows no toast, so an existing clipboard content
// would not be scheduled for clearing.
TEST_F(PaymentUriTest, CopyingNothingArmsNothing) {
    const size_t toasts = ui::Notifications::instance().activeToasts.size();
    app_.copyToClipboardWithAutoClear("");
    EXPECT_EQ(app_.clipboardMark(), 0u);
    EXPECT_EQ(app_.clipboardClearAt(), 0.0);
    EXPECT_EQ(ui::Notifications::instance().activeToasts.size(), toasts);
}

// The first copy would be due at 45 s. The second, made at 30 s, moves that to 75 s: at 50 s the
// text must still be there, and at 76 s it must be gone.
TEST_F(PaymentUriTest, ASecondCopyMovesTheClearToItsOwnTime) {
    app_.copyToClipboardWithAutoClear("first");
    { test::HeadlessFrame frame(30.0f); }
    app_.copyToClipboardWithAutoClear("second");
    { test::HeadlessFrame frame(20.0f); }
    app_.update();
    EXPECT_STREQ(ImGui::GetClipboardText(), "second");
    { test::HeadlessFrame frame(26.0f); }
    app_.update();
    EXPECT_STREQ(ImGui::GetClipboardText(), "");
}

}  // namespace
}  // namespace zentara
