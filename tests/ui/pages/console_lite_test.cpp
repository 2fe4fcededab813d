/*
 * Checks the light console's back end without a server: the sync line in the header, the rewriting
 * of a typed send, the behaviour with no controller, and the mirroring of the wallet log. The
 * executor gets what it needs through replaceable getters, so a test can supply a null controller
 * or leave them empty. Language and log buffer are process-wide, which is why one test puts
 * English back and another tolerates older log entries.
 */
#include "ui/pages/console_lite.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"
#include "ui/pages/console_tab.h"
#include "wallet/lite_log_buffer.h"

namespace zentara::ui {
namespace {

TEST(LiteConsole, SyncLine) {
    // The fraction is turned into a percentage with one decimal and held within 0 to 100: 0.425
    // gives 42.5%, 1.7 gives 100.0% and -0.2 gives 0.0%. Once synced, only the block is shown.
    EXPECT_EQ(LiteSyncLine({true, 0.425, 1200, 2000}), "Syncing 42.5%  (block 1200 / 2000)");
    EXPECT_EQ(LiteSyncLine({true, 1.7, 5, 5}), "Syncing 100.0%  (block 5 / 5)");
    EXPECT_EQ(LiteSyncLine({true, -0.2, 0, 5}), "Syncing 0.0%  (block 0 / 5)");
    EXPECT_EQ(LiteSyncLine({false, 1.0, 1250, 1250}), "Synced  (block 1250)");
    // The console's header speaks the user's language, its block word too.
    ASSERT_TRUE(I18n::instance().loadLanguage("ru"));
    EXPECT_EQ(LiteSyncLine({true, 0.425, 1200, 2000}), "Синхронизация 42.5%  (блок 1200 / 2000)");
    EXPECT_EQ(LiteSyncLine({false, 1.0, 1250, 1250}), "Синхронизировано  (блок 1250)");
    ASSERT_TRUE(I18n::instance().loadLanguage("de"));
    EXPECT_EQ(LiteSyncLine({false, 1.0, 1250, 1250}), "Synchronisiert  (Block 1250)");
    // Later tests in the same process compare English texts.
    I18n::instance().loadLanguage("en");
}

// The library's help documents `send <address> <amount in mottis> "memo"`; the library itself
// takes one JSON array, so the form is turned into one.
TEST(LiteConsole, TheDocumentedSendFormBecomesTheArrayTheLibraryTakes) {
    struct Case {
        const char* line;
        const char* sent;  // nullptr: refused with a reason
    };
    // Only an address with a whole amount, and optionally one memo, is rewritten; other argument
    // counts and a ready array pass through untouched. The amount must be a plain integer that
    // fits, so 1.5, 1,5, -3 and the 23-digit number are refused instead of rounded or cut. Leading
    // blanks and the spelling "Send" are kept.
    const Case cases[] = {
        {"send zs1peer 150000000 \"thanks a lot\"", "send [{\"address\":\"zs1peer\",\"amount\":150000000,\"memo\":\"thanks a lot\"}]"},
        {"send t1peer 5", "send [{\"address\":\"t1peer\",\"amount\":5}]"},
        {"  Send zs1peer 7 'hi'", "  Send [{\"address\":\"zs1peer\",\"amount\":7,\"memo\":\"hi\"}]"},
        {"send zs1peer 1.5", nullptr},
        {"send zs1peer 1,5", nullptr},
        {"send zs1peer -3", nullptr},
        {"send zs1peer 99999999999999999999999", nullptr},
        {"send [{\"address\":\"zs1peer\",\"amount\":1}]", "send [{\"address\":\"zs1peer\",\"amount\":1}]"},
        {"send", "send"},
        {"send zs1peer", "send zs1peer"},
        {"send a b c d", "send a b c d"},
        {"balance", "balance"},
    };
    for (const Case& c : cases) {
        // Exactly one of the two fields is filled: a line to send on, or a reason that names the
        // unit.
        const LiteConsoleLineRewrite rewritten = RewriteLiteConsoleLine(c.line);
        if (c.sent) {
            EXPECT_EQ(rewritten.line, c.sent) << c.line;
            EXPECT_TRUE(rewritten.error.empty()) << c.line;
        } else {
            EXPECT_TRUE(rewritten.line.empty()) << c.line;
            EXPECT_NE(rewritten.error.find("mottis"), std::string::npos) << c.line << ": " << rewritten.error;
        }
    }
}

TEST(LiteConsole, WithoutAControllerNothingRuns) {
    LiteConsoleSources sources;
    sources.controller = [] { return nullptr; };
    sources.lastError = [] { return std::string("timeout"); };
    LiteConsoleExecutor executor(sources);
    EXPECT_FALSE(executor.isReady());
    EXPECT_FALSE(executor.isBusy());
    // With no controller the command is dropped without output from the executor. The message the
    // user sees comes from the console, as the end of the test shows.
    executor.submit("balance");
    std::string text;
    bool isError = false;
    EXPECT_FALSE(executor.pollOutput(text, isError));
    EXPECT_EQ(executor.statusLabel().text, "No backend");
    const auto lines = executor.statusLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Last error: timeout");
    EXPECT_FALSE(executor.channelCapabilities().daemon);
    EXPECT_FALSE(executor.channelCapabilities().rpcTrace);

    ConsoleTab console;
    console.submitConsoleCommand(executor, "balance");
    console.driveBackEnd(executor);
    EXPECT_EQ(console.lines().back().text, "Error: no wallet open");
}

TEST(LiteConsole, TheLogIsMirroredOnce) {
    LiteConsoleExecutor executor(LiteConsoleSources{});
    wallet::LiteLogBuffer::instance().append("Wallet opened");
    std::vector<std::pair<std::string, ConsoleChannel>> got;
    ConsoleSink sink = [&](const std::string& text, ConsoleChannel channel) { got.emplace_back(text, channel); };
    executor.update(sink);
    // The buffer is shared, so entries of other tests may arrive first; only the last one is
    // judged.
    ASSERT_FALSE(got.empty());
    EXPECT_NE(got.back().first.find("Wallet opened"), std::string::npos);
    EXPECT_EQ(got.back().second, ConsoleChannel::Success);
    got.clear();
    // The executor remembers how far it has read, so a second update with nothing new passes on
    // nothing, and the next entry arrives alone.
    executor.update(sink);
    EXPECT_TRUE(got.empty());
    wallet::LiteLogBuffer::instance().append("Server unreachable");
    executor.update(sink);
    ASSERT_EQ(got.size(), 1u);
    // The entry was appended as bare text, so the channel follows from its wording: "opened" led
    // to Success, "unreachable" leads to Error.
    EXPECT_EQ(got[0].second, ConsoleChannel::Error);
}

}  // namespace
}  // namespace zentara::ui
