// What the light library reports doing to the wallet's files, read from its open, create and
// restore replies.
#include "wallet/lite_wallet_files.h"

#include <gtest/gtest.h>

#include <tuple>

#include <nlohmann/json.hpp>

namespace zentara::wallet {
namespace {

TEST(LiteWalletFiles, RepliesAreReadForTheirFileEvents) {
    struct Case {
        const char* reply;
        bool found;
        std::string restoredFrom;
        std::string problem;
        bool rebuilding;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases{
        {"OK", false, "", "", false, {}},
        {"", false, "", "", false, {}},
        {"Error: Cannot read wallet. No file at /w", false, "", "", false, {}},
        {R"({"result":"OK","wallet_files":{"restored_from":"/d/w.dat.bak"}})", true, "/d/w.dat.bak", "", false, {}},
        {R"({"result":"OK","wallet_files":{"restored_from":"/b","problem":"bad","kept":["/w.corrupt-1"]}})", true,
         "/b", "bad", false, {"/w.corrupt-1"}},
        {R"({"result":"OK","wallet_files":{"rebuilding":true,"kept":["/a","/b"]}})", true, "", "", true, {"/a", "/b"}},
        // A create's reply: the seed comes first and is not what is read.
        {R"({"seed":"abandon ability","birthday":120,"wallet_files":{"kept":["/w.dat.bak.replaced-9"]}})", true, "",
         "", false, {"/w.dat.bak.replaced-9"}},
        {R"({"seed":"abandon ability","birthday":120})", false, "", "", false, {}},
        {R"({"result":"OK","wallet_files":{}})", false, "", "", false, {}},
        {R"({"result":"OK","wallet_files":{"kept":[5,""]}})", false, "", "", false, {}},
        {R"({"result":"OK","wallet_files":"kept"})", false, "", "", false, {}},
        {R"({"result":"OK","wallet_files":{"kept":["/a")", false, "", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto events = parseLiteWalletFileEvents(c.reply);
        ASSERT_EQ(events.has_value(), c.found);
        if (!events) continue;
        EXPECT_EQ(events->restoredFrom, c.restoredFrom);
        EXPECT_EQ(events->problem, c.problem);
        EXPECT_EQ(events->rebuilding, c.rebuilding);
        EXPECT_EQ(events->kept, c.kept);
    }
}

// A save's reply tells of a backup it could not write and of folders it moved out of the way of
// its temporary files; a bare success holds no events.
TEST(LiteWalletFiles, ASavesReplyTellsOfItsBackupAndTheFoldersItMovedAside) {
    const auto saved = parseLiteWalletFileEvents(
        "{\n  \"result\": \"success\",\n  \"wallet_files\": {\n    \"backup_error\": \"Is a directory (os error 21)\",\n"
        "    \"backup_error_reason\": \"os_error\",\n    \"backup_os_error\": 21,\n"
        "    \"moved_aside\": [\"/d/w.dat.bak.tmp.kept-5\"]\n  }\n}");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->backupError, "Is a directory (os error 21)");
    EXPECT_EQ(saved->backupErrorReason, "os_error");
    EXPECT_EQ(saved->backupOsError, 21);
    EXPECT_EQ(saved->movedAside, (std::vector<std::string>{"/d/w.dat.bak.tmp.kept-5"}));
    EXPECT_TRUE(saved->kept.empty());
    EXPECT_FALSE(parseLiteWalletFileEvents("{\n  \"result\": \"success\"\n}"));
    EXPECT_FALSE(parseLiteWalletFileEvents(R"({"result":"success","wallet_files":{"backup_error":""}})"));

    // A backup written again after a failure, and folders moved from the log's name, are events
    // too; a written flag that is no flag is none.
    const auto mended = parseLiteWalletFileEvents(
        R"({"result":"success","wallet_files":{"backup_written":true,"folders_moved_aside":["/d/w.debug.log.kept-5"]}})");
    ASSERT_TRUE(mended);
    EXPECT_TRUE(mended->backupWritten);
    EXPECT_TRUE(mended->backupError.empty());
    EXPECT_EQ(mended->foldersMovedAside, std::vector<std::string>{"/d/w.debug.log.kept-5"});
    EXPECT_FALSE(parseLiteWalletFileEvents(R"({"result":"success","wallet_files":{"backup_written":"yes"}})"));
    EXPECT_FALSE(parseLiteWalletFileEvents(R"({"result":"success","wallet_files":{"backup_written":false}})"));

    // Why an opened wallet's file could not be used, as a kind.
    const auto opened = parseLiteWalletFileEvents(
        R"({"result":"OK","wallet_files":{"restored_from":"/d/w.dat.bak","problem":"the file is empty","problem_reason":"empty"}})");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->problemReason, "empty");
    EXPECT_EQ(opened->problemOsError, 0);
    const auto unread = parseLiteWalletFileEvents(
        R"x({"result":"OK","wallet_files":{"restored_from":"/d/w.dat.bak","problem":"Permission denied (os error 13)",)x"
        R"("problem_reason":"os_error","problem_os_error":13}})");
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->problemReason, "os_error");
    EXPECT_EQ(unread->problemOsError, 13);
}

// A new, restored or rescanned wallet that did not take the server's tree state at its starting
// height says so among the events, with both heights; a member without its heights is nothing.
TEST(LiteWalletFiles, AStartingTreeNotTakenIsAnEvent) {
    const auto restored = parseLiteWalletFileEvents(
        R"({"result":"OK","wallet_files":{"start_tree":{"height":14999,"scans_from":100,"why":"its tree is off"}}})");
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->startTree);
    EXPECT_EQ(restored->startTree->height, 14999u);
    EXPECT_EQ(restored->startTree->scansFrom, 100u);
    EXPECT_EQ(restored->startTree->why, "its tree is off");
    EXPECT_TRUE(restored->kept.empty());
    EXPECT_FALSE(parseLiteWalletFileEvents(R"({"result":"OK","wallet_files":{"start_tree":{"why":"x"}}})"));
    EXPECT_FALSE(
        parseLiteWalletFileEvents(R"({"result":"OK","wallet_files":{"start_tree":{"height":-1,"scans_from":1}}})"));
    EXPECT_FALSE(parseLiteWalletFileEvents(R"({"result":"OK","wallet_files":{"start_tree":7}})"));
}

