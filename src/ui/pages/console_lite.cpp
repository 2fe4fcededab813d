/*
 * Runs console commands against the light wallet and feeds its replies, log lines and status to
 * the console. A submitted line goes to the wallet controller, with a short-form send first turned
 * into JSON; the reply is fetched later by polling. Lines refused here never reach the controller,
 * and their messages wait in a queue that polling empties first. The controller is looked up anew
 * on each use and may be absent, so each caller checks it.
 */
#include "ui/pages/console_lite.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/pages/console_input.h"
#include "ui/pages/console_log_mirror.h"
#include "ui/pages/console_parser.h"
#include "ui/pages/console_reference.h"
#include "ui/theme/color_palette.h"
#include "wallet/lite_log_buffer.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {

namespace {

// Replies to these carry the seed phrase or spending keys.
bool revealsSecret(const std::string& command) {
    // The word is compared in lower case, so "SEED" or "  Export x" is recognised too. Polling
    // uses this to mark the reply as secret.
    std::size_t end = 0;
    const std::string word = FirstWordLower(command, end);
    return word == "seed" || word == "export";
}

}  // namespace

std::string LiteSyncLine(const LiteSyncFigures& figures) {
    if (figures.syncing) {
        // Progress is a fraction and is held within 0 to 100 percent: 0.425 shows as 42.5, and 1.2
        // as 100.
        const double percent = figures.progress < 0 ? 0.0 : figures.progress > 1 ? 100.0 : 100.0 * figures.progress;
        return formatText(tr("lite_console_syncing_block"), percent, figures.blocks, figures.headers);
    }
    return formatText(tr("lite_console_synced_block"), figures.blocks);
}

// Turns "send ADDR 5000 hi" into "send [{"address":"ADDR","amount":5000,"memo":"hi"}]". Lines that
// are not a send, or do not have two or three arguments, come back unchanged for the library to
// judge. On an error the line is empty and only the message is set.
LiteConsoleLineRewrite RewriteLiteConsoleLine(const std::string& line) {
    LiteConsoleLineRewrite out;
    out.line = line;
    std::size_t end = 0;
    if (FirstWordLower(line, end) != "send") return out;
    std::size_t start = end;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    // The JSON form, and a bare "send" that asks for the library's help, go as they are.
    if (start >= line.size() || line[start] == '[') return out;
    const std::vector<ConsoleToken> words = TokenizeConsoleLine(line.substr(start));
    if (words.size() < 2 || words.size() > 3) return out;
    const std::string& amount = words[1].text;
    // Digits are checked first because stoull would read "1.5" as 1 and also accept a sign.
    if (amount.empty() || amount.find_first_not_of("0123456789") != std::string::npos) {
        out.line.clear();
        out.error = tr("lite_console_send_mottis");
        return out;
    }
    nlohmann::json recipient = nlohmann::json::object();
    recipient["address"] = words[0].text;
    try {
        // An all-digit amount can still be too large for 64 bits; stoull then throws, and the user
        // gets the same message as for a malformed amount.
        recipient["amount"] = std::stoull(amount);
    } catch (const std::exception&) {
        out.line.clear();
        out.error = tr("lite_console_send_mottis");
        return out;
    }
    if (words.size() == 3) recipient["memo"] = words[2].text;
    try {
        // The command word is kept as typed. Serialising throws when the address or memo is not
        // valid UTF-8, which the handler below reports instead of letting it escape.
        out.line = line.substr(0, end) + " " + nlohmann::json::array({recipient}).dump();
    } catch (const nlohmann::json::exception&) {
        out.line.clear();
        out.error = tr("lite_console_send_text");
    }
    return out;
}

LiteConsoleExecutor::LiteConsoleExecutor(LiteConsoleSources sources) : sources_(std::move(sources)) {}

// Gives null when no source function was set as well as when the source itself has no controller.
wallet::LiteWalletController* LiteConsoleExecutor::controller() const {
    return sources_.controller ? sources_.controller() : nullptr;
}

bool LiteConsoleExecutor::isReady() {
    wallet::LiteWalletController* lite = controller();
    return lite && lite->walletOpen();
}

bool LiteConsoleExecutor::isBusy() const {
    wallet::LiteWalletController* lite = controller();
    return lite && lite->consoleBusy();
}

void LiteConsoleExecutor::submit(const std::string& line) {
    wallet::LiteWalletController* lite = controller();
    if (!lite) return;
    // A run from the reference window can come while a command still runs; say so instead of
    // leaving its echo unanswered.
    bool started = false;
    std::size_t end = 0;
    // Only a send is rewritten: other lines (a passphrase among them) are never copied here.
    if (FirstWordLower(line, end) == "send") {
        LiteConsoleLineRewrite rewritten = RewriteLiteConsoleLine(line);
        if (!rewritten.error.empty()) {
            // The message is queued rather than printed, so it reaches the console through the
            // same polling as a reply, and nothing is sent.
            refusals_.push_back({std::move(rewritten.error), true});
            return;
        }
        started = lite->runConsoleCommand(std::move(rewritten.line));
    } else {
        started = lite->runConsoleCommand(line);
    }
    // Tested after the attempt, so the message appears only when the command did not start and
    // another one is still running.
    if (!started && lite->consoleBusy()) refusals_.push_back({tr("console_busy"), true});
}

