#include "ui/dialogs/transaction_export.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "i18n/i18n.h"
#include "test_host.h"
#include "ui/widgets/notifications.h"
#include "support/test_env.h"
#include "util/paths.h"

namespace zentara::ui {
namespace {

using test::readFile;

TEST(EscapeCsvField, FormulaPrefixesAndQuoting) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"send", "send"},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-5", "'-5"},
        {"@x", "'@x"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"-5,3", "\"'-5,3\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"a\rb", "a\rb"},
        {"a=b", "a=b"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeCsvField(c.in), c.out) << c.in;
}

// The fee follows the seven columns of before. A move to an own address says so, with the
// coins moved (empty when the wallet could not tell) and its fee; no zero reads "-0".
TEST(TransactionsCsv, HeaderRowsAndCrLfLineEnds) {
    std::vector<TransactionInfo> rows(5);
    rows[0] = {"ab12", "send", -0.5, 1772460189, 3, "t1abc", "", "-5,3", 0.0001};
    rows[1] = {"cd34", "receive", 12, 0, 0, "zs1x", "", "two\nlines"};
    rows[2] = {"ef56", "self", 1.5, 0, 7, "zs1own", "", "", 0.0001};
    rows[3] = {"ef78", "self", 0, 0, 7, "zs1own", "", "", 0.0001};
    rows[4] = {"ef90", "send", -0.0, 0, 1, "", "", ""};
    const std::string csv = BuildTransactionsCsv(rows);
    EXPECT_EQ(csv,
              "Date,Type,Amount,Address,TXID,Confirmations,Memo,Fee,Status\r\n"
              "2026-03-02 14:03:09,send,-0.50000000,t1abc,ab12,3,\"'-5,3\",0.00010000,\r\n"
              "1970-01-01 00:00:00,receive,12.00000000,zs1x,cd34,0,\"two\r\nlines\",,\r\n"
              "1970-01-01 00:00:00,self,1.50000000,zs1own,ef56,7,,0.00010000,\r\n"
              "1970-01-01 00:00:00,self,,zs1own,ef78,7,,0.00010000,\r\n"
              "1970-01-01 00:00:00,send,0.00000000,,ef90,1,,,\r\n");
}

// A send whose full transaction is not read yet, as History shows it: its recipient is not known
// yet, said in the Address column in the file's own English whatever the program's language, its
// amount all that left the wallet and no fee of its own; a fee the row knows stands apart.
TEST(TransactionsCsv, ASendWhoseRecipientIsNotKnownYetSaysSo) {
    struct Case {
        const char* name;
        TransactionInfo row;
        const char* line;
    };
    TransactionInfo unread{"ab12", "send", -5.0001, 0, 3, "", "", ""};
    unread.recipientPending = true;
    TransactionInfo unreadWithAddress = unread;
    unreadWithAddress.address = "zs1stale";
    TransactionInfo unreadWithFee = unread;
    unreadWithFee.amount = -5;
    unreadWithFee.fee = 0.0001;
    TransactionInfo read{"ab12", "send", -5, 0, 3, "zs1peer", "", "", 0.0001};
    const Case cases[] = {
        {"unread", unread, "1970-01-01 00:00:00,send,-5.00010000,(recipient not known yet),ab12,3,,,\r\n"},
        {"unread, an address left from before", unreadWithAddress,
         "1970-01-01 00:00:00,send,-5.00010000,(recipient not known yet),ab12,3,,,\r\n"},
        {"unread, its fee known", unreadWithFee,
         "1970-01-01 00:00:00,send,-5.00000000,(recipient not known yet),ab12,3,,0.00010000,\r\n"},
        {"read", read, "1970-01-01 00:00:00,send,-5.00000000,zs1peer,ab12,3,,0.00010000,\r\n"},
    };
    for (const char* language : {"en", "de", "ru"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.name);
            EXPECT_EQ(BuildTransactionsCsv({c.row}),
                      std::string("Date,Type,Amount,Address,TXID,Confirmations,Memo,Fee,Status\r\n") + c.line);
        }
    }
    I18n::instance().loadLanguage("en");
}

// A send that expired unmined took nothing, and one whose fate is not known may not have gone: the
// Status column, last so that every column before it stays where it was, says so in the file's
// own English whatever the program's language, beside the send's type, amount and fee as History
// keeps them. Every other row leaves it empty.
TEST(TransactionsCsv, ASendThatExpiredOrWhoseFateIsNotKnownSaysSo) {
    struct Case {
        const char* name;
        TxSendState state;
        bool recipientPending;
        const char* line;
    };
    const Case cases[] = {
        {"mined", TxSendState::Normal, false, "1970-01-01 00:00:00,send,-4.00000000,zs1peer,e721,0,,0.00010000,\r\n"},
        {"expired", TxSendState::Expired, false,
         "1970-01-01 00:00:00,send,-4.00000000,zs1peer,e721,0,,0.00010000,expired (not mined)\r\n"},
        {"not known", TxSendState::StatusUnknown, false,
         "1970-01-01 00:00:00,send,-4.00000000,zs1peer,e721,0,,0.00010000,status not known\r\n"},
        {"expired, its recipient not known yet", TxSendState::Expired, true,
         "1970-01-01 00:00:00,send,-4.00000000,(recipient not known yet),e721,0,,0.00010000,expired (not mined)\r\n"},
        {"not known, its recipient not known yet", TxSendState::StatusUnknown, true,
         "1970-01-01 00:00:00,send,-4.00000000,(recipient not known yet),e721,0,,0.00010000,status not known\r\n"},
    };
    for (const char* language : {"en", "ru", "zh"}) {
        ASSERT_TRUE(I18n::instance().loadLanguage(language));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.name);
            TransactionInfo row{"e721", "send", -4, 0, 0, "zs1peer", "", "", 0.0001};
            row.sendState = c.state;
            row.recipientPending = c.recipientPending;
            EXPECT_EQ(BuildTransactionsCsv({row}),
                      std::string("Date,Type,Amount,Address,TXID,Confirmations,Memo,Fee,Status\r\n") + c.line);
        }
    }
    I18n::instance().loadLanguage("en");
}

