#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zentara::ui {

// A small modal folder browser: the sub-folders of the current folder, which can be entered,
// and, greyed out, the ".dat" files directly in it. The chosen folder goes to the opener's
// callback; the picker stores nothing. Static state, UI thread only; the current folder is kept
// between openings.
class FolderPicker {
public:
    // An empty start folder resumes at the last folder shown; a missing one falls back to home.
    static void open(const std::string& startFolder, std::function<void(const std::string&)> onSelect);
    static void close();
    static bool isOpen();
    static void render();
    // Makes an existing folder current and reads it; anything else changes nothing.
    static void refreshListing(const std::string& folder);

    // "Scan this folder": the callback (when set) gets the current folder; the picker closes.
    static void select();
    // Up one level, unless at the root.
    static void goUp();

    static const std::string& currentFolder();
    static const std::vector<std::string>& subfolders();
    static const std::vector<std::string>& walletFiles();
};

// Byte order after ASCII lower-casing; a name that is a prefix of another first.
void SortFolderPickerNames(std::vector<std::string>& names);

// The text cut from the front, whole UTF-8 characters at a time, with "…" before the rest,
// until `fits` accepts it or one character is left.
template <class Fits>
std::string CutFromFront(std::string_view text, Fits fits) {
    std::string shown(text);
    if (fits(shown)) return shown;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t next = 1;
        while (next < rest.size() && (static_cast<unsigned char>(rest[next]) & 0xC0) == 0x80) ++next;
        if (next >= rest.size()) break;  // one character left
        rest.remove_prefix(next);
        shown = "\xE2\x80\xA6" + std::string(rest);
        if (fits(shown)) break;
    }
    return shown;
}

// The text cut at the end, whole UTF-8 characters at a time, with "…" after the rest.
template <class Fits>
std::string CutAtEnd(std::string_view text, Fits fits) {
    std::string shown(text);
    if (fits(shown)) return shown;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t last = rest.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(rest[last]) & 0xC0) == 0x80) --last;
        rest = rest.substr(0, last);
        shown = std::string(rest) + "\xE2\x80\xA6";
        if (rest.empty() || fits(shown)) break;
    }
    return shown;
}

}  // namespace zentara::ui
