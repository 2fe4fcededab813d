/*
 * Tests the bridge that wraps the C entry table, using the fake library to script replies and
 * count what comes back. The tests cover how a reply becomes a result, who frees each string, and
 * how an incomplete table is refused before an entry is reached. The fixture resets the shared
 * fake first, so counts start at zero. Shutdown happens when a bridge is destroyed, so tests that
 * count it close the bridge's scope before checking.
 */
#include "wallet/lite_client_bridge.h"

#include <gtest/gtest.h>

#include <cstring>

#include "wallet/fake_lite_library.h"

namespace zentara::wallet {
namespace {

using test::FakeLiteLibrary;

class LiteBridge : public ::testing::Test {
protected:
    void SetUp() override { lib().reset(); }
    static FakeLiteLibrary& lib() { return FakeLiteLibrary::instance(); }
};

TEST_F(LiteBridge, ReplyBeginningWithErrorColonIsAFailureOthersAreReplies) {
    struct Case {
        std::string reply;
        bool ok;
    };
    // Only the exact text "Error:" at the very start marks a failure. The whole reply, prefix
    // included, becomes the error, and an empty reply is a success.
    const Case cases[] = {
        {"Error: Light Client is not initialized", false},
        {"Error:", false},
        {" Error: leading blank", true},
        {"error: lower case", true},
        {"", true},
        {"{\"result\": \"success\"}", true},
    };
    LiteClientBridge bridge(lib().table());
    for (const auto& c : cases) {
        lib().onExecute([&](const std::string&, const std::string&) { return c.reply; });
        const LiteBridgeResult r = bridge.execute("balance", "");
        EXPECT_EQ(r.ok, c.ok) << c.reply;
        EXPECT_EQ(c.ok ? r.output : r.error, c.reply);
        EXPECT_EQ(c.ok ? r.error : r.output, "");
    }
    // Six cases make six strings, failures and the empty reply included. The bridge is still alive
    // here, so they were freed during execute() and not by its destructor.
    EXPECT_EQ(lib().frees(), 6) << "every returned string is handed back once";
    EXPECT_EQ(lib().outstandingStrings(), 0);
}

TEST_F(LiteBridge, NullReplyIsAFailureAndIsNeverFreed) {
    lib().onExecute([](const std::string&, const std::string&) { return std::nullopt; });
    LiteClientBridge bridge(lib().table());
    const LiteBridgeResult r = bridge.execute("info", "");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "lite bridge returned a null string");
    EXPECT_EQ(lib().frees(), 0);
}

TEST_F(LiteBridge, EmptyCommandIsRefusedAfterTheCompletenessCheck) {
    LiteClientBridge complete(lib().table());
    // The same call gives two different errors, which fixes the order of the checks. One missing
    // entry makes the table incomplete, even checkServer, which this command has no use for.
    EXPECT_EQ(complete.execute("", "x").error, "lite command is empty");
    LiteEntryTable partial = lib().table();
    partial.checkServer = nullptr;
    LiteClientBridge incomplete(partial);
    EXPECT_EQ(incomplete.execute("", "x").error, "lite backend is unavailable");
    EXPECT_TRUE(lib().calls().empty());
}

TEST_F(LiteBridge, IncompleteTableRefusesEverythingAndNeverShutsDown) {
    // The fake would answer true, so the false below can only come from the bridge's refusal.
    lib().setWalletExists(true);
    {
        LiteEntryTable partial = lib().table();
        partial.shutdown = nullptr;
        LiteClientBridge bridge(partial);
        EXPECT_FALSE(bridge.isAvailable());
        EXPECT_FALSE(bridge.walletExists("main"));
        EXPECT_EQ(bridge.initializeNew(false, "https://x").error, "lite backend is unavailable");
        EXPECT_EQ(bridge.initializeExisting(false, "https://x").error, "lite backend is unavailable");
        EXPECT_EQ(bridge.initializeFromSeed(false, "https://x", "seed", 1, 0, false).error,
                  "lite backend is unavailable");
        EXPECT_EQ(bridge.execute("info", "").error, "lite backend is unavailable");
    }
    {
        LiteEntryTable partial = lib().table();
        partial.execute = nullptr;
        // The second argument replaces the default text for an unavailable backend. This table
        // does have a shutdown entry, yet the count below stays at 0 because the table is
        // incomplete.
        LiteClientBridge bridge(partial, "library failed to load");
        EXPECT_EQ(bridge.execute("info", "").error, "library failed to load");
    }
    EXPECT_TRUE(lib().calls().empty());
    EXPECT_EQ(lib().shutdowns(), 0);
}

TEST_F(LiteBridge, CompleteBridgeShutsTheLibraryDownOnceAndAMovedFromOneNever) {
    {
        LiteClientBridge first(lib().table());
        // The right to shut down moves from first to second to third. All three are destroyed at
        // the closing brace, but only third still holds a table, so the count is 1.
        LiteClientBridge second(std::move(first));
        EXPECT_FALSE(first.isAvailable());  // NOLINT(bugprone-use-after-move): a moved-from bridge is empty
        LiteClientBridge third;
        third = std::move(second);
    }
    EXPECT_EQ(lib().shutdowns(), 1);
}

TEST_F(LiteBridge, ArgumentsReachTheEntriesUnchanged) {
    LiteClientBridge bridge(lib().table());
    bridge.execute("send", "[{\"address\": \"zs1\"}]  ");
    bridge.initializeFromSeed(false, "https://lite.example:443", "word1 word2", 7, 2, true);
    // The fake records the URL as the command and the seed as the arguments. It does not keep 7, 2
    // and true, so those are not compared.
    const auto calls = lib().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, "send");
    EXPECT_EQ(calls[0].arguments, "[{\"address\": \"zs1\"}]  ");
    EXPECT_EQ(calls[1].command, "https://lite.example:443");
    EXPECT_EQ(calls[1].arguments, "word1 word2");
}

namespace {
// The string owner takes a plain function pointer, which cannot capture, so the count lives in a
// global and the test sets it to zero first.
int g_plainFrees = 0;
void countingFree(char* text) {
    ++g_plainFrees;
    std::free(text);
}
}  // namespace

TEST_F(LiteBridge, OwnerConsumesOnceAndReleasesOnDestructionWhenNeverConsumed) {
    g_plainFrees = 0;
    {
        LiteBridgeString owner(strdup("reply"), &countingFree);
        EXPECT_TRUE(owner.consume().ok);
        const LiteBridgeResult again = owner.consume();
        EXPECT_FALSE(again.ok);
        EXPECT_EQ(again.error, "lite bridge string result already consumed");
    }
    // Checked after the owner is gone, so it covers both the refused second consume and the
    // destructor: neither frees the string again.
    EXPECT_EQ(g_plainFrees, 1);
    { LiteBridgeString neverConsumed(strdup("seed words"), &countingFree); }
    EXPECT_EQ(g_plainFrees, 2);

    char* leaked = strdup("no free entry");
    {
        // Without a free function the owner cannot release the string, so the test keeps the
        // pointer and frees it itself.
        LiteBridgeString owner(leaked, nullptr);
        EXPECT_EQ(owner.consume().error, "lite bridge freeString function is unavailable");
    }
    std::free(leaked);
}

}  // namespace
}  // namespace zentara::wallet
