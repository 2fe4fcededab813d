/*
 * Checks the payment link that the request dialog builds, and how long addresses are shortened.
 * The setters change the dialog's static state, and the link is read after a headless frame has
 * rendered it. TearDown hides the dialog so that the next test starts closed.
 */
#include "ui/dialogs/payment_request.h"

#include <gtest/gtest.h>

#include "test_host.h"
#include "ui/schema/ui_schema.h"
#include "ui/widgets/imgui_headless.h"

namespace zentara::ui {
namespace {

const std::string kShielded = "zs1" + std::string(70, 'q') + "8f3a2";
const std::string kTransparent("t1Kx8vD2xQwqhH8m3mHjY7rKpM4bLw9sWzE");

class PaymentRequest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared schema gets known, nearly empty content, so the result does not depend on
        // what was loaded before.
        ASSERT_TRUE(UISchema::instance().loadFromString("[fonts]\n", "payment-test"));
        host_.wallet.shieldedAddresses.resize(1);
        host_.wallet.shieldedAddresses[0].address = kShielded;
        host_.wallet.transparentAddresses.resize(1);
        host_.wallet.transparentAddresses[0].address = kTransparent;
    }
    void TearDown() override { RequestPaymentDialog::hide(); }

    void frame() {
        imgui_.frame([&] { RequestPaymentDialog::render(host_); });
    }

    test::HeadlessImGui imgui_{ImVec2(1280, 900)};
    test::DialogTestHost host_;
};

TEST_F(PaymentRequest, UriOfAmountLabelAndMemo) {
    RequestPaymentDialog::show(kTransparent);
    RequestPaymentDialog::setAmount(1.5);
    RequestPaymentDialog::setLabel("Coffee shop");
    frame();
    // The amount has eight decimals and the space is percent-encoded.
    EXPECT_EQ(RequestPaymentDialog::uri(), "znta:" + kTransparent + "?amount=1.50000000&label=Coffee%20shop");

    RequestPaymentDialog::show(kShielded);
    RequestPaymentDialog::setMemo("Thanks!");
    frame();
    // Showing the dialog again has reset the amount and label, so only the memo is left.
    EXPECT_EQ(RequestPaymentDialog::uri(), "znta:" + kShielded + "?memo=Thanks%21");

    // A transparent address carries no memo: switching empties it.
    RequestPaymentDialog::chooseAddress(kTransparent);
    RequestPaymentDialog::setAmount(-2);
    frame();
    frame();
    // The memo went with the switch of address, and an amount of -2 adds nothing to the link.
    EXPECT_EQ(RequestPaymentDialog::uri(), "znta:" + kTransparent);
}

TEST_F(PaymentRequest, NoAddressNoUriUntilOneIsChosen) {
    RequestPaymentDialog::show("");
    RequestPaymentDialog::setAmount(3);
    frame();
    frame();
    EXPECT_TRUE(RequestPaymentDialog::uri().empty());
    RequestPaymentDialog::chooseAddress(kShielded);
    frame();
    // The amount entered before an address was chosen is kept.
    EXPECT_EQ(RequestPaymentDialog::uri(), "znta:" + kShielded + "?amount=3.00000000");
    RequestPaymentDialog::show("");
    EXPECT_TRUE(RequestPaymentDialog::uri().empty());
}

TEST(ShortenAddress, FrontDotsBack) {
    // The address has 78 characters, so the last 20 start at 58.
    EXPECT_EQ(ShortenAddress(kShielded, 50, 20, 20), kShielded.substr(0, 20) + "..." + kShielded.substr(58));
    EXPECT_EQ(ShortenAddress(kTransparent, 40, 17, 17), kTransparent);
    // The text is over the limit of 2 but shorter than either part, so each part is the whole
    // text.
    EXPECT_EQ(ShortenAddress("abcdef", 2, 10, 10), "abcdef...abcdef");
}

}  // namespace
}  // namespace zentara::ui
