#include "ui/dialogs/folder_picker.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/dialogs/header_dialog_draw.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/text_widgets.h"
#include "util/paths.h"

namespace zentara::ui {

namespace fs = std::filesystem;
using namespace header;

namespace {

constexpr int kMaxListedEntries = 4000;

struct State {
    bool open = false;
    std::string currentFolder;
    std::vector<std::string> subfolders;
    std::vector<std::string> walletFiles;
    std::function<void(const std::string&)> onSelect;
};

State& state() { return CurrentPageStates().get<State>(); }

bool isDirectory(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder, ec);
}

}  // namespace

void SortFolderPickerNames(std::vector<std::string>& names) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c); };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return lower(x) < lower(y); });
    });
}

void FolderPicker::refreshListing(const std::string& folder) {
    if (!isDirectory(folder)) return;
    State& s = state();
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    s.currentFolder = ec ? folder : absolute.lexically_normal().string();
    // "/home/x/" normalises to "/home/x/"; the picker shows folders without the trailing slash.
    while (s.currentFolder.size() > 1 && s.currentFolder.back() == '/') s.currentFolder.pop_back();
    s.subfolders.clear();
    s.walletFiles.clear();
    fs::directory_iterator it(s.currentFolder, ec);
    int read = 0;
    for (; !ec && it != fs::directory_iterator() && read < kMaxListedEntries; it.increment(ec), ++read) {
        const std::string name = it->path().filename().string();
        if (name.empty()) continue;
        std::error_code typeError;
        bool directory = it->is_directory(typeError);
        if (typeError) directory = fs::is_directory(it->path(), typeError);
        if (directory) {
            s.subfolders.push_back(name);
        } else if (it->is_regular_file(typeError) && name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0) {
            s.walletFiles.push_back(name);
        }
    }
    SortFolderPickerNames(s.subfolders);
    SortFolderPickerNames(s.walletFiles);
}

void FolderPicker::open(const std::string& startFolder, std::function<void(const std::string&)> onSelect) {
    State& s = state();
    std::string folder = startFolder.empty() ? s.currentFolder : startFolder;
    if (!isDirectory(folder)) folder = util::getHomeDir();
    refreshListing(folder);
    s.onSelect = std::move(onSelect);
    s.open = true;
}

void FolderPicker::close() { state().open = false; }
bool FolderPicker::isOpen() { return state().open; }
const std::string& FolderPicker::currentFolder() { return state().currentFolder; }
const std::vector<std::string>& FolderPicker::subfolders() { return state().subfolders; }
const std::vector<std::string>& FolderPicker::walletFiles() { return state().walletFiles; }

void FolderPicker::select() {
    State& s = state();
    if (s.onSelect) s.onSelect(s.currentFolder);
    s.open = false;
}

void FolderPicker::goUp() {
    const fs::path current(state().currentFolder);
    const fs::path parent = current.parent_path();
    if (!parent.empty() && parent != current) refreshListing(parent.string());
}

