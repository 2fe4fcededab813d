#pragma once

#include <fstream>
#include <mutex>
#include <string>

namespace zentarad {

// The node's debug.log: "YYYY-MM-DD HH:MM:SS message" lines in local time, appended.
class DebugLog {
public:
    explicit DebugLog(const std::string& path);
    void line(const std::string& message);
    void raw(const std::string& text);  // appended as given (tests write their own lines)

private:
    std::mutex mutex_;
    std::ofstream out_;
};

}  // namespace zentarad
