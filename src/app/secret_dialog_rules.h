#pragma once

#include <ctime>
#include <string>
#include <vector>

// The rules of the App's key, seed and backup dialogs, apart from their drawing.
namespace zentara {

// The rescan start height typed into the import dialog: empty or negative gives 0, a number
// too large for an int saturates, and anything above a known chain height `chainHeight` (> 0)
// is lowered to it.
int parseRescanHeight(const char* text, int chainHeight);

// The words of a seed phrase, split on spaces, tabs, carriage returns and line feeds.
std::vector<std::string> seedWords(const std::string& phrase);

// Writes a secret backup file (0600, atomically). A file already there holding other text is
// never lost: it is first kept as "<stem>-<%Y%m%d_%H%M%S>.txt" beside it (0600).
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

}  // namespace zentara