// An encrypted wallet's copies that may hold its seed in the clear: in an open reply's file
// events, and in the reply of `encrypt` (only when it succeeded).
TEST(LiteWalletFiles, PlainCopiesAreReadFromOpenAndEncryptReplies) {
    const auto opened = parseLiteWalletFileEvents(
        R"({"result":"OK","wallet_files":{"plain_copies":["/d/w.dat.corrupt-1","/d/w.dat.replaced-2"]}})");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->plainCopies, (std::vector<std::string>{"/d/w.dat.corrupt-1", "/d/w.dat.replaced-2"}));
    EXPECT_TRUE(opened->kept.empty());
    EXPECT_FALSE(parseLiteWalletFileEvents(R"({"result":"OK","wallet_files":{"plain_copies":[]}})"));

    struct Case {
        const char* reply;
        std::vector<std::string> copies;
    };
    const std::vector<Case> cases{
        {"{\n  \"result\": \"success\",\n  \"plain_copies\": [\n    \"/d/w.dat.corrupt-1\"\n  ]\n}", {"/d/w.dat.corrupt-1"}},
        {R"({"result": "success"})", {}},
        {R"({"result": "error", "error": "Wallet is already encrypted", "plain_copies": ["/d/x"]})", {}},
        {R"({"result": "success", "plain_copies": [7, "", "/d/y"]})", {"/d/y"}},
        {R"({"result": "success", "plain_copies": "/d/z"})", {}},
        {"Error: not json", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLitePlainCopies(c.reply), c.copies) << c.reply;
}

// An open that failed because neither file can be read is told from any other failure by the
// library's "Unreadable: " field, not by its words; the copies it kept come from its "Kept: "
// lines.
TEST(LiteWalletFiles, AnOpenThatFoundNeitherFileReadableIsToldApart) {
    const std::string unreadable =
        "Error: Neither the wallet file nor its backup can be read (wallet file: the file is empty; backup: failed "
        "to fill whole buffer)\nKept: /l/w.dat.corrupt-5\nKept: /l/w.dat.bak.corrupt-5\n"
        "Unreadable: {\"wallet_file\":\"empty\",\"backup\":\"damaged\"}";
    const auto found = parseLiteWalletUnreadable(unreadable);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->details, "Neither the wallet file nor its backup can be read (wallet file: the file is empty; "
                              "backup: failed to fill whole buffer)");
    EXPECT_EQ(found->kept, (std::vector<std::string>{"/l/w.dat.corrupt-5", "/l/w.dat.bak.corrupt-5"}));
    EXPECT_EQ(found->walletFile, "empty");
    EXPECT_EQ(found->backup, "damaged");
    const auto otherWords = parseLiteWalletUnreadable(
        "Error: Die Wallet kann nicht gelesen werden\nUnreadable: {\"wallet_file\":\"missing\",\"backup\":\"newer_version\"}");
    ASSERT_TRUE(otherWords);
    EXPECT_TRUE(otherWords->kept.empty());
    EXPECT_EQ(otherWords->walletFile, "missing");
    EXPECT_EQ(otherWords->backup, "newer_version");
    for (const char* other : {"Error: failed to fill whole buffer", "Error: Cannot read wallet. No file at /l/w.dat",
                              "could not reach any lite server", "",
                              "Error: Neither the wallet file nor its backup can be read (wallet file: missing; backup: x)",
                              "Error: x\nUnreadable: not json", "Error: x\nUnreadable: {\"wallet_file\":\"empty\"}",
                              "Unreadable: {\"wallet_file\":\"empty\",\"backup\":\"empty\"}"}) {
        EXPECT_FALSE(parseLiteWalletUnreadable(other)) << other;
    }
}

