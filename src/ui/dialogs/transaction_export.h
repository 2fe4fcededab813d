#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "model/wallet_state.h"

namespace zentara::ui {

class DialogHost;

// A field a spreadsheet must not take for a formula (leading = + - @ tab CR gets an
// apostrophe), quoted with doubled quotes when it holds a comma, a quote or a line feed.
std::string EscapeCsvField(const std::string& text);

// What the Status column says of a row, in the file's own English whatever the program's
// language: an own send that expired unmined or whose fate is not known says so, as History
// does; every other row leaves it empty, its Confirmations telling the rest.
const char* TransactionCsvStatus(TxSendState state);

// The header and one line per row, every line ending with CR LF (line feeds inside quoted
// fields too). A send whose recipient is not known yet says so in place of its address.
std::string BuildTransactionsCsv(const std::vector<TransactionInfo>& rows);

// "zentara_transactions_<YYYYmmdd_HHMMSS>.csv" of the local time `now`.
std::string DefaultTransactionsFileName(std::time_t now);

struct CsvExportResult {
    bool ok = false;
    std::string path;  // written file, when ok
};
// Writes the rows to the program's folder under `fileName` atomically (0600); an earlier
// file of that name stays as it was when anything fails.
CsvExportResult ExportTransactionsCsv(const std::vector<TransactionInfo>& rows, const std::string& fileName);

class ExportTransactionsDialog {
public:
    static void show();
    static void hide();
    static bool isOpen();
    static void render(DialogHost& host);
    // What the dialog shows (tests read them).
    static const std::string& exportedPath();
    static const std::string& error();
    static std::string fileName();
    static void setFileName(const std::string& name);
    // The Export button's action.
    static void runExport(DialogHost& host);
};

}  // namespace zentara::ui
