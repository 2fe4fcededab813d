#include "ui/shell/secret_dialog_rules.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include <sodium.h>

#include "address/key_kinds.h"
#include "platform/files.h"

namespace zentara::ui {

int parseRescanHeight(const char* text, int chainHeight) {
    if (!text) return 0;
    while (*text == ' ') ++text;
    if (*text == '-') return 0;
    if (*text == '+') ++text;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    int height = static_cast<int>(value);
    if (chainHeight > 0 && height > chainHeight) height = chainHeight;
    return height;
}

std::vector<std::string> seedWords(const std::string& phrase) {
    constexpr const char* kBlank = " \t\r\n";
    // Room for every word at once: a list that grows copies the words it holds into a larger
    // one and frees the old one, words and all.
    size_t count = 0;
    for (size_t at = phrase.find_first_not_of(kBlank); at != std::string::npos;) {
        ++count;
        const size_t end = phrase.find_first_of(kBlank, at);
        at = end == std::string::npos ? end : phrase.find_first_not_of(kBlank, end);
    }
    std::vector<std::string> words;
    words.reserve(count);
    size_t at = phrase.find_first_not_of(kBlank);
    while (at != std::string::npos) {
        const size_t end = phrase.find_first_of(kBlank, at);
        words.push_back(phrase.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : phrase.find_first_not_of(kBlank, end);
    }
    return words;
}

SecretFileResult writeSecretBackupFile(const std::string& path, const std::string& text, std::time_t now) {
    namespace fs = std::filesystem;
    SecretFileResult result;
    std::error_code ec;
    // Only the program's own file at the name is read: what a link or a second name leads to is
    // nobody's to copy into the profile.
    std::optional<std::string> earlier = platform::readOwnFile(path, ec);
    if (earlier && *earlier != text) {
        char stamp[32];
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
        const fs::path target(path);
        const std::string base = (target.parent_path() / target.stem()).string() + "-" + stamp;
        std::string aside = base + ".txt";
        // The earlier phrase goes into a new file of the program's own, under a name nothing
        // took yet, so an aside copy made in the same second survives too.
        for (int n = 1; !platform::writeNewFile(aside, *earlier, ec); ++n) {
            if (ec != std::errc::file_exists || n > 99) {
                sodium_memzero(earlier->data(), earlier->size());
                return result;
            }
            aside = base + "-" + std::to_string(n) + ".txt";
        }
        result.keptAside = aside;
    }
    if (earlier) {
        sodium_memzero(earlier->data(), earlier->size());
    } else if (ec != std::errc::no_such_file_or_directory && ec != std::errc::operation_not_permitted) {
        return result;  // the program's own file that cannot be read may be the only copy of a seed
    }
    // Anything else at the name loses it to the new file without being opened; a folder goes
    // aside whole.
    result.ok = platform::replaceOwnFile(path, text, ec);
    return result;
}

BackupPress decideBackupPress(const std::string& trimmedPath, bool armed, bool exists) {
    if (trimmedPath.empty()) return BackupPress::Nothing;
    if (!armed && exists) return BackupPress::AskOverwrite;
    return BackupPress::Write;
}

std::string resolveBackupPath(const std::string& typed, const std::string& home) {
    const std::string path = address::trimKeyText(typed);
    if (path.empty() || path[0] == '/') return path;
    return (std::filesystem::path(home) / path).string();
}

const char* shownSecretEndName(ShownSecretEnd end) {
    switch (end) {
    case ShownSecretEnd::Keep:
        return "kept";
    case ShownSecretEnd::LeftView:
        return "its page or dialog was left";
    case ShownSecretEnd::Locked:
        return "the window locked";
    case ShownSecretEnd::Idle:
        return "no input came for a minute";
    }
    return "";
}

ShownSecretEnd ShownSecretWatch::decide(const Frame& frame) {
    if (!frame.held) {
        since_.reset();
        return ShownSecretEnd::Keep;
    }
    if (!since_) since_ = frame.now;
    ShownSecretEnd end = ShownSecretEnd::Keep;
    if (frame.lockScreenUp) {
        end = ShownSecretEnd::Locked;
    } else if (!frame.drawnLastFrame) {
        end = ShownSecretEnd::LeftView;
    } else if (frame.now - std::max(frame.lastInput, *since_) >= kShownSecretIdleLimit) {
        end = ShownSecretEnd::Idle;
    }
    if (end != ShownSecretEnd::Keep) since_.reset();
    return end;
}

}  // namespace zentara::ui