// Events kept for a later start read back as they were, each in the library's own form; a text
// that is not such a list reads as nothing, and an element that holds no event is left out.
TEST(LiteWalletFiles, KeptEventsReadBackAsTheyWere) {
    LiteWalletFileEvents saved;
    saved.backupError = "Is a directory (os error 21)";
    saved.backupErrorReason = "os_error";
    saved.backupOsError = 21;
    saved.movedAside = {"/d/w.dat.bak.tmp.kept-5", "/d/w.dat.tmp.kept-5"};
    LiteWalletFileEvents opened{"/d/w.dat.bak", "failed its check", true, {"/d/w.dat.corrupt-1"}};
    opened.plainCopies = {"/d/w.dat.replaced-2"};
    opened.problemReason = "os_error";
    opened.problemOsError = 13;
    opened.backupWritten = true;
    opened.foldersMovedAside = {"/d/imgui.ini.kept-3"};
    LiteWalletFileEvents restored;
    restored.startTree = LiteStartTreeRefused{14999, 100, "its tree is off"};
    const std::string text = liteWalletFileEventsListText({saved, opened, restored});
    const auto back = parseLiteWalletFileEventsList(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 3u);
    const auto same = [](const LiteWalletFileEvents& a, const LiteWalletFileEvents& b) {
        const auto tree = [](const LiteWalletFileEvents& e) {
            return e.startTree ? std::make_tuple(e.startTree->height, e.startTree->scansFrom, e.startTree->why)
                               : std::make_tuple(std::uint64_t{0}, std::uint64_t{0}, std::string("none"));
        };
        return a.restoredFrom == b.restoredFrom && a.problem == b.problem && a.rebuilding == b.rebuilding &&
               a.kept == b.kept && a.plainCopies == b.plainCopies && a.backupError == b.backupError &&
               a.movedAside == b.movedAside && a.backupWritten == b.backupWritten &&
               a.foldersMovedAside == b.foldersMovedAside && a.problemReason == b.problemReason && a.problemOsError == b.problemOsError &&
               a.backupErrorReason == b.backupErrorReason && a.backupOsError == b.backupOsError && tree(a) == tree(b);
    };
    EXPECT_TRUE(same((*back)[0], saved)) << text;
    EXPECT_TRUE(same((*back)[1], opened)) << text;
    EXPECT_TRUE(same((*back)[2], restored)) << text;
    // Each element is what a save's reply holds.
    const auto asReply = parseLiteWalletFileEvents(R"({"result":"success","wallet_files":)" +
                                                   nlohmann::json::parse(text)["wallet_files"][0].dump() + "}");
    ASSERT_TRUE(asReply);
    EXPECT_TRUE(same(*asReply, saved));

    EXPECT_EQ(parseLiteWalletFileEventsList(liteWalletFileEventsListText({}))->size(), 0u);
    const auto partly = parseLiteWalletFileEventsList(R"({"wallet_files":[{},{"moved_aside":["/d/x"]},7]})");
    ASSERT_TRUE(partly);
    ASSERT_EQ(partly->size(), 1u);
    EXPECT_EQ(partly->front().movedAside, std::vector<std::string>{"/d/x"});
    for (const char* damaged : {"", "{\"wallet_files\":[{\"moved_aside\":[\"/d/x\"]}", "[]", R"({"wallet_files":{}})",
                                R"({"other":[]})"}) {
        EXPECT_FALSE(parseLiteWalletFileEventsList(damaged)) << damaged;
    }
}

}  // namespace
}  // namespace zentara::wallet
