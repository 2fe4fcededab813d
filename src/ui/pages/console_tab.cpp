/*
 * Keeps the console's line store and decides what a typed command does. Lines from any thread
 * queue in pending_lines_ under lines_mutex_; once a frame driveBackEnd submits a requested
 * command, drains the executor's output, moves the queue into lines_ and rebuilds visible_, the
 * store indices the page draws. Typed and requested commands meet in submitConsoleCommand, which
 * answers a few words itself and hands the rest to the executor. Changes to lines_ raise
 * store_generation_, which tells rebuildVisibleLines that its list is stale.
 */
#include "ui/pages/console_tab.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <sodium.h>

#include "i18n/i18n.h"
#include "rpc/rpc_trace.h"
#include "ui/pages/console_input.h"
#include "ui/pages/console_parser.h"
#include "ui/pages/console_reference.h"
#include "util/ascii.h"

namespace zentara::ui {

namespace {

std::mutex g_console_mutex;
ConsoleTab* g_console = nullptr;  // guarded by g_console_mutex

ConsoleChannel channelOfKind(std::int32_t kind) {
    switch (kind) {
    case ResultError: return ConsoleChannel::Error;
    case ResultKey: return ConsoleChannel::JsonKey;
    case ResultString: return ConsoleChannel::JsonString;
    case ResultLiteral: return ConsoleChannel::JsonLiteral;
    case ResultBracket: return ConsoleChannel::JsonBracket;
    default: return ConsoleChannel::Output;
    }
}

}  // namespace

ConsoleTab::ConsoleTab() {
    {
        std::lock_guard lock(g_console_mutex);
        g_console = this;
    }
    // The callback captures no tab. It looks up g_console under the mutex and holds that lock
    // through traceRpcCall, so the destructor can't get past clearing g_console while a trace line
    // is being added.
    rpc::setRpcTraceCallback([](const std::string& source, const std::string& method) {
        std::lock_guard lock(g_console_mutex);
        if (g_console) g_console->traceRpcCall(source, method);
    });
    rpc::setRpcTraceEnabled(filter_.showRpcTrace);
    addLine(tr("console_welcome"), ConsoleChannel::Info);
    addLine(tr("console_type_help"), ConsoleChannel::Info);
    addLine("", ConsoleChannel::Output);
}

ConsoleTab::~ConsoleTab() {
    rpc::setRpcTraceEnabled(false);
    rpc::setRpcTraceCallback({});
    {
        std::lock_guard lock(g_console_mutex);
        // A tab built later may have registered itself meanwhile; its registration must survive
        // this one's end.
        if (g_console == this) g_console = nullptr;
    }
    for (ConsoleLine& line : lines_) wipeLine(line);
    std::lock_guard lock(lines_mutex_);
    for (ConsoleLine& line : pending_lines_) wipeLine(line);
    sodium_memzero(input_buf_, sizeof input_buf_);
    WipeConsoleText(pending_command_);
    WipeConsoleText(context_word_);
}

void ConsoleTab::addLine(const std::string& text, ConsoleChannel channel) { appendLine(text, channel, 0); }

void ConsoleTab::appendLine(const std::string& text, ConsoleChannel channel, std::int32_t childCount, bool secret) {
    std::lock_guard lock(lines_mutex_);
    pending_lines_.push_back(ConsoleLine{text, channel, childCount, false, secret});
}

void ConsoleTab::traceRpcCall(const std::string& source, const std::string& method) {
    addLine(FormatRpcTraceLine(static_cast<std::int64_t>(std::time(nullptr)), source, method),
            ConsoleChannel::RpcTrace);
}

void ConsoleTab::wipeLine(ConsoleLine& line) {
    if (line.secret) WipeConsoleText(line.text);
}

// Returns how many lines came in and how many old ones fell off the front. With 9998 stored and 5
// queued the store would reach 10003, so 3 are wiped and dropped and the result is {5, 3}. The
// queue is swapped out under the lock, so writers wait for the swap and not for the move into
// lines_.
std::pair<std::size_t, std::size_t> ConsoleTab::takePendingLines() {
    std::vector<ConsoleLine> taken;
    {
        std::lock_guard lock(lines_mutex_);
        if (pending_lines_.empty()) return {0, 0};
        taken.swap(pending_lines_);
    }
    for (ConsoleLine& line : taken) lines_.push_back(std::move(line));
    std::size_t dropped = 0;
    while (lines_.size() > max_lines_) {
        wipeLine(lines_.front());
        lines_.pop_front();
        ++dropped;
    }
    ++store_generation_;
    return {taken.size(), dropped};
}

void ConsoleTab::selectAll() {
    if (lines_.empty()) return;
    selection_.startLine = selection_.startCol = 0;
    selection_.endLine = static_cast<std::int32_t>(lines_.size()) - 1;
    selection_.endCol = static_cast<std::int32_t>(lines_.back().text.size());
    selection_.active = true;
}

void ConsoleTab::ingestPendingLines() {
    const auto [added, dropped] = takePendingLines();
    if (added == 0) return;
    ShiftConsoleSelection(selection_, static_cast<std::int32_t>(dropped));
    if (auto_scroll_) return;
    // The new lines are the last ones in the store. A batch larger than the cap leaves fewer lines
    // than were added, so the count then starts at 0 instead of wrapping below zero.
    const std::size_t first = lines_.size() > added ? lines_.size() - added : 0;
    for (std::size_t i = first; i < lines_.size(); ++i)
        if (LineMatchesFilter(lines_[i], lines_[i].channel, filter_)) ++new_lines_;
}

// Empties the store but not pending_lines_. For a typed "clear" the echo is still queued at that
// point, so it shows up after the clearing, followed by the note from clearConsole.
void ConsoleTab::clearLines() {
    for (ConsoleLine& line : lines_) wipeLine(line);
    lines_.clear();
    ++store_generation_;
}

void ConsoleTab::clearConsole() {
    clearLines();
    visible_.clear();
    resetSelection();
    ++layout_generation_;
    // Resetting both keys makes the next rebuildVisibleLines and the next layout run afresh
    // instead of taking the cached result.
    filter_key_ = ~std::uint64_t{0};
    layout_key_ = ~std::uint64_t{0};
    stop_confirm_pending_ = false;
    addLine(tr("console_cleared"), ConsoleChannel::Info);
}

void ConsoleTab::appendResult(const std::string& text, bool isError, bool secret) {
    std::vector<ConsoleResultLine> printed = FormatConsoleResult(text, isError);
    std::vector<std::string> texts;
    texts.reserve(printed.size());
    for (const ConsoleResultLine& line : printed) texts.push_back(line.text);
    // The fold counts run parallel to printed, so counts[i] is the number of lines folded under
    // line i. A secret result passes through two temporary lists here, and both are wiped once the
    // line is queued.
    const std::vector<std::int32_t> counts = CountFoldChildren(texts);
    for (std::size_t i = 0; i < printed.size(); ++i) {
        appendLine(printed[i].text, channelOfKind(printed[i].kind), counts[i], secret);
        if (secret) {
            WipeConsoleText(printed[i].text);
            WipeConsoleText(texts[i]);
        }
    }
}

bool ConsoleTab::toggleFold(std::size_t storeIndex) {
    if (storeIndex >= lines_.size() || lines_[storeIndex].childCount <= 0) return false;
    ConsoleLine& line = lines_[storeIndex];
    line.collapsed = !line.collapsed;
    ++store_generation_;
    return line.collapsed;
}

void ConsoleTab::rebuildVisibleLines() {
    std::uint64_t h = store_generation_ * 1000003ull;
    for (char b : filter_.textLower) h = h * 131 + static_cast<unsigned char>(b);
    // The low four bits hold the switches and the store generation and filter text sit above them:
    // daemon and app on with the other two off adds 8 + 1 = 9. An equal key means the list is
    // current and the pass over the store is skipped.
    const std::uint64_t key = h * 16 + (filter_.showDaemon ? 8 : 0) + (filter_.errorsOnly ? 4 : 0) +
                              (filter_.showRpcTrace ? 2 : 0) + (filter_.showApp ? 1 : 0);
    if (key == filter_key_) return;
    ++layout_generation_;
    filter_key_ = key;
    const bool filterActive = !filter_.textLower.empty();
    unfiltered_ = !filterActive && filter_.showDaemon && filter_.showRpcTrace && filter_.showApp && !filter_.errorsOnly;
    visible_.clear();
    if (unfiltered_) {
        for (std::size_t n = 0; n < lines_.size();) {
            visible_.push_back(static_cast<std::int32_t>(n));
            const ConsoleLine& line = lines_[n];
            // A collapsed line hides its children by jumping over them: at n = 10 with childCount
            // 3 the next line shown is 14. The filtered branch ignores folds, so a match inside a
            // collapsed block still appears.
            n += (line.childCount > 0 && line.collapsed) ? static_cast<std::size_t>(line.childCount) + 1 : 1;
        }
    } else {
        for (std::size_t n = 0; n < lines_.size(); ++n)
            if (LineMatchesFilter(lines_[n], lines_[n].channel, filter_)) visible_.push_back(static_cast<std::int32_t>(n));
    }
    match_count_ = filterActive ? static_cast<std::int32_t>(visible_.size()) : 0;
}

void ConsoleTab::pushHistory(const std::string& entry) { PushConsoleHistory(history_, entry); }

void ConsoleTab::driveBackEnd(ConsoleCommandExecutor& executor) {
    if (!pending_command_.empty()) {
        std::string line = std::move(pending_command_);
        pending_command_.clear();
        submitConsoleCommand(executor, line);
        WipeConsoleText(line);
    }
    executor.update([this](const std::string& text, ConsoleChannel channel) { appendLine(text, channel, 0); });
    std::string text;
    bool isError = false;
    while (executor.pollOutput(text, isError)) {
        // Asked before the next pollOutput, as it refers to the result just taken.
        const bool secret = !isError && executor.lastOutputSecret();
        appendResult(text, isError, secret);
        if (secret) WipeConsoleText(text);
        isError = false;
    }
    ingestPendingLines();
    rebuildVisibleLines();
}

// The screen and the history get the masked echo; the unmasked line goes to executor.submit alone.
// Returns false just for an empty line, so a command refused because the back end isn't ready
// still counts as taken and submitInput clears the field.
bool ConsoleTab::submitConsoleCommand(ConsoleCommandExecutor& executor, const std::string& line) {
    if (line.empty()) return false;
    const std::string echo = MaskSensitiveArgs(line);
    addLine("> " + echo, ConsoleChannel::Command);
    pushHistory(echo);
    history_pos_ = -1;

    std::size_t end = 0;
    const std::string word = FirstWordLower(line, end);
    if (word != "stop") stop_confirm_pending_ = false;

    if (word == "clear" || word == "cls") {
        clearConsole();
    } else if (word == "help") {
        executor.printHelp([this](const std::string& text, ConsoleChannel channel) { appendLine(text, channel, 0); });
    } else if (word == "quit" || word == "exit") {
        addLine(tr("console_quit_note"), ConsoleChannel::Info);
    } else if (word == "stop" && executor.isFullNode() && !stop_confirm_pending_) {
        // On a full node the first "stop" only arms the flag and warns. A second one in a row
        // finds it set, falls to the last branch and is submitted; another command in between
        // disarms it.
        stop_confirm_pending_ = true;
        addLine(tr("console_stop_confirm_node"), ConsoleChannel::Warning);
    } else {
        stop_confirm_pending_ = false;
        if (executor.isReady())
            executor.submit(line);
        else
            addLine(tr(executor.isFullNode() ? "console_not_connected" : "console_not_connected_lite"),
                    ConsoleChannel::Error);
    }
    return true;
}

void ConsoleTab::setInput(const std::string& text) {
    // Zeroing first wipes the old text and also supplies the terminator, because at most
    // kInputCapacity - 1 = 4095 bytes are copied.
    sodium_memzero(input_buf_, sizeof input_buf_);
    std::memcpy(input_buf_, text.data(), std::min(text.size(), kInputCapacity - 1));
    input_replaced_ = true;
}

void ConsoleTab::setFilterText(const std::string& text) {
    std::memset(filter_buf_, 0, sizeof filter_buf_);
    std::memcpy(filter_buf_, text.data(), std::min(text.size(), sizeof filter_buf_ - 1));
    filter_.textLower = AsciiLower(filter_buf_);
}

void ConsoleTab::navigateHistory(bool up) {
    const std::int32_t position = NavigateHistory(history_.size(), history_pos_, up);
    // At either end of the history the position stays put, and the text in the field is then left
    // alone.
    if (position == history_pos_) return;
    history_pos_ = position;
    setInput(position < 0 ? std::string() : history_[static_cast<std::size_t>(position)]);
}

void ConsoleTab::completeInput() {
    std::string typed = input();
    ConsoleCompletion completion = CompleteConsoleInput(typed, ConsoleCompletionWords());
    WipeConsoleText(typed);
    if (!completion.listing.empty()) {
        addLine(tr("console_completions"), ConsoleChannel::Info);
        for (const std::string& line : completion.listing) addLine(line, ConsoleChannel::Output);
    }
    if (completion.replacement) setInput(*completion.replacement);
}

bool ConsoleTab::submitInput(ConsoleCommandExecutor& executor) {
    if (executor.isBusy()) return false;
    std::string line(util::trimmed(input_buf_, util::kLineBlanks));
    const bool taken = submitConsoleCommand(executor, line);
    WipeConsoleText(line);
    if (taken) {
        sodium_memzero(input_buf_, sizeof input_buf_);
        focus_input_ = true;
    }
    return taken;
}

}  // namespace zentara::ui