// A reader that takes the first eight columns by place reads what it read before the Status
// column came; one that sums what left the wallet can leave out what the Status column names.
TEST(TransactionsCsv, SumOfSendsWithoutTheExpiredIsWhatLeft) {
    std::vector<TransactionInfo> rows(3);
    rows[0] = {"a0a8", "send", -4, 0, 12, "zs1gtgjs", "", "rent, march", 0.0001};
    rows[1] = {"e721", "send", -4, 0, 0, "zs1gtgjs", "", "rent, march", 0.0001};
    rows[1].sendState = TxSendState::Expired;
    rows[2] = {"f00d", "send", -1, 0, 0, "zs1other", "", "", 0.0001};
    rows[2].sendState = TxSendState::StatusUnknown;
    std::istringstream lines(BuildTransactionsCsv(rows));
    std::string line;
    std::getline(lines, line);
    long long leftMottis = 0;
    int counted = 0;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        // Split on commas outside quotes.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted) {
                fields.emplace_back();
            } else {
                fields.back().push_back(c);
            }
        }
        ASSERT_EQ(fields.size(), 9u) << line;
        EXPECT_EQ(fields[1], "send");
        if (!fields[8].empty()) continue;
        ++counted;
        leftMottis += std::llround((std::stod(fields[2]) - std::stod(fields[7])) * 1e8);
    }
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(leftMottis, -400010000);
}

TEST(TransactionsCsv, DefaultFileNameAndPlainNames) {
    EXPECT_EQ(DefaultTransactionsFileName(1772460189), "zentara_transactions_20260302_140309.csv");
    for (const char* bad : {"", ".", "..", "../x.csv", "a/b.csv", "/etc/passwd"}) {
        EXPECT_FALSE(ExportTransactionsCsv({TransactionInfo{}}, bad).ok) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(util::getAppDataDir()).parent_path() / "x.csv"));
}

class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        Notifications::instance().activeToasts.clear();
        host_.wallet.transactions = {{"ab12", "send", -0.5, 1772460189, 3, "t1abc", "", "memo"}};
        ExportTransactionsDialog::show();
    }
    void TearDown() override { ExportTransactionsDialog::hide(); }

    std::string lastToast() const {
        const auto& toasts = Notifications::instance().activeToasts;
        return toasts.empty() ? std::string() : toasts.back().message;
    }

    test::DialogTestHost host_;
};

TEST_F(ExportDialog, WritesPrivateFileAndOverwritesOnSecondExport) {
    ExportTransactionsDialog::setFileName("history.csv");
    ExportTransactionsDialog::runExport(host_);
    const std::string path = util::getAppDataDir() + "history.csv";
    ASSERT_EQ(ExportTransactionsDialog::exportedPath(), path);
    EXPECT_EQ(lastToast(), "Transactions exported successfully");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(readFile(path).find("ab12"), std::string::npos);

    host_.wallet.transactions[0].txid = "ef56";
    ExportTransactionsDialog::runExport(host_);
    EXPECT_NE(readFile(path).find("ef56"), std::string::npos);
    EXPECT_EQ(readFile(path).find("ab12"), std::string::npos);
}

TEST_F(ExportDialog, FailedWriteKeepsEarlierFileAndSaysSo) {
    ExportTransactionsDialog::setFileName("keep.csv");
    ExportTransactionsDialog::runExport(host_);
    const std::string path = util::getAppDataDir() + "keep.csv";
    const std::string before = readFile(path);
    ASSERT_FALSE(before.empty());

    // A folder where the temporary file would go makes the atomic write fail (root or not).
    ExportTransactionsDialog::setFileName("blocked.csv");
    std::filesystem::create_directories(util::getAppDataDir() + "blocked.csv");
    ExportTransactionsDialog::runExport(host_);
    EXPECT_TRUE(ExportTransactionsDialog::exportedPath().empty());
    EXPECT_EQ(ExportTransactionsDialog::error(), "Failed to create CSV file");
    EXPECT_EQ(lastToast(), "Failed to create CSV file");
    EXPECT_EQ(readFile(path), before);

    ExportTransactionsDialog::setFileName("../escape.csv");
    ExportTransactionsDialog::runExport(host_);
    EXPECT_EQ(ExportTransactionsDialog::error(), "Failed to create CSV file");
}

TEST_F(ExportDialog, NoRowsOnlyWarns) {
    host_.wallet.transactions.clear();
    ExportTransactionsDialog::setFileName("none.csv");
    ExportTransactionsDialog::runExport(host_);
    EXPECT_EQ(lastToast(), "No transactions to export");
    EXPECT_TRUE(ExportTransactionsDialog::exportedPath().empty());
    EXPECT_TRUE(ExportTransactionsDialog::error().empty());
    EXPECT_FALSE(std::filesystem::exists(util::getAppDataDir() + "none.csv"));
}

}  // namespace
}  // namespace zentara::ui
