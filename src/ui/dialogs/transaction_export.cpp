/*
 * Turns the wallet's transactions into CSV text, writes it to a file and runs the dialog around
 * that. A press of Export goes from render to runExport, which hands the host's rows and the typed
 * name to ExportTransactionsCsv; that builds the text with BuildTransactionsCsv and writes it. The
 * outcome lands in the page's state as a path or an error, which render shows until the next
 * export, show or hide clears it.
 */
#include "ui/dialogs/transaction_export.h"

#include <imgui.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "util/file_ops.h"
#include "util/format/time_format.h"

namespace zentara::ui {

namespace {

struct State {
    bool open = false;
    std::array<char, 256> fileName{};
    std::string exportedPath;
    std::string error;
    bool exporting = false;
};

State& state() { return CurrentPageStates().get<State>(); }

}  // namespace

// The apostrophe is added before the quoting, so it ends up inside the quotes. The text =1+1,"a"
// becomes "'=1+1,""a""" in the file.
std::string EscapeCsvField(const std::string& text) {
    std::string out;
    if (!text.empty() && std::strchr("=+-@\t\r", text.front())) out.push_back('\'');
    out += text;
    if (out.find_first_of(",\"\n") == std::string::npos) return out;
    std::string quoted = "\"";
    for (char c : out) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

const char* TransactionCsvStatus(TxSendState state) {
    switch (state) {
        case TxSendState::Expired:
            return "expired (not mined)";
        case TxSendState::StatusUnknown:
            return "status not known";
        case TxSendState::Normal:
            break;
    }
    return "";
}

std::string BuildTransactionsCsv(const std::vector<TransactionInfo>& rows) {
    // The fee and then the status go last, so that the seven columns a reader knows stay where
    // they were; a send's type stays "send" whatever became of it.
    std::string text = "Date,Type,Amount,Address,TXID,Confirmations,Memo,Fee,Status\n";
    // In the file's own words, untranslated as its header and type words are. Such a send's
    // amount is all that left the wallet, the fee among it, as History shows it.
    const std::string recipientNotKnown = "(recipient not known yet)";
    for (const TransactionInfo& row : rows) {
        char amount[64];
        // A zero is written "0.00000000", never "-0.00000000"; a move whose amount the wallet
        // could not tell leaves the field empty.
        std::snprintf(amount, sizeof amount, "%.8f", row.amount == 0 ? 0.0 : row.amount);
        // An empty string here still leaves the column's commas in place, so the later columns
        // don't shift.
        if (isSelfTx(row.type) && row.amount <= 0) amount[0] = '\0';
        char fee[64] = "";
        if (row.fee > 0) std::snprintf(fee, sizeof fee, "%.8f", row.fee);
        // Type, address, id and memo pass through EscapeCsvField; the amount doesn't, or the minus
        // of -1.50000000 would get an apostrophe and turn the number into text.
        text += util::formatLocalTime(row.time);
        const std::string& address = row.recipientPending ? recipientNotKnown : row.address;
        text += ',' + EscapeCsvField(row.type) + ',' + amount + ',' + EscapeCsvField(address) + ',' +
                EscapeCsvField(row.txid) + ',' + std::to_string(row.confirmations) + ',' + EscapeCsvField(row.memo) +
                ',' + fee + ',' + TransactionCsvStatus(row.sendState) + '\n';
    }
    // The file's line ends are CR LF throughout, line feeds within quoted memos included.
    std::string crlf;
    // Room for one added CR per row and one for the header. Line feeds inside memos can need more,
    // and the string then grows by itself.
    crlf.reserve(text.size() + rows.size() + 1);
    for (char c : text) {
        if (c == '\n') crlf.push_back('\r');
        crlf.push_back(c);
    }
    return crlf;
}

std::string DefaultTransactionsFileName(std::time_t now) {
    return "zentara_transactions_" + util::formatLocalTime(now, "%Y%m%d_%H%M%S") + ".csv";
}

CsvExportResult ExportTransactionsCsv(const std::vector<TransactionInfo>& rows, const std::string& fileName) {
    // Names that IsPlainFileName refuses end here with ok false and an empty path, before anything
    // is built or written. A failed write gives the same result, so the caller can't tell the two
    // apart.
    if (!IsPlainFileName(fileName)) return {};
    const std::string path = AppFilePath(fileName);
    if (!util::writeFileAtomic(path, BuildTransactionsCsv(rows))) return {};
    return {true, path};
}

void ExportTransactionsDialog::show() {
    State& s = state();
    s.open = true;
    s.exportedPath.clear();
    s.error.clear();
    // Each opening puts a fresh default name over whatever was typed before. CopyToBuffer cuts at
    // 255 characters and clears the rest, as ImGui edits this same array in place.
    CopyToBuffer(state().fileName, DefaultTransactionsFileName(std::time(nullptr)));
}

void ExportTransactionsDialog::hide() {
    State& s = state();
    s.open = false;
    s.exportedPath.clear();
    s.error.clear();
}

bool ExportTransactionsDialog::isOpen() { return state().open; }
const std::string& ExportTransactionsDialog::exportedPath() { return state().exportedPath; }
const std::string& ExportTransactionsDialog::error() { return state().error; }
std::string ExportTransactionsDialog::fileName() { return state().fileName.data(); }
void ExportTransactionsDialog::setFileName(const std::string& name) { CopyToBuffer(state().fileName, name); }

void ExportTransactionsDialog::runExport(DialogHost& host) {
    State& s = state();
    // The last result goes first, so an attempt with no rows or a failed one never leaves an older
    // path on show.
    s.exportedPath.clear();
    s.error.clear();
    const std::vector<TransactionInfo>& rows = host.state().transactions;
    // Having nothing to export is only announced by a toast; no file is made and the dialog's
    // error line stays empty.
    if (rows.empty()) {
        ToastWarning(tr("export_tx_none"));
        return;
    }
    s.exporting = true;
    const CsvExportResult result = ExportTransactionsCsv(rows, s.fileName.data());
    s.exporting = false;
    if (!result.ok) {
        s.error = tr("export_tx_file_fail");
        ToastError(s.error);
        return;
    }
    s.exportedPath = result.path;
    ToastSuccess(tr("export_tx_success"), 5.0f);
}

void ExportTransactionsDialog::render(DialogHost& host) {
    State& s = state();
    if (!s.open) return;
    const OverlayDialogOptions options = StandardOverlay(tr("export_tx_title"), &s.open, 520, "exporttx");
    if (!BeginOverlayDialog(options)) return;

    const std::size_t count = host.state().transactions.size();
    ImGui::TextUnformatted(
        formatText(I18n::instance().translatePlural("export_tx_count", static_cast<long long>(count)), count).c_str());
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("output_filename"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##Filename", s.fileName.data(), s.fileName.size());
    ImGui::Spacing();

    // At most one of the two is set, since runExport clears both before it fills one.
    if (!s.exportedPath.empty()) {
        ImGui::Spacing();
        SuccessPathBlock("##exportedpath", tr("export_tx_success"), s.exportedPath);
    } else if (!s.error.empty()) {
        ImGui::Spacing();
        ErrorLine(s.error);
    }

    ImGui::Spacing();
    bool exportPressed = false;
    bool closePressed = false;
    CenteredButtonPair(tr("export"), !s.exporting, tr("close"), &exportPressed, &closePressed);
    if (closePressed) s.open = false;
    // The result block above is already drawn by now, so the new path or error appears in the
    // dialog on the next frame.
    if (exportPressed) runExport(host);
    EndOverlayDialog();
}

}  // namespace zentara::ui
