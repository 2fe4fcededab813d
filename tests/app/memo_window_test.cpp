// A memo of one word longer than any line (256 × "ж", the 512 bytes a memo holds), read where the
// program shows it, in a real window driven by mouse and keys: the send's confirmation, the
// History row's details, the transaction details dialog and a chat bubble each wrap it inside
// the word, whole characters only, so all of it is drawn and no line runs past its frame.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/synced_wallet.h"
#include "chat/chat_store.h"
#include "drawn_lines.h"
#include "english_left.h"
#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/pages/chat_page_state.h"
#include "ui/pages/send_form_state.h"
#include "ui/pages/transactions_page.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/utf8_text.h"
#include "window_driver.h"
#include "../ui/pages/chat_fake_host.h"

namespace zentara {
namespace {

constexpr const char* kZhe = "\xD0\xB6";  // ж
constexpr const char* kRecipient = "zs1qqqsyqcyq5rqwzqfpg9scrgwpugpzysnzs23v9ccrydpk8qarc0jqgfzyvjz2f389q5j5ctfvp5";
constexpr const char* kOwn = "zs1q8d7uyq4w3mzh2jx6l3k0cq9v5tq3n6n4xr2a0v8e6c7fz8y9p2s4h5k6l7m8n9p0q1r2s3t4uv";

std::string longMemo() {
    std::string memo;
    for (int i = 0; i < 256; ++i) memo += kZhe;
    return memo;
}

std::string tr(const char* key) { return I18n::instance().translate(key); }

// The drawn lines of the memo: runs of "ж" alone.
struct MemoLines {
    std::vector<test::DrawnLine> lines;
    std::size_t characters = 0;
};

MemoLines memoLines(const std::vector<test::DrawnLine>& drawn, float minX = -1e9f, float maxX = 1e9f) {
    MemoLines found;
    for (const test::DrawnLine& line : drawn) {
        if (line.min.x < minX || line.min.x > maxX) continue;
        std::string text;
        for (char c : line.text) {
            if (c != ' ') text += c;
        }
        if (text.size() < 2 || text.size() % 2 != 0) continue;
        bool all = true;
        for (std::size_t i = 0; i < text.size(); i += 2) all = all && text.compare(i, 2, kZhe) == 0;
        if (!all) continue;
        found.lines.push_back(line);
        found.characters += text.size() / 2;
    }
    return found;
}

// The innermost window of this frame that holds `point`: the frame a text drawn there must stay in.
ImRect windowAround(ImVec2 point) {
    ImRect best(0, 0, 1e9f, 1e9f);
    for (ImGuiWindow* window : GImGui->Windows) {
        if (!window->WasActive || window->Hidden) continue;
        const ImRect rect = window->InnerClipRect;
        if (!rect.Contains(point)) continue;
        if (rect.GetWidth() * rect.GetHeight() < best.GetWidth() * best.GetHeight()) best = rect;
    }
    return best;
}

class MemoWindowTest : public test::DrivenWindowTest {
protected:
    void SetUp() override {
        test::DrivenWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->settings()->reduce_motion = true;
        WalletState& state = app_->state();
        test::fillSyncedWallet(state, kOwn, 2.5);
        TransactionInfo received;
        received.txid = std::string(64, 'd');
        received.type = "receive";
        received.amount = 1.25;
        received.time = std::time(nullptr) - 3600;
        received.confirmations = 12;
        received.address = kOwn;
        received.memo = longMemo();
        state.transactions = {received};
    }

    std::vector<test::DrawnLine> lines() { return test::readDrawnLines(*ImGui::GetDrawData()); }

    // The memo drawn whole in the lines of this frame that start at the left of `anchor` (a text
    // drawn over the memo), in the window around it: 256 characters, more than one line, none
    // past the window.
    void expectWhole(const char* where, const std::string& anchor) {
        const std::optional<test::DrawnBox> at = drawnStill(anchor);
        ASSERT_TRUE(at) << where;
        expectWhole(where, ImVec2(at->min.x + 1, (at->min.y + at->max.y) / 2));
    }
    void expectWhole(const char* where, ImVec2 inside, std::size_t characters = 256) {
        const ImRect frame = windowAround(inside);
        MemoLines memo;
        for (const test::DrawnLine& line : memoLines(lines()).lines) {
            // Its lines start where the text beside it starts: a field of the page under a dialog
            // holds the same memo elsewhere.
            if (!frame.Contains(ImVec2(line.min.x + 1, (line.min.y + line.max.y) / 2)) || std::fabs(line.min.x + 1 - inside.x) > 3) {
                continue;
            }
            memo.lines.push_back(line);
            memo.characters += test::withoutSpaces(line.text).size() / 2;
            EXPECT_LE(line.max.x, frame.Max.x + 0.5f) << where << ": a line runs past its frame";
        }
        EXPECT_EQ(memo.characters, characters) << where << ": the memo is not drawn whole";
        EXPECT_GT(memo.lines.size(), 1u) << where << ": the memo is drawn on one line";
    }