void FolderPicker::render() {
    State& s = state();
    if (!s.open) return;
    const ColorPalette& palette = GetColorPalette();
    const float scale = DialogScale();
    const ImVec2 viewport = ImGui::GetMainViewport()->Size;
    OverlayDialogOptions options = StandardOverlay(tr("picker_title"), &s.open, 760.0f, "folderpicker");
    options.height = 0.82f * viewport.y / scale;

    enum class Go { None, Up, Home, Into };
    Go go = Go::None;
    std::string into;
    if (BeginOverlayDialog(options)) {
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true)) s.open = false;
        const float frame = ImGui::GetFrameHeight();
        ImFont* iconSmall = IconFont(0);
        IconButtonStyle style;
        style.hoverFillColor = palette.stateHover;
        style.rounding = 5 * scale;
        style.handCursor = true;
        style.tooltip = tr("picker_up");
        if (IconButton("##pickerUp", "\xEE\x97\x98", iconSmall, ImVec2(frame, frame), style)) go = Go::Up;
        ImGui::SameLine(0, Xs());
        style.tooltip = tr("picker_home");
        if (IconButton("##pickerHome", "\xEE\xA2\x8A", iconSmall, ImVec2(frame, frame), style)) go = Go::Home;
        ImGui::SameLine(0, Sm());

        // The path bar.
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImVec2 barMin = ImGui::GetCursorScreenPos();
        const float barWidth = ImGui::GetContentRegionAvail().x;
        const ImVec2 barMax(barMin.x + barWidth, barMin.y + frame);
        draw->AddRectFilled(barMin, barMax, Alpha(palette.onSurface, 0x0E), 6 * scale);
        draw->AddRect(barMin, barMax, Alpha(palette.onSurface, 0x28), 6 * scale, 0, 1.0f);
        ImFont* body1 = StyleFont(TypeStyle::Body1);
        const float body1Size = FontSize(body1);
        auto width = [&](ImFont* font, const std::string& text) {
            return font ? font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str()).x : ImGui::CalcTextSize(text.c_str()).x;
        };
        const std::string path =
            CutFromFront(s.currentFolder, [&](const std::string& t) { return width(body1, t) <= barWidth - 2 * Sm(); });
        draw->AddText(body1, body1Size, ImVec2(barMin.x + Sm(), barMin.y + (frame - body1Size) * 0.5f), palette.onSurface,
                      path.c_str());
        ImGui::Dummy(ImVec2(barWidth, frame));

        // The list, over the room left above the count line and the buttons.
        ImGui::Dummy(ImVec2(0, Sm()));
        const float rowHeight = body1Size + Md();
        ImFont* caption = StyleFont(TypeStyle::Caption);
        const float reserve = Xs() + FontSize(caption) + 3 * ImGui::GetStyle().ItemSpacing.y + 2 * Sm() + frame + 4;
        const float listHeight = std::max(3 * rowHeight + 2 * Xs(), ImGui::GetContentRegionAvail().y - reserve);
        ImGui::PushStyleColor(ImGuiCol_ChildBg, Alpha(palette.onSurface, 0x14));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Xs(), Xs()));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
        ImGui::BeginChild("##pickerList", ImVec2(0, listHeight), true);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const float rowWidth = ImGui::GetContentRegionAvail().x;
        const float iconSize = 1.05f * body1Size;
        if (s.subfolders.empty() && s.walletFiles.empty()) {
            ImGui::Dummy(ImVec2(0, Sm()));
            StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, tr("picker_empty"));
        }
        auto drawRow = [&](const ImVec2& min, const char* glyph, PackedColor iconColor, const std::string& name,
                           PackedColor textColor, bool chevron) {
            const float iconX = min.x + Sm();
            list->AddText(iconSmall, iconSize, ImVec2(iconX, min.y + (rowHeight - iconSize) * 0.5f), iconColor, glyph);
            const float textX = iconX + iconSize + Sm();
            const float chevronRoom = FontSize(caption) + Sm();
            const float room = min.x + rowWidth - Sm() - chevronRoom - textX;
            const std::string shown = CutAtEnd(name, [&](const std::string& t) { return width(body1, t) <= room; });
            list->AddText(body1, body1Size, ImVec2(textX, min.y + (rowHeight - body1Size) * 0.5f), textColor,
                          shown.c_str());
            if (chevron) {
                list->AddText(iconSmall, FontSize(caption),
                              ImVec2(min.x + rowWidth - Sm() - FontSize(caption), min.y + (rowHeight - FontSize(caption)) * 0.5f),
                              palette.onSurfaceMedium, "\xEE\x97\x8C");
            }
        };
        for (std::size_t i = 0; i < s.subfolders.size(); ++i) {
            ImGui::PushID(static_cast<int>(i));
            const ImVec2 min = ImGui::GetCursorScreenPos();
            if (ImGui::InvisibleButton("##dir", ImVec2(rowWidth, rowHeight))) {
                go = Go::Into;
                into = s.subfolders[i];
            }
            const bool hovered = ImGui::IsItemHovered();
            if (hovered) {
                list->AddRectFilled(min, ImVec2(min.x + rowWidth, min.y + rowHeight), Alpha(palette.onSurface, 0x16),
                                    6 * scale);
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
            drawRow(min, "\xEE\x8B\x87", hovered ? palette.primary : palette.onSurfaceMedium, s.subfolders[i],
                    palette.onSurface, hovered);
            ImGui::PopID();
        }
        for (const std::string& name : s.walletFiles) {
            const ImVec2 min = ImGui::GetCursorScreenPos();
            ImGui::Dummy(ImVec2(rowWidth, rowHeight));
            drawRow(min, "\xEE\xA1\x90", palette.onSurfaceDisabled, name, palette.onSurfaceDisabled, false);
        }
        ImGui::EndChild();
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor();

        ImGui::Dummy(ImVec2(0, Xs()));
        if (s.walletFiles.empty()) {
            StyledText(TypeStyle::Caption, palette.onSurfaceDisabled, tr("picker_dat_none"));
        } else {
            const std::string count = formatText(tr("picker_dat_count"), static_cast<int>(s.walletFiles.size()));
            StyledText(TypeStyle::Caption, palette.success, count.substr(0, 95).c_str());
        }
        ImGui::Dummy(ImVec2(0, Sm()));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0, Sm()));
        ImFont* button = StyleFont(TypeStyle::Button);
        if (TactileButton(tr("picker_select"), ImVec2(200 * scale, 0), button)) select();
        ImGui::SameLine();
        if (TactileButton(tr("cancel"), ImVec2(120 * scale, 0), button)) s.open = false;
        EndOverlayDialog();
    }
    // Navigation waits for the end of the frame's drawing, so the lists never change under it.
    switch (go) {
    case Go::Up: goUp(); break;
    case Go::Home: refreshListing(util::getHomeDir()); break;
    case Go::Into: refreshListing((fs::path(s.currentFolder) / into).string()); break;
    case Go::None: break;
    }
}

}  // namespace zentara::ui
