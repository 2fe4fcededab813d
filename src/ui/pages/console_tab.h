#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ui/pages/console_executor.h"
#include "ui/pages/console_layout.h"
#include "ui/pages/console_lines.h"

struct ImDrawList;
struct ImVec2;

namespace zentara::ui {

// The console page: its line store, filtered view, history and input.
//
// Lock order: the process-wide console registration mutex, then lines_mutex_.
class ConsoleTab {
public:
    static constexpr std::size_t kInputCapacity = 4096;

    ConsoleTab();
    ~ConsoleTab();
    ConsoleTab(const ConsoleTab&) = delete;
    ConsoleTab& operator=(const ConsoleTab&) = delete;

    // Any thread.
    void addLine(const std::string& text, ConsoleChannel channel);
    void appendLine(const std::string& text, ConsoleChannel channel, std::int32_t childCount, bool secret = false);
    void traceRpcCall(const std::string& source, const std::string& method);

    // UI thread from here on.
    std::pair<std::size_t, std::size_t> takePendingLines();
    void ingestPendingLines();
    void clearLines();
    void clearConsole();
    void appendResult(const std::string& text, bool isError, bool secret = false);
    bool toggleFold(std::size_t storeIndex);
    // Brings visible() up to date with the store, the switches and the filter text.
    void rebuildVisibleLines();

    // The start of every frame: a command the reference window asked for, the back end's new
    // lines and finished results, the intake and the filtered view.
    void driveBackEnd(ConsoleCommandExecutor& executor);

    bool submitConsoleCommand(ConsoleCommandExecutor& executor, const std::string& line);
    void pushHistory(const std::string& entry);
    // Up/Down on the input: replaces the input with the entry at the new position.
    void navigateHistory(bool up);
    // Tab on the input.
    void completeInput();

    // Sets the input text (cut to the buffer's capacity), wiping what it held.
    void setInput(const std::string& text);
    // A copy, to be wiped: the line may hold a passphrase.
    std::string input() const { return std::string(input_buf_); }
    // Enter on the input: submits the trimmed text and empties (wipes) the input when taken.
    bool submitInput(ConsoleCommandExecutor& executor);

    const std::deque<ConsoleLine>& lines() const { return lines_; }
    const std::vector<std::int32_t>& visible() const { return visible_; }
    const std::vector<std::string>& history() const { return history_; }
    std::int32_t historyPosition() const { return history_pos_; }
    std::uint64_t storeGeneration() const { return store_generation_; }
    std::size_t newLines() const { return new_lines_; }
    bool stopConfirmPending() const { return stop_confirm_pending_; }

    void selectAll();
    void resetSelection() { selection_ = ConsoleSelection{}; }
    ConsoleSelection& selection() { return selection_; }
    std::string selectedText() const { return ConsoleSelectedText(selection_, lines_, visible_); }
    bool selectionHasSecret() const { return ConsoleSelectionHasSecret(selection_, lines_); }

    // The reference window's run request, submitted on the next frame.
    void requestCommand(std::string line) { pending_command_ = std::move(line); }

    ConsoleLineFilter& filter() { return filter_; }
    bool& autoScroll() { return auto_scroll_; }

    // One frame of the page (UI thread), and the reference window, drawn every frame while open.
    void render(ConsoleCommandExecutor& executor);
    void renderReferenceWindow(ConsoleCommandExecutor* executor);
    // Where the reference window (and its tests) put a command into the input.
    void insertCommand(const std::string& line);

    // The view switches the application stores in its settings.
    bool textColors = true;
    bool accents = true;
    bool scanline = true;
    float zoom = 1.0f;
    void requestFocus() { focus_input_ = true; }
    bool& referenceOpen() { return reference_open_; }
    // The filter box's text, as if typed.
    void setFilterText(const std::string& text);

    // Copies go through this when set (the application's clipboard with the automatic clear
    // for secrets); otherwise straight to the clipboard.
    std::function<void(const std::string& text, bool secret)> copyText;

private:
    // Wipes its copy of a secret text once handed on.
    void copy(std::string text, bool secret);
    void renderStatusLines(ConsoleCommandExecutor& executor);
    void renderToolbar(ConsoleCommandExecutor& executor);
    void renderOutput(float height);
    void drawLines(float pad);
    void handleOutputMouse(bool hovered);
    void renderContextMenu();
    void renderNewLinesBadge();
    // Behind the output text, in the container's draw list.
    void drawScanlines(ImDrawList* draw, const ImVec2& pos, const ImVec2& size, float rowHeight);
    void renderInput(ConsoleCommandExecutor& executor);
    static int inputCallback(struct ImGuiInputTextCallbackData* data);
    void renderCommandReference(ConsoleCommandExecutor& executor);
    void renderCommandDetail(const ConsoleCommandInfo& command, const char* categoryLabel, bool fullNode);
    void wipeParamValues();

    void wipeLine(ConsoleLine& line);

    std::size_t max_lines_ = 10000;
    std::deque<ConsoleLine> lines_;
    std::vector<ConsoleLine> pending_lines_;  // guarded by lines_mutex_
    std::mutex lines_mutex_;
    std::uint64_t store_generation_ = 0;

    std::vector<std::string> history_;
    std::int32_t history_pos_ = -1;
    char input_buf_[kInputCapacity] = {};
    bool input_replaced_ = false;  // setInput since the input's callback began
    bool stop_confirm_pending_ = false;
    std::string pending_command_;
    bool focus_input_ = false;
    bool auto_scroll_ = true;
    std::size_t new_lines_ = 0;

    ConsoleLineFilter filter_;
    std::vector<std::int32_t> visible_;
    bool unfiltered_ = true;
    std::uint64_t filter_key_ = ~std::uint64_t{0};
    std::uint64_t layout_generation_ = 0;
    std::uint64_t layout_key_ = ~std::uint64_t{0};
    std::int32_t match_count_ = 0;

    ConsoleSelection selection_;
    std::string context_word_;
    bool context_word_secret_ = false;

    char filter_buf_[128] = {};
    float scroll_grace_ = 0.0f;
    ConsoleWrapLayout layout_;
    float origin_x_ = 0.0f;
    float origin_y_ = 0.0f;
    float line_height_ = 0.0f;
    float scroll_y_ = 0.0f;
    std::vector<ConsoleScanRow> scan_rows_;
    void* output_font_ = nullptr;
    float output_font_size_ = 0.0f;

    bool reference_open_ = false;
    bool reference_was_open_ = false;
    char reference_search_[128] = {};
    int reference_category_ = -1;
    int reference_command_ = -1;
    const ConsoleCommandInfo* confirm_pending_ = nullptr;
    char param_values_[6][256] = {};
    const ConsoleCommandInfo* param_owner_ = nullptr;
};

}  // namespace zentara::ui
