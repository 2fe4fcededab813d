#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/pages/console_lines.h"

namespace zentara::ui {

// One command of a back end's reference; no field is ever null.
struct ConsoleCommandInfo {
    const char* name;
    const char* summary;
    const char* params;
    const char* description;
    const char* example;
    const char* keywords;
    bool confirm;  // spends, reveals or imports keys, stops or rewinds the node
    // The key of the description in the user's language; none: the English description alone.
    const char* descriptionKey = nullptr;
};

struct ConsoleCommandCategory {
    const char* name;
    const ConsoleCommandInfo* commands;
    std::size_t count;
};

struct ConsoleChannelCaps {
    bool daemon = false;
    bool errors = false;
    bool rpcTrace = false;
    bool app = false;
};

struct ConsoleStatusLine {
    std::string text;
    std::uint32_t color = 0;
};

struct ConsoleStatusLabel {
    std::string text;
    std::uint32_t color = 0;
    bool pulse = false;
};

// What the console page talks to: every call comes from the UI thread and returns at once;
// slow work runs on the back end's own thread and comes back through pollOutput.
class ConsoleCommandExecutor {
public:
    virtual ~ConsoleCommandExecutor() = default;
    virtual bool isReady() = 0;
    virtual bool isBusy() const = 0;
    // May come while busy (a run from the reference window); the back end must cope.
    virtual void submit(const std::string& line) = 0;
    // One finished result per true return, in the order they became available.
    virtual bool pollOutput(std::string& text, bool& isError) = 0;
    virtual void update(const ConsoleSink& sink) = 0;
    virtual bool isFullNode() const = 0;
    virtual const std::vector<ConsoleCommandCategory>* commandReference() = 0;
    virtual ConsoleChannelCaps channelCapabilities() const = 0;
    virtual void printHelp(const ConsoleSink& sink) = 0;
    virtual std::vector<ConsoleStatusLine> statusLines() const = 0;
    virtual ConsoleStatusLabel statusLabel() = 0;
    // The last result handed out holds a secret (seed phrase, spending key).
    virtual bool lastOutputSecret() const { return false; }
};

}  // namespace zentara::ui
