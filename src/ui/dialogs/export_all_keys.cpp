#include "ui/dialogs/export_all_keys.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstring>
#include <ctime>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "services/node_keys.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/typography.h"
#include "util/format/text_format.h"
#include "util/format/time_format.h"

namespace zentara::ui {

namespace {

using services::KeyFileResult;

struct State {
    bool open = false;
    bool includeShielded = true;
    bool includeTransparent = true;
    std::array<char, 256> fileName{};
    bool busy = false;
    int exported = 0;
    int total = 0;
    std::string status;
    std::string path;
    bool partial = false;    // the path is that of an incomplete export
    bool lightPending = false;  // the light wallet is still fetching the keys
    std::string lightFile;      // the path the light wallet's keys go to
    std::uint64_t opening = 0;
};

State& state() { return CurrentPageStates().get<State>(); }

struct Outcome {
    std::string status;
    std::string path;
    bool partial = false;
};

// Toasts the result and says what the form shows of it.
Outcome announce(const KeyFileResult& result) {
    Outcome out;
    if (result.exported == 0) {
        out.status = formatText(tr("export_keys_none_result"), result.total);
        ToastError(tr("export_keys_none_toast"));
    } else if (!result.written) {
        out.status = tr("export_keys_write_fail");
        ToastError(out.status);
    } else if (result.exported >= result.total) {
        out.path = result.path;
        ToastSuccess(tr("export_keys_success"), 5.0f);
    } else {
        // The incomplete file exists: its path is shown so the user can find and delete it.
        out.status = formatText(tr("export_keys_partial"), result.exported, result.total);
        out.path = result.path;
        out.partial = true;
        ToastWarning(formatText(tr("export_keys_partial_toast"), result.exported, result.total));
    }
    return out;
}

void applyResult(const KeyFileResult& result) {
    State& s = state();
    Outcome out = announce(result);
    s.busy = false;
    s.exported = result.exported;
    s.total = result.total;
    s.status = std::move(out.status);
    s.path = std::move(out.path);
    s.partial = out.partial;
}

// The light wallet's keys, asked each frame until it answers; then the file is written on this
// thread.
void takeLightKeys(DialogHost& host) {
    State& s = state();
    LightKeyExport reply = host.exportLightKeys("");
    if (reply.pending) return;
    s.lightPending = false;
    if (!reply.ok) {
        WipeString(reply.reply);
        s.busy = false;
        // A locked wallet's answer is no list at all; the wallet state says why.
        const bool locked = host.state().encrypted && host.state().locked;
        s.status = locked || reply.error.empty() ? tr("export_keys_none_toast") : reply.error;
        ToastError(s.status);
        return;
    }
    const KeyFileResult result = services::WriteLightKeyFile(reply.reply, s.includeShielded, s.includeTransparent,
                                                             s.lightFile, std::time(nullptr));
    if (result.total == 0) {
        s.busy = false;
        s.status = tr("export_keys_none_addrs");
        return;
    }
    applyResult(result);
}

std::vector<std::string> addressTexts(const std::vector<AddressInfo>& rows) {
    std::vector<std::string> out;
    out.reserve(rows.size());
    for (const AddressInfo& row : rows) out.push_back(row.address);
    return out;
}

}  // namespace

void ExportAllKeysDialog::show() {
    State& s = state();
    ++s.opening;
    s.open = true;
    s.includeShielded = true;
    s.includeTransparent = true;
    setFileName("zentara_keys_" + util::formatLocalTime(std::time(nullptr), "%Y%m%d_%H%M%S") + ".txt");
    s.busy = false;
    s.lightPending = false;
    s.exported = 0;
    s.total = 0;
    s.status.clear();
    s.path.clear();
    s.partial = false;
}

void ExportAllKeysDialog::hide() {
    State& s = state();
    s.open = false;
    s.status.clear();
    s.path.clear();
    s.partial = false;
}

bool ExportAllKeysDialog::isOpen() { return state().open; }
bool ExportAllKeysDialog::busy() { return state().busy; }
const std::string& ExportAllKeysDialog::status() { return state().status; }
const std::string& ExportAllKeysDialog::path() { return state().path; }

void ExportAllKeysDialog::setOptions(bool includeShielded, bool includeTransparent) {
    state().includeShielded = includeShielded;
    state().includeTransparent = includeTransparent;
}

void ExportAllKeysDialog::setFileName(const std::string& name) {
    CopyToBuffer(state().fileName, name);
}

void ExportAllKeysDialog::startExport(DialogHost& host) {
    State& s = state();
    if (!s.includeShielded && !s.includeTransparent) {
        ToastWarning(tr("export_keys_select_type"));
        return;
    }
    const services::NodeRequests node = host.node();
    if (!host.lightMode() && (!node.connected() || !node.hasWorker())) {
        ToastError(tr("export_keys_not_connected"));
        return;
    }
    s.status.clear();
    s.path.clear();
    s.partial = false;
    s.exported = 0;
    s.total = 0;
    const std::string fileName = s.fileName.data();
    if (!IsPlainFileName(fileName)) {
        s.status = tr("export_keys_write_fail");
        ToastError(s.status);
        return;
    }
    // The light wallet holds its own keys: the light library hands them all over at once.
    if (host.lightMode()) {
        s.busy = true;
        s.lightPending = true;
        s.lightFile = AppFilePath(fileName);
        takeLightKeys(host);
        return;
    }
    std::vector<std::string> shielded = s.includeShielded ? addressTexts(host.state().shieldedAddresses)
                                                          : std::vector<std::string>{};
    std::vector<std::string> transparent = s.includeTransparent ? addressTexts(host.state().transparentAddresses)
                                                                : std::vector<std::string>{};
    s.total = static_cast<int>(shielded.size() + transparent.size());
    if (s.total == 0) {
        s.status = tr("export_keys_none_addrs");
        return;
    }
    s.busy = true;
    const std::uint64_t opening = s.opening;
    node.exportKeyFile(std::move(shielded), std::move(transparent), AppFilePath(fileName),
                       [opening](const KeyFileResult& result) {
                           // A result of an earlier opening only toasts; this opening's form stays as it is.
                           if (opening != state().opening) {
                               announce(result);
                               return;
                           }
                           applyResult(result);
                       });
}

void ExportAllKeysDialog::tick(DialogHost& host) {
    State& s = state();
    if (s.busy && s.lightPending) takeLightKeys(host);
}

void ExportAllKeysDialog::render(DialogHost& host) {
    State& s = state();
    if (!s.open) return;
    tick(host);
    const OverlayDialogOptions options = StandardOverlay(tr("export_keys_title"), &s.open, 600, "exportallkeys");
    if (!BeginOverlayDialog(options)) return;

    WarningRow(tr("export_keys_danger"));
    ImGui::Spacing();
    ImGui::BeginDisabled(s.busy);
    ImGui::TextUnformatted(tr("export_keys_options"));
    ImGui::Checkbox(tr("export_keys_include_z"), &s.includeShielded);
    ImGui::Checkbox(tr("export_keys_include_t"), &s.includeTransparent);
    ImGui::Spacing();
    ImGui::TextUnformatted(tr("output_filename"));
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##Filename", s.fileName.data(), s.fileName.size());
    ImGui::EndDisabled();

    const ColorPalette& palette = GetColorPalette();
    if (s.busy) {
        ImGui::Spacing();
        const ImVec4 primary = ImGui::ColorConvertU32ToFloat4(palette.primary);
        const std::string dots(util::progressDots(ImGui::GetTime()));
        ImGui::TextColored(primary, "%s%s", formatText(tr("export_keys_progress"), s.exported, s.total).c_str(),
                           dots.c_str());
    } else if (!s.path.empty() && !s.partial) {
        ImGui::Spacing();
        SuccessPathBlock("##exportedkeyspath", tr("export_keys_success"), s.path);
    } else if (!s.status.empty()) {
        ImGui::Spacing();
        ErrorLine(s.status);
        if (s.partial) CopyablePathBox("##exportedkeyspath", s.path);
    }

    ImGui::Spacing();
    bool exportPressed = false;
    bool closePressed = false;
    CenteredButtonPair(tr("export_keys_btn"), !s.busy, tr("close"), &exportPressed, &closePressed);
    if (closePressed) s.open = false;
    if (exportPressed) startExport(host);
    EndOverlayDialog();
}

}  // namespace zentara::ui