    // The Overline style's words as it draws them.
    static std::string overline(const char* key) {
        const std::string text = tr(key);
        return ui::Typography::instance().style(ui::TypeStyle::Overline).uppercase ? ui::UpperCaseText(text) : text;
    }
};

TEST_F(MemoWindowTest, TheConfirmationShowsAllOfALongMemo) {
    ASSERT_NO_FATAL_FAILURE(openPage(tr("send"), ui::Send));
    const std::string recipient = overline("send_recipient");
    const std::string memoLabel = overline("memo_optional");
    watch({recipient, "0.00000000"});
    ASSERT_FALSE(drawn(recipient).empty());
    const test::DrawnBox to = drawn(recipient).front();
    click(ImVec2(to.min.x + 40, to.max.y + 20));
    type(kRecipient);
    ASSERT_STREQ(ui::SharedSendForm().toAddress, kRecipient);
    ASSERT_TRUE(clickText("0.00000000"));
    type("1");
    ASSERT_DOUBLE_EQ(ui::SharedSendForm().amount, 1.0);
    const std::optional<test::DrawnBox> memo = drawnStill(memoLabel);
    ASSERT_TRUE(memo);
    click(ImVec2(memo->min.x + 40, memo->max.y + 20));
    type(longMemo());
    ASSERT_EQ(std::string(ui::SharedSendForm().memo), longMemo());
    ASSERT_TRUE(clickText(tr("review_send")));
    ASSERT_TRUE(stepUntil([] { return ui::SharedSendForm().confirmRequested; })) << "Review opened nothing";
    step(4);
    shoot("memos", "confirm");
    // The dialog's label, not the start of the form's "memo (optional)" under it.
    watch({overline("memo_upper"), memoLabel});
    const std::vector<test::DrawnBox> form = drawn(memoLabel);
    std::optional<test::DrawnBox> label;
    for (const test::DrawnBox& box : drawn(overline("memo_upper"))) {
        const bool ofForm = std::any_of(form.begin(), form.end(), [&](const auto& f) { return f.min.x == box.min.x && f.min.y == box.min.y; });
        if (!ofForm) label = box;
    }
    ASSERT_TRUE(label) << "the confirmation shows no memo label";
    expectWhole("the confirmation", ImVec2(label->min.x + 1, (label->min.y + label->max.y) / 2));
}

TEST_F(MemoWindowTest, HistoryAndTheDetailsDialogShowAllOfALongMemo) {
    ASSERT_NO_FATAL_FAILURE(openPage(tr("history"), ui::History));
    // The row's amount, the lowest of its drawings (the summary card above sums the same).
    const std::string amount = ui::FormatTransactionAmount(1.25);
    ASSERT_TRUE(drawnStill(amount)) << "no row";
    const auto boxes = drawn(amount);
    const auto row = std::max_element(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
    click(row->centre());
    ASSERT_TRUE(stepUntil([&] {
        watch({overline("memo_upper")});
        return !drawn(overline("memo_upper")).empty();
    })) << "the row did not open";
    step(3);
    shoot("memos", "history-row");
    expectWhole("the History row", overline("memo_upper"));

    const std::string full = tr("full_details");
    ASSERT_TRUE(clickText(full));
    ASSERT_TRUE(stepUntil([&] {
        watch({tr("memo_label")});
        return drawn(tr("memo_label")).size() == 1;
    })) << "no details dialog";
    step(4);
    shoot("memos", "details-dialog");
    expectWhole("the details dialog", tr("memo_label"));
}

class ChatMemoWindowTest : public MemoWindowTest {
protected:
    void SetUp() override {
        MemoWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        app_->provisionChatIdentityFromSecret("chat memo window test secret");
        ASSERT_TRUE(app_->chatStoreRef().hasIdentity());
        for (const chat::ChatMessage& m : ui::test::demoChatMessages()) app_->chatStoreRef().messages().insert(m);
        chat::ChatMessage plain = ui::test::demoChatMessages().front();
        plain.txid = "memo:plain";
        plain.timestamp += 100000;
        plain.body = longMemo();
        app_->chatStoreRef().messages().insert(plain);
    }
};

// A bubble of one long word, and one whose coin tile makes the page lay it out token by token.
TEST_F(ChatMemoWindowTest, ABubbleShowsAllOfALongMessage) {
    ASSERT_NO_FATAL_FAILURE(openPage(tr("chat"), ui::Chat));
    step(3);
    // The conversation's row shows the start of its last message: a click there opens it.
    std::optional<test::DrawnLine> preview;
    ASSERT_TRUE(stepUntil([&] {
        preview.reset();
        for (const test::DrawnLine& line : lines()) {
            const bool leftmost = !preview || line.min.x < preview->min.x;
            if (line.text.rfind(std::string(kZhe) + kZhe, 0) == 0 && leftmost) preview = line;
        }
        return preview.has_value();
    })) << "no conversation shows the message";
    click(ImVec2((preview->min.x + preview->max.x) / 2, (preview->min.y + preview->max.y) / 2));
    ASSERT_TRUE(stepUntil([] { return ui::chatPageState().selectedId == "demo-1"; })) << ui::chatPageState().selectedId;
    step(6);
    shoot("memos", "chat-plain");
    // The thread: the window of the bubble's first line, right of the list.
    const auto bubble = [&] {
        for (const test::DrawnLine& line : memoLines(lines()).lines) {
            if (line.min.x > preview->max.x + 20) return ImVec2(line.min.x + 1, (line.min.y + line.max.y) / 2);
        }
        return ImVec2(-1, -1);
    };
    expectWhole("a plain bubble", bubble());

    chat::ChatMessage rich = ui::test::demoChatMessages().front();
    rich.txid = "memo:rich";
    rich.timestamp += 200000;
    rich.body = ":znta: " + longMemo();
    app_->chatStoreRef().messages().insert(rich);
    step(6);
    shoot("memos", "chat-rich");
    expectWhole("a plain and a tiled bubble", bubble(), 512);
}

}  // namespace
}  // namespace zentara
