#pragma once

#include <functional>
#include <string>

namespace zentara::ui {

// The wallet backup dialog as the App hands it over: open while `open`, its last outcome in
// `message` (`ok` colours it), `busy` while keys are being written. `create` runs with the
// typed path when Create is pressed; closing clears the message and the overwrite question.
struct BackupDialogView {
    bool& open;
    std::string& message;
    bool ok = false;
    bool busy = false;
    bool& overwriteArmed;
    std::function<void(const std::string& path)> create;
};
void RenderBackupDialog(const BackupDialogView& view);

// The pool miner's antivirus help, open while `open`.
void RenderAntivirusHelp(bool& open);

}  // namespace zentara::ui
