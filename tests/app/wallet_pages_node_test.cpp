// The wallet pages' rules over the real App and the node simulator: a new address from the
// Overview's list, and a send through the confirmation's rules to its result.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app_node_fixture.h"
#include "ui/pages/address_list_model.h"
#include "ui/pages/balance_rules.h"
#include "ui/pages/send_form_state.h"
#include "ui/pages/send_submit.h"

namespace zentara {
namespace {

using WalletPagesNodeTest = test::AppNodeTest;

TEST_F(WalletPagesNodeTest, NewZAddressAddsARowToTheAddressList) {
    fund(newShieldedAddress(), 1.5);
    connect();
    app_.refreshAddressData();
    ASSERT_TRUE(settle());
    ui::WalletPagesHost& host = app_;
    ASSERT_TRUE(host.canCreateAddresses());
    const std::size_t before = ui::GatherAddressRows(host).size();

    std::string created;
    bool called = false;
    host.createNewZAddress([&](const std::string& address) {
        created = address;
        called = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    ASSERT_FALSE(created.empty());
    const std::vector<ui::AddressListRow> rows = ui::GatherAddressRows(host);
    EXPECT_EQ(rows.size(), before + 1);
    EXPECT_GE(ui::FindAddressRow(rows, created), 0);
    // A new empty address stays out of the list while zero balances are hidden, and shows when
    // they are not.
    EXPECT_LT(ui::FindAddressRow(ui::BuildAddressRows(rows, "", true, false), created), 0);
    EXPECT_GE(ui::FindAddressRow(ui::BuildAddressRows(rows, "", false, false), created), 0);
}

TEST_F(WalletPagesNodeTest, AConfirmedSendEndsInTheSentStateWithItsTxid) {
    const std::string from = newShieldedAddress();
    // A recipient outside the wallet, in valid Sapling form, so the memo goes with it.
    const std::string to = "zs1qqqsyqcyq5rqwzqfpg9scrgwpugpzysnzs23v9ccrydpk8qarc0jqgfzyvjz2f389q5j5ctfvp5";
    fund(from, 2.0);
    connect();
    app_.refreshAddressData();
    ASSERT_TRUE(settle());
    setOperationStep(1);

    ui::SendFormState& form = ui::SharedSendForm();
    form = ui::SendFormState{};
    ui::SetSendFromAddress(from);
    ui::CopySendField(form.toAddress, to);
    ui::CopyMemoText(form.memo, "hello");
    form.amount = 0.5;
    const double balance = ui::ConfirmSourceBalance(app_.state().addresses, form);
    ASSERT_EQ(ui::CheckSendConfirm(app_.state(), form, balance, app_.lightMode()), ui::ConfirmOutcome::Submit);

    const std::string memo = ui::BeginSend(form, 1.0);
    EXPECT_EQ(memo, "hello");
    bool done = false;
    ui::WalletPagesHost& host = app_;
    host.sendTransaction(form.fromAddress, form.toAddress, form.amount, form.fee, memo,
                         [&](const SendOutcome& outcome) {
                             ui::ApplySendResult(form, outcome, 2.0);
                             done = true;
                         });
    ASSERT_TRUE(pumpUntil([&] { return done; }, test::kMustComeSeconds, true));
    EXPECT_TRUE(form.lastSendOk) << form.resultText;
    EXPECT_EQ(form.lastTxid.size(), 64u);
    EXPECT_TRUE(std::all_of(form.lastTxid.begin(), form.lastTxid.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
    EXPECT_EQ(form.toAddress[0], '\0');
    EXPECT_STREQ(form.fromAddress, from.c_str());

    // The send leads the recent lists whatever order the history keeps.
    const std::vector<TransactionInfo>& txs = app_.state().transactions;
    const std::vector<std::size_t> newest = ui::NewestTransactions(txs, 1);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(txs[newest[0]].type, "send");
}

}  // namespace
}  // namespace zentara
