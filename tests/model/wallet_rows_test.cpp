#include "model/wallet_rows.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/format/time_format.h"

namespace zentara {
namespace {

// Rows are built field by field: the wallet state's records gain more fields over time.
AddressInfo addressRow(double balance, bool isMine) {
    AddressInfo row;
    row.balance = balance;
    row.isMine = isMine;
    return row;
}
AddressInfo own(double balance) { return addressRow(balance, true); }
AddressInfo watchOnly(double balance) { return addressRow(balance, false); }

PeerInfo peerRow(int64_t conntime) {
    PeerInfo row;
    row.conntime = conntime;
    return row;
}

BannedPeer banRow(int64_t bannedUntil) {
    BannedPeer row;
    row.banned_until = bannedUntil;
    return row;
}

TEST(FindLargestBalanceIndex, Table) {
    struct Case {
        std::vector<AddressInfo> rows;
        int expected;
    };
    const Case cases[] = {
        {{}, -1},
        {{own(0), own(0)}, -1},
        {{own(-1)}, -1},
        {{own(1), watchOnly(50), own(3)}, 2},
        {{own(2), own(5), own(5)}, 1},  // the first of a tie
        {{watchOnly(9)}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(findLargestBalanceIndex(c.rows), c.expected);
}

TEST(SortedAddressIndices, OwnRowsLargestFirst) {
    const std::vector<AddressInfo> rows = {own(1), watchOnly(99), own(0), own(7), own(3)};
    EXPECT_EQ(sortedAddressIndices(rows, true), (std::vector<size_t>{3, 4, 0}));
    const std::vector<size_t> all = sortedAddressIndices(rows, false);
    EXPECT_EQ(all, (std::vector<size_t>{3, 4, 0, 2}));
    EXPECT_TRUE(sortedAddressIndices({}, false).empty());
}

TEST(TxRows, TimeAndTypeTexts) {
    util::setUse12HourClock(false);
    TransactionInfo row;
    EXPECT_EQ(formatTxTime(row), "Unknown");
    row.time = 1700000000;
    EXPECT_EQ(formatTxTime(row), "2023-11-14 22:13");
    row.time = -5;  // not 0, so it is formatted, and the formatter has nothing to show
    EXPECT_EQ(formatTxTime(row), "");

    struct Case {
        std::string type;
        std::string label;
    };
    const Case cases[] = {
        {"send", "Sent"},   {"receive", "Received"}, {"mined", "Mined"},   {"generate", "Mined"},
        {"immature", "Mined"}, {"Send", "Send"},     {"orphan", "orphan"}, {"", ""},
    };
    for (const auto& c : cases) {
        row.type = c.type;
        EXPECT_EQ(txTypeLabel(row), c.label) << c.type;
    }
}

// The sign and colour of every page: money out is never shown as a gain, also when a send paid
// its recipient nothing (a chat message) and its amount is 0 or -0.
TEST(TxRows, WhichWayTheCoinsWent) {
    struct Case {
        const char* type;
        double amount;
        TxFlow flow;
        const char* sign;
    };
    const Case cases[] = {
        {"send", -2.5, TxFlow::Out, "-"},     {"send", 2.5, TxFlow::Out, "-"},      {"send", 0.0, TxFlow::Out, "-"},
        {"send", -0.0, TxFlow::Out, "-"},     {"shield", 1, TxFlow::Out, "-"},      {"self", 1.5, TxFlow::Moved, ""},
        {"self", 0, TxFlow::Moved, ""},       {"receive", 1, TxFlow::In, "+"},      {"receive", -1, TxFlow::In, "+"},
        {"mined", 3, TxFlow::In, "+"},        {"generate", 3, TxFlow::In, "+"},     {"immature", 3, TxFlow::In, "+"},
        {"orphan", -1, TxFlow::Out, "-"},     {"orphan", -0.0, TxFlow::In, "+"},    {"orphan", 2, TxFlow::In, "+"},
    };
    for (const auto& c : cases) {
        TransactionInfo row;
        row.type = c.type;
        row.amount = c.amount;
        EXPECT_EQ(txFlow(row), c.flow) << c.type << " " << c.amount;
        EXPECT_STREQ(txFlowSign(txFlow(row)), c.sign) << c.type << " " << c.amount;
    }
}

TEST(PeerRows, AgeAndBanTexts) {
    struct Case {
        int64_t age;
        std::string expected;
    };
    const Case cases[] = {
        {42, "42s"}, {59, "59s"}, {60, "1m"}, {3599, "59m"}, {3600, "1h"}, {86399, "23h"}, {86400, "1d"}, {-5, "-5s"},
    };
    for (const auto& c : cases) {
        for (;;) {
            const int64_t now = std::time(nullptr);
            const std::string text = formatAgeShort(peerRow(now - c.age));
            if (std::time(nullptr) != now) continue;
            EXPECT_EQ(text, c.expected) << c.age;
            break;
        }
    }
    EXPECT_EQ(formatAgeShort(peerRow(0)), "Unknown");
    EXPECT_EQ(formatAgeShort(peerRow(std::numeric_limits<int64_t>::min())),
              std::to_string(std::numeric_limits<int64_t>::max() / 86400) + "d");

    util::setUse12HourClock(true);
    EXPECT_EQ(formatBannedUntil(banRow(0)), "Never");
    EXPECT_EQ(formatBannedUntil(banRow(1700000000)), "2023-11-14 10:13 PM");
    util::setUse12HourClock(false);
}

}  // namespace
}  // namespace zentara