// Hands over at most one result per call and returns false when there is none. The secret flag
// describes only the text from the latest call, so it has to be read before polling again.
bool LiteConsoleExecutor::pollOutput(std::string& text, bool& isError) {
    last_output_secret_ = false;
    if (!refusals_.empty()) {
        text = std::move(refusals_.front().text);
        isError = true;
        refusals_.pop_front();
        return true;
    }
    wallet::LiteWalletController* lite = controller();
    if (!lite) return false;
    wallet::LiteConsoleResult result;
    if (!lite->pollConsoleResult(result)) return false;
    // A reply without text is replaced by a notice, so that the command does not seem to have gone
    // unanswered.
    text = result.output.empty() ? std::string(tr("console_no_output")) : std::move(result.output);
    // The library's reply names the send; whether it went is not known, and the user is told so,
    // neither as sent nor as an error.
    if (result.sendStatusUnknown()) text += "\n" + std::string(tr("send_status_unconfirmed"));
    isError = result.failed();
    // Only a successful reply is marked; an error from the same command is not treated as holding
    // the secret.
    last_output_secret_ = result.ok && revealsSecret(result.command);
    WipeConsoleText(result.output);
    return true;
}

void LiteConsoleExecutor::update(const ConsoleSink& sink) {
    wallet::LiteLogBuffer& log = wallet::LiteLogBuffer::instance();
    std::uint64_t total = log.appendedCount();
    // With an unchanged total there is nothing new, and the log is not copied.
    if (static_cast<std::int64_t>(total) == lastLogCount_) return;
    // Count and copy are read apart; read again until they agree.
    std::vector<std::string> held;
    for (int attempt = 0; attempt < 3; ++attempt) {
        held = log.snapshot();
        const std::uint64_t after = log.appendedCount();
        // An equal count before and after the copy means that no line was appended in between. If
        // the count was 10 and is now 12, the copy may lack the new lines, so it is taken again.
        if (after == total) break;
        total = after;
    }
    ForwardLogLines(static_cast<std::int64_t>(total), held, lastLogCount_, sink);
}

const std::vector<ConsoleCommandCategory>* LiteConsoleExecutor::commandReference() { return LiteConsoleReference(); }

void LiteConsoleExecutor::printHelp(const ConsoleSink& sink) {
    sink(tr("console_available_commands"), ConsoleChannel::Info);
    sink(tr("console_help_clear"), ConsoleChannel::Output);
    sink(tr("console_help_help"), ConsoleChannel::Output);
    sink(tr("lite_console_help_passthrough"), ConsoleChannel::Info);
    sink(tr("lite_console_backend_commands"), ConsoleChannel::Info);
    // Command names are what the user has to type, so they are written out here and not translated
    // like the headings.
    sink("  sync  syncstatus  balance  addresses  height  info  list  notes  encryptionstatus", ConsoleChannel::Output);
    sink("  send  shield  new  seed  import  timport  export", ConsoleChannel::Output);
    sink("  encrypt  decrypt  lock  unlock  rescan  save  vossel  saplingtree  coinsupply", ConsoleChannel::Output);
    sink(tr("console_click_commands"), ConsoleChannel::Info);
}

std::vector<ConsoleStatusLine> LiteConsoleExecutor::statusLines() const {
    std::vector<ConsoleStatusLine> lines;
    const ColorPalette& palette = GetColorPalette();
    wallet::LiteWalletController* lite = controller();
    const bool open = lite && lite->walletOpen();
    // Sync figures need an open wallet and the last error is shown only without one, so at most
    // one line results.
    if (open && sources_.sync) lines.push_back({LiteSyncLine(sources_.sync()), palette.onSurfaceMedium});
    const std::string error = sources_.lastError ? sources_.lastError() : std::string();
    if (!error.empty() && !open) lines.push_back({std::string(tr("console_last_error")) + " " + error, palette.error});
    return lines;
}

ConsoleStatusLabel LiteConsoleExecutor::statusLabel() {
    const ColorPalette& palette = GetColorPalette();
    wallet::LiteWalletController* lite = controller();
    if (!lite) return {tr("console_backend_unavailable"), palette.error, false};
    // An open wallet is tested first, so it shows as connected even if the controller also reports
    // an opening in progress. The last field is true only for the connecting state.
    if (lite->walletOpen()) return {tr("lite_net_connected"), palette.success, false};
    if (lite->openBusy()) return {tr("lite_net_connecting"), palette.warning, true};
    return {tr("lite_net_disconnected"), palette.error, false};
}

}  // namespace zentara::ui
