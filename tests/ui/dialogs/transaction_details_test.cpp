#include "ui/dialogs/transaction_details.h"

#include <gtest/gtest.h>

#include <utility>

#include "data/settings.h"
#include "i18n/i18n.h"
#include "services/this_computer.h"

namespace zentara::ui {
namespace {

bool sameColor(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

TEST(TransactionDetails, KindAndConfirmationTexts) {
    struct Kind {
        const char* type;
        const char* text;
        ImVec4 color;
    };
    const Kind kinds[] = {{"receive", "RECEIVED", {0.3f, 0.8f, 0.3f, 1}}, {"send", "SENT", {0.8f, 0.3f, 0.3f, 1}},
                          {"generate", "MINED", {0.3f, 0.6f, 0.9f, 1}},   {"mined", "MINED", {0.3f, 0.6f, 0.9f, 1}},
                          {"immature", "IMMATURE", {0.8f, 0.8f, 0.3f, 1}}, {"orphan", "orphan", {0.7f, 0.7f, 0.7f, 1}},
                          {"Send", "Send", {0.7f, 0.7f, 0.7f, 1}}};
    for (const Kind& k : kinds) {
        const ColoredText text = TransactionKindText(k.type);
        EXPECT_EQ(text.text, k.text) << k.type;
        EXPECT_TRUE(sameColor(text.color, k.color)) << k.type;
    }
    struct Conf {
        int count;
        const char* text;
        ImVec4 color;
    };
    const Conf confs[] = {{0, "Pending", {0.8f, 0.6f, 0.0f, 1}},
                          {1, "1 confirmation", {0.8f, 0.8f, 0.3f, 1}},
                          {9, "9 confirmations", {0.8f, 0.8f, 0.3f, 1}},
                          {10, "10 confirmations", {0.3f, 0.8f, 0.3f, 1}},
                          {-1, "-1 confirmation", {0.8f, 0.8f, 0.3f, 1}}};
    for (const Conf& c : confs) {
        const ColoredText text = ConfirmationsText(c.count);
        EXPECT_EQ(text.text, c.text);
        EXPECT_TRUE(sameColor(text.color, c.color)) << c.count;
    }
}

// A payment or a reward came to the wallet's own address: it is labelled as where it was received.
TEST(TransactionDetails, TheAddressIsLabelledForWhatItIs) {
    const std::pair<const char*, const char*> cases[] = {
        {"send", "To Address:"},           {"receive", "Receiving Address:"}, {"mined", "Receiving Address:"},
        {"generate", "Receiving Address:"}, {"immature", "Receiving Address:"}, {"orphan", "From Address:"},
    };
    for (const auto& [type, label] : cases) EXPECT_STREQ(tr(AddressLabelKey(type)), label) << type;
}

TEST(TransactionDetails, AmountDollarsAndExplorer) {
    EXPECT_EQ(AmountText(0).text, "+0.00000000 ZNTA");
    EXPECT_EQ(AmountText(-1.5).text, "-1.50000000 ZNTA");
    // By the row's flow: a send of nothing (a chat message) is money out, in red.
    EXPECT_EQ(AmountText(-0.0, TxFlow::Out).text, "-0.00000000 ZNTA");
    EXPECT_TRUE(sameColor(AmountText(-0.0, TxFlow::Out).color, {0.8f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(AmountText(2.5, TxFlow::Out).text, "-2.50000000 ZNTA");
    EXPECT_EQ(AmountText(1.0, TxFlow::In).text, "+1.00000000 ZNTA");
    EXPECT_TRUE(sameColor(AmountText(1.0, TxFlow::In).color, {0.3f, 0.8f, 0.3f, 1}));
    EXPECT_EQ(UsdText(-1.5, 2.0), "(~$3.00 USD)");
    EXPECT_EQ(UsdText(1.5, 0), std::nullopt);
    // The explorer button follows the wallet pages' rule.
    const Settings settings;
    EXPECT_STREQ(services::ExplorerLinkFor(&settings, false, "   ", "ab").unavailableKey, "settings_configure_explorer");
    EXPECT_STREQ(services::ExplorerLinkFor(&settings, false, "", "ab").unavailableKey, "settings_configure_explorer");
    EXPECT_EQ(services::ExplorerLinkFor(&settings, false, "https://explorer.example/tx/", "ab").url,
              "https://explorer.example/tx/ab");
}

}  // namespace
}  // namespace zentara::ui
