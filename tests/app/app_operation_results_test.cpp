// The completion of one operation-status poll.
#include <string>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app_context.h"
#include "i18n/i18n.h"
#include "ui/widgets/notifications.h"

namespace zentara {
namespace {

using Result = services::NetworkRefreshService::OperationStatusResult;

// Gives each test an initialised App with one shielded address of 5 coins, so that what
// applyOperationStatus() does shows as a plain difference in the balance.
class OperationResultsTest : public test::ImGuiContextTest {
protected:
    OperationResultsTest() {
        // The notifications are a singleton that outlives a test; toasts left by an earlier one
        // would upset the checks on back() and on the count.
        ui::Notifications::instance().activeToasts.clear();
        EXPECT_TRUE(app_.init());
        AddressInfo row;
        row.address = "zs1from";
        row.balance = row.spendable = 5;
        app_.state().shieldedAddresses.push_back(row);
        app_.state().shieldedConfirmed = 5;
    }
    // The destructor body runs before app_ and then the base fixture are destroyed, so the
    // shutdown still finds both alive.
    ~OperationResultsTest() override { app_.shutdownSync(); }

    // A send of 1 coin under `id`; its amount is deducted in advance.
    void submitted(const std::string& id) {
        // The 0.0001 fee is not part of the early deduction: one call takes the row from 5 to 4.0,
        // not to 3.9999.
        app_.addPendingSend(id, "zs1from", "zs1to", 1.0, "", 0.0001);
        app_.trackOperation(id);
    }

    double spendable() const { return app_.state().shieldedAddresses.front().spendable; }
    size_t toasts() const { return ui::Notifications::instance().activeToasts.size(); }

    App app_;
};

TEST_F(OperationResultsTest, AMissingOperationKeepsItsAmountDeductedAndAsksForARefresh) {
    submitted("opid-gone");
    ASSERT_DOUBLE_EQ(spendable(), 4.0);
    Result result;
    // A missing operation has neither a txid nor an error, so its outcome is unknown. Giving the
    // coin back here could offer money that has already been spent; the refresh has to settle it.
    result.missing = {"opid-gone"};
    // Counted after the submission, so that a difference can come only from
    // applyOperationStatus().
    const size_t before = toasts();
    app_.applyOperationStatus(result);
    EXPECT_DOUBLE_EQ(spendable(), 4.0);
    EXPECT_DOUBLE_EQ(app_.state().shieldedConfirmed, 4.0);
    EXPECT_TRUE(app_.pendingOperationIds().empty());
    EXPECT_TRUE(app_.pendingSends().empty());
    EXPECT_TRUE(app_.fullTxRefreshPending());
    EXPECT_EQ(app_.lastTxHeight(), -1);
    EXPECT_EQ(toasts(), before);
}

TEST_F(OperationResultsTest, AFailureGivesTheAmountBackAndToastsWhenNobodyWaits) {
    submitted("opid-bad");
    Result result;
    // A failed operation counts as finished too; its entry in errorByOperation is what marks it as
    // a failure.
    result.finished = {"opid-bad"};
    result.errorByOperation["opid-bad"] = "bad-txns-sapling-duplicate-nullifier";
    app_.applyOperationStatus(result);
    EXPECT_DOUBLE_EQ(spendable(), 5.0);
    const auto& shown = ui::Notifications::instance().activeToasts;
    // An ASSERT, because back() on an empty container is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().message, std::string("bad-txns-sapling-duplicate-nullifier\n\n") +
                                        I18n::instance().translate("send_err_needs_rescan"));
    EXPECT_EQ(shown.back().level, ui::NotificationLevel::Error);
}

TEST_F(OperationResultsTest, OneSuccessAndOneFailureRefreshTheHistoryOnce) {
    // Both sends draw on the same row: 5 - 1 - 1 = 3, and the failed one returns its coin, which
    // makes 4.
    submitted("opid-ok");
    submitted("opid-bad");
    Result result;
    result.finished = {"opid-ok", "opid-bad"};
    result.txidByOperation["opid-ok"] = std::string(64, 'a');
    result.errorByOperation["opid-bad"] = "Transaction failed";
    result.anySucceeded = true;
    app_.applyOperationStatus(result);
    EXPECT_TRUE(app_.pendingOperationIds().empty());
    EXPECT_TRUE(app_.fullTxRefreshPending());
    EXPECT_DOUBLE_EQ(spendable(), 4.0);  // the failed one came back, the sent one stays out
    // The mined or unmined state of the sent one is not known yet, so its txid is kept until the
    // transaction shows up.
    EXPECT_EQ(app_.sendTxidsAwaitingView().count(std::string(64, 'a')), 1u);
}

TEST(SendFailureText, TheRescanAdviceFollowsStaleNoteFailures) {
    struct Case {
        const char* node;
        bool advice;
    };
    const Case cases[] = {
        {"bad-txns-sapling-x", true},
        {"shielded-requirements-not-met", true},
        {"missing sapling anchor", true},
        {"Invalid sapling spend proof", true},
        {"Invalid output proof", true},
        {"reanchored", true},  // inside a longer word too
        {"Anchor", false},     // case-sensitive
        {"Insufficient funds", false},
    };
    for (const Case& c : cases) {
        const std::string text = sendFailureText(c.node);
        // Compares contents, not pointers, since text is a std::string; any difference means that
        // advice was added.
        EXPECT_EQ(text != c.node, c.advice) << c.node;
        if (c.advice) {
            // rfind() with position 0 matches at the start only: the node's own words must come
            // first, unchanged, followed by a blank line.
            EXPECT_EQ(text.rfind(std::string(c.node) + "\n\n", 0), 0u) << c.node;
        }
    }
}

}  // namespace
}  // namespace zentara
