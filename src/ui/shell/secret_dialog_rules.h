#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// The rules of the App's key, seed and backup dialogs, apart from their drawing.
namespace zentara::ui {

// The rescan start height typed into the import dialog: empty or negative gives 0, a number
// too large for an int saturates, and anything above a known chain height `chainHeight` (> 0)
// is lowered to it.
int parseRescanHeight(const char* text, int chainHeight);

// The words of a seed phrase, split on spaces, tabs, carriage returns and line feeds.
std::vector<std::string> seedWords(const std::string& phrase);

// Writes a secret backup file (0600, atomically, platform::replaceOwnFile). The program's own file
// already there holding other text is never lost: its text is first copied into a new file
// "<stem>-<%Y%m%d_%H%M%S>.txt" beside it (0600), and one of the program's own that cannot be read
// makes the write fail. Anything else at the name (a link, a second name of another file, a FIFO,
// a folder) is never read: it loses the name and what it leads to keeps its bytes and mode.
struct SecretFileResult {
    bool ok = false;
    std::string keptAside;  // the earlier file's new path; empty when nothing was moved
};
SecretFileResult writeSecretBackupFile(const std::string& path, const std::string& text, std::time_t now);

// The wallet backup dialog's Create press: an empty path does nothing; an existing file or
// folder first asks (arms), a second press writes.
enum class BackupPress { Nothing, AskOverwrite, Write };
BackupPress decideBackupPress(const std::string& trimmedPath, bool armed, bool exists);

// Where a typed backup path points: a relative path is taken from `home`.
std::string resolveBackupPath(const std::string& typed, const std::string& home);

// How long a seed phrase or a key stays on screen while nothing is typed, clicked or moved.
inline constexpr std::chrono::seconds kShownSecretIdleLimit{60};

// Why a secret on screen must go now; Keep while it may stay.
enum class ShownSecretEnd { Keep, LeftView, Locked, Idle };
const char* shownSecretEndName(ShownSecretEnd end);

// One place that shows a secret (a seed phrase, a private key), asked once a frame before the
// frame is drawn. It goes when the page, tab or dialog showing it was not drawn in the frame
// before, when the lock screen is up, or once kShownSecretIdleLimit passed since the last
// input, counted at the earliest from the moment it came: a key arriving long after the click
// that asked for it still gets its whole minute.
class ShownSecretWatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Frame {
        bool held = false;            // a secret is held for the screen (shown, or masked behind one click)
        bool drawnLastFrame = true;   // what shows it was drawn in the last frame
        bool lockScreenUp = false;
        TimePoint lastInput{};
        TimePoint now{};
    };
    ShownSecretEnd decide(const Frame& frame);

private:
    std::optional<TimePoint> since_;  // set while a secret is held
};

}  // namespace zentara::ui
