#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/wallet_rows.h"
#include "ui/pages/transaction_rows.h"
#include "ui/pages/wallet_pages_host.h"

namespace zentara::ui {

// The history page's own state for the run.
struct TransactionsPageState {
    char searchText[128] = {};
    int typeFilter = FilterAll;
    int sortMode = DateNewest;
    int currentPage = 0;
    int pageKey = 0;
    // The expanded row, by what identifies it, so new history or another order keeps it on
    // the same transaction (empty: none).
    std::string expandedKey;
    std::vector<TransactionRow> rows;
    uint64_t rowsKey = 0;
    bool rowsValid = false;
    TransactionSummary summary;
    bool summaryValid = false;
};
TransactionsPageState& SharedTransactionsPage();

void RenderTransactionsTab(WalletPagesHost* app);

// The key a row keeps while the list is rebuilt: txid, type and counterpart.
std::string TransactionRowKey(const TransactionRow& row);

// Rows per page from the schema value: 50 when negative, at least 10.
int TransactionRowsPerPage(float schemaValue);
// The page shown of `matching` rows: back to the first page when the filters, the search
// length or the count changed, else kept within range.
struct TransactionPaging {
    int pages = 0;
    int lastPage = 0;
    int first = 0;
    int end = 0;
};
TransactionPaging PageTransactions(TransactionsPageState& page, int matching, int rowsPerPage, int searchLength);

// The status pill of a row: its text and whether it is settled (success) or young (warning).
struct TransactionStatus {
    std::string text;
    bool settled = false;
};
TransactionStatus TransactionStatusOf(const TransactionRow& row);
// The text key of what a row of an own send not known to be mined must say (never mined, its coins
// back; or its status not known, followed until mined or expired); null for any other row.
const char* TransactionFateNote(const TransactionRow& row);
// "+%.8f" or "%.8f", and the dollar value of |amount| ("" without a price).
std::string FormatTransactionAmount(double amount);
// A row's amount as its flow tells it: money out always with a minus (a send of 0 too), money in
// with a plus, a move as FormatMovedAmount.
std::string FormatTransactionAmount(double amount, TxFlow flow);
// The coins a move to an own address moved, unsigned; a dash when the wallet could not tell.
std::string FormatMovedAmount(double amount);
std::string FormatTransactionFiat(double amount, double priceUsd);
// A summary card's total: the card's sign before a total above 0 only ("0.0000 ZNTA" before
// anything was sent).
std::string FormatSummaryTotal(const char* sign, double total);
// "0.00010000 ZNTA".
std::string FormatTransactionFee(double fee);

}  // namespace zentara::ui
