// The light wallet's first run: create or restore, back the new phrase up, prove it was
// written down by tapping its words in order.
#include "ui/shell/lite_first_run.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/shell/lite_widget_rects.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/notifications.h"
#include "ui/widgets/secret_input.h"
#include "ui/widgets/typography.h"
#include "util/seed_phrase.h"
#include "wallet/lite_error_text.h"
#include "wallet/lite_secret_text.h"
#include "wallet/lite_wallet_controller.h"

namespace zentara::ui {

namespace {

// The leading ## keeps the id from being shown as text. Every call that opens, looks for or draws
// the modal must use this same string, because Dear ImGui finds a popup by its id.
constexpr const char* kPopup = "##LiteFirstRun";
constexpr double kWrongTileHintSeconds = 1.5;

// Splits at runs of whitespace, so leading, trailing or doubled blanks make no empty words: " oak
// elm " gives "oak" and "elm". An empty phrase gives an empty list.
std::vector<std::string> splitWords(const std::string& phrase) {
    std::vector<std::string> words;
    // Room for every word at once: a list that grows copies the words it holds into a larger
    // one and frees the old one, words and all.
    words.reserve(static_cast<std::size_t>(util::countWords(phrase)));
    std::string word;
    for (const char c : phrase) {
        // The cast matters: isspace is undefined for a negative value, which a byte above 127 has
        // where char is signed.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string is valid but its content is unspecified, so it is emptied before
            // the next word is built in it.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    wallet::secureWipeString(word);
    return words;
}

void title(const char* key) {
    ui::Typography::instance().text(ui::TypeStyle::Subtitle1, tr(key));
    ImGui::Spacing();
}

void wrapped(const std::string& text, float width) {
    // The wrap position is an x inside the window, not a width, so the cursor's own x is added to
    // count the width from where the text starts.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
}

void wrappedColoured(const std::string& text, float width, ui::PackedColor colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    wrapped(text, width);
    ImGui::PopStyleColor();
}

ui::PackedColor mutedColour() { return ui::GetColorPalette().onSurfaceMedium; }

// `name` is what a window test looks the button up by, `label` what the user reads. The rectangle
// is noted straight after the button, since noteLiteWidget reads the last item drawn; another item
// between the two would be recorded instead. A disabled button returns false.
bool button(const char* name, const char* label, float width, bool enabled = true) {
    if (!enabled) ImGui::BeginDisabled();
    const bool pressed = ui::TactileButton(label, ImVec2(width, 0));
    if (!enabled) ImGui::EndDisabled();
    noteLiteWidget(name, label);
    return pressed && enabled;
}

}  // namespace

// The texts are overwritten before the lists are cleared: clear() by itself releases the strings
// but leaves their bytes in memory. Either list may be empty, which is how beginConfirm wipes the
// tiles alone.
void wipeWords(std::vector<std::string>& words, std::vector<LiteFirstRunFlow::Tile>& tiles) {
    for (std::string& word : words) wallet::secureWipeString(word);
    for (LiteFirstRunFlow::Tile& tile : tiles) wallet::secureWipeString(tile.word);
    words.clear();
    tiles.clear();
}

// The empty check comes first, so a failed export leaves the flow's phrase, words and stage as
// they were. `newPhrase` must not be this flow's own `phrase`, which is wiped before the copy is
// made.
bool LiteFirstRunFlow::takePhrase(std::string& newPhrase, uint64_t newBirthday) {
    if (newPhrase.empty()) return false;
    wallet::secureWipeString(phrase);
    phrase = newPhrase;
    wallet::secureWipeString(newPhrase);
    birthday = newBirthday;
    wipeWords(words, tiles);
    words = splitWords(phrase);
    stage = Backup;
    return true;
}

void LiteFirstRunFlow::beginConfirm(std::mt19937& shuffle) {
    std::vector<std::string> none;
    wipeWords(none, tiles);
    // Reserved for the same reason as in splitWords: short words usually sit inside the string
    // object itself, so a growing list would leave them behind in the block it frees.
    tiles.reserve(words.size());
    for (const std::string& word : words) tiles.push_back({word, false});
    std::shuffle(tiles.begin(), tiles.end(), shuffle);
    skipArmed = false;
    position = 0;
    stage = Confirm;
}

// An index out of range or a used tile returns false without the hint, so only an unused tile with
// the wrong word counts as a mistake. `now` must come from the clock renderConfirm compares with,
// ImGui::GetTime().
bool LiteFirstRunFlow::tap(size_t index, double now) {
    if (index >= tiles.size() || tiles[index].used) return false;
    // Equal words are interchangeable: the text decides, not which tile it was.
    if (position < static_cast<int32_t>(words.size()) && tiles[index].word == words[static_cast<size_t>(position)]) {
        tiles[index].used = true;
        ++position;
        return true;
    }
    // A wrong tap costs no progress: `position` and the used tiles stay. Tapped at 10.0 s, the
    // hint shows until 11.5 s, and another wrong tap starts the time anew.
    penaltyUntil = now + kWrongTileHintSeconds;
    return false;
}

void LiteFirstRunFlow::backToBackup() {
    // The backup and confirm screens share this flag. It is cleared on the way in either
    // direction, so a first press on one screen can't make the first press on the other skip.
    skipArmed = false;
    stage = Backup;
}

// Once armed it stays armed until the screen changes or the flow finishes; no time limit disarms
// it.
bool LiteFirstRunFlow::pressSkip() {
    if (skipArmed) return true;
    skipArmed = true;
    return false;
}

// The birthday height stays in `restore` for the next visit; only the typed phrase and the error
// go. The Back button that leads here is not drawn while a restore runs, so `restoring` is already
// false.
void LiteFirstRunFlow::leaveRestore() {
    sodium_memzero(seedInput.data(), seedInput.size());
    restore.error.clear();
    stage = Welcome;
}

// The destructor calls this too, so it must touch nothing but the flow's own members and must bear
// being called twice. It leaves the flow at Welcome with its fields at their defaults, ready to
// start again.
void LiteFirstRunFlow::finish() {
    wallet::secureWipeString(phrase);
    birthday = 0;
    sodium_memzero(seedInput.data(), seedInput.size());
    restore = RestoreState{};
    wipeWords(words, tiles);
    skipArmed = false;
    position = 0;
    penaltyUntil = 0;
    stage = Welcome;
    creating = false;
    exporting = false;
}

void CloseLiteFirstRunPopup() {
    // The context is checked first because the popup calls read it and can't run without one.
    if (ImGui::GetCurrentContext() && ImGui::IsPopupOpen(kPopup)) ImGui::CloseCurrentPopup();
}

namespace {

// Creation spans many frames, and each call picks up where the state stands: the three choices
// until `creating` is set, then the wait for the wallet to open, then the phrase export tracked by
// `exporting`. Taking the phrase moves the stage to Backup, which the next frame draws.
void renderWelcome(LiteFirstRunFlow& flow, const LiteFirstRunHost& host, float f) {
    wallet::LiteWalletController& lite = host.lite;
    const float width = 170.0f * f;
    title("lite_welcome_title");
    wrapped(tr("lite_welcome_msg"), 360.0f * f);
    ImGui::Spacing();
    ImGui::Spacing();
    if (!flow.creating) {
        if (button("lite.create", tr("lite_welcome_create"), width)) {
            // False means no creation was started, so `creating` stays unset and the buttons
            // remain for another try.
            if (lite.createWalletAsync()) {
                flow.creating = true;
            } else {
                ui::Notifications::instance().warning(tr("lite_welcome_create_failed"));
            }
        }
        ImGui::SameLine();
        if (button("lite.restore", tr("lite_welcome_restore"), width)) flow.stage = LiteFirstRunFlow::Restore;
        ImGui::Spacing();
        // As wide as the two buttons above with the gap between them: at f = 1 and a spacing of 8
        // that is 2 * 170 + 8 = 348.
        if (button("lite.later", tr("lite_welcome_later"), 2 * width + ImGui::GetStyle().ItemSpacing.x)) {
            host.finish();
        }
        return;
    }
    ImGui::TextUnformatted(tr("appx_creating_your_wallet"));
    if (!lite.walletOpen()) {
        // An error counts only when no lifecycle job was running as the frame took its results;
        // while one runs, the creation may still succeed. Clearing `creating` brings the choices
        // back.
        if (host.lifecycleIdle && !lite.lastOpenError().empty()) {
            ui::Notifications::instance().warning(std::string(tr("appx_create_failed_prefix")) +
                                                  wallet::liteErrorText(lite.lastOpenError()));
            flow.creating = false;
        }
        return;
    }
    // The phrase is read on the controller's worker: a proof running meanwhile holds the wallet.
    if (!flow.exporting) {
        flow.exporting = lite.beginSeedExportAsync();
        // A started export is polled from the next frame on. If it could not start, control falls
        // through to the closing lines below.
        if (flow.exporting) return;
    } else {
        wallet::LiteSeedExport exported;
        // Nothing has arrived yet: `exporting` stays set, so the next frame polls again instead of
        // starting a second export.
        if (!lite.pollSeedExport(exported)) return;
        flow.exporting = false;
        const bool kept = exported.ok && flow.takePhrase(exported.seed, exported.birthday);
        // takePhrase wipes the seed only when it takes it, and is not even called when `ok` is
        // false, so the seed is wiped here on either path.
        wallet::secureWipeString(exported.seed);
        if (kept) return;
    }
    // Reached when the wallet is open but its phrase could not be read. The flow then ends without
    // a backup screen and the settings are shown.
    ui::Notifications::instance().success(tr("lite_welcome_created"), 8.0f);
    host.showSettings();
    host.finish();
}

// Goes on the line of the item drawn before it, so the caller must have drawn one. The label is
// chosen before the press is handled: the first press shows the warning in the same frame and the
// new label in the next.
void renderSkipButton(LiteFirstRunFlow& flow, const LiteFirstRunHost& host) {
    ImGui::SameLine();
    if (button("lite.skip", tr(flow.skipArmed ? "appx_skip_anyway" : "appx_skip"), 120.0f) && flow.pressSkip()) {
        ui::Notifications::instance().success(tr("lite_welcome_created"), 6.0f);
        host.finish();
        return;
    }
    if (flow.skipArmed) wrappedColoured(tr("appx_seed_not_backed_up_warning"), 380.0f, mutedColour());
}

void renderBackup(LiteFirstRunFlow& flow, const LiteFirstRunHost& host, float f) {
    title("appx_back_up_seed_phrase_title");
    wrappedColoured(tr("appx_seed_backup_warning"), 380.0f * f, mutedColour());
    ImGui::Spacing();
    // SameLine takes its offset from the window's left side, so the row's starting x is kept and
    // added to each column's offset.
    const float left = ImGui::GetCursorPosX();
    for (size_t i = 0; i < flow.words.size(); ++i) {
        // Four words to a row: i = 4 starts the second row, and i = 5 goes to its second column,
        // at left + 130 * f.
        if (i % 4 != 0) ImGui::SameLine(left + static_cast<float>(i % 4) * 130.0f * f);
        // A fixed buffer, so the word can be wiped right after it is drawn. snprintf cuts a cell
        // at 63 characters rather than overrun it.
        char cell[64];
        std::snprintf(cell, sizeof cell, "%2zu. %s", i + 1, flow.words[i].c_str());
        ImGui::TextUnformatted(cell);
        sodium_memzero(cell, sizeof cell);
    }
    ImGui::Spacing();
    ImGui::PushStyleColor(ImGuiCol_Text, ui::GetColorPalette().onSurfaceMedium);
    ImGui::TextUnformatted(
        formatText(tr("appx_birthday_block_height"), static_cast<unsigned long long>(flow.birthday)).c_str());
    ImGui::PopStyleColor();
    ImGui::Spacing();
    ImGui::Spacing();
    if (button("lite.written", tr("appx_ive_written_it_down"), 170.0f * f)) {
        // Seeded anew at each press, so going back and confirming again deals the tiles in a fresh
        // order.
        std::random_device seed;
        std::mt19937 shuffle(seed());
        flow.beginConfirm(shuffle);
    }
    ImGui::SameLine();
    if (button("lite.copy", tr("appx_copy"), 80.0f * f)) host.copySecret(flow.phrase);
    renderSkipButton(flow, host);
}

void renderConfirm(LiteFirstRunFlow& flow, const LiteFirstRunHost& host, float f) {
    title("appx_confirm_your_backup");
    wrapped(tr("appx_tap_words_in_order"), 380.0f);
    ImGui::Spacing();
    const int total = static_cast<int>(flow.words.size());
    ImGui::TextUnformatted(formatText(tr("appx_progress_n_of_n"), flow.position, total).c_str());
    if (ImGui::GetTime() < flow.penaltyUntil) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, mutedColour());
        ImGui::TextUnformatted(tr("appx_not_next_word"));
        ImGui::PopStyleColor();
    }
    for (size_t i = 0; i < flow.tiles.size(); ++i) {
        if (i % 4 != 0) ImGui::SameLine();
        // Two tiles may carry the same word and so the same label; the index in the id stack keeps
        // their ids apart.
        ImGui::PushID(static_cast<int>(i));
        // Read once, before the tap can change it, so BeginDisabled and EndDisabled stay paired.
        const bool used = flow.tiles[i].used;
        if (used) ImGui::BeginDisabled();
        const bool pressed = ui::TactileButton(flow.tiles[i].word.c_str(), ImVec2(125.0f * f, 0));
        if (used) ImGui::EndDisabled();
        noteLiteWidget("lite.tile." + std::to_string(i), flow.tiles[i].word);
        ImGui::PopID();
        if (pressed && !used) flow.tap(i, ImGui::GetTime());
    }
    ImGui::Spacing();
    // Enabled only when every word has been tapped in order, so this ending can't be reached with
    // a partial check.
    if (button("lite.done", tr("appx_done"), 170.0f * f, flow.confirmed())) {
        ui::Notifications::instance().success(tr("appx_wallet_created_and_backed_up"), 6.0f);
        host.finish();
        return;
    }
    ImGui::SameLine();
    if (button("lite.back", tr("appx_back"), 80.0f)) {
        flow.backToBackup();
        return;
    }
    renderSkipButton(flow, host);
}

// Draws either the wait for a running restore or the form. The typed words stay in `seedInput`
// during the wait, which is what lets a refused restore return to a filled form.
void renderRestore(LiteFirstRunFlow& flow, const LiteFirstRunHost& host, float f) {
    wallet::LiteWalletController& lite = host.lite;
    title("lite_restore_title");
    wrapped(tr("lite_restore_intro"), 380.0f);
    ImGui::Spacing();
    if (flow.restore.restoring) {
        // A restore refused (a word mistyped) brings the words back to be mended.
        ui::KeepSecretField(flow.seedInput.data());
        ImGui::TextUnformatted(tr("appx_restoring_your_wallet"));
        if (lite.walletOpen()) {
            ui::Notifications::instance().success(tr("lite_restore_ok"), 6.0f);
            host.finish();
        } else if (host.lifecycleIdle && !lite.lastOpenError().empty()) {
            flow.restore.error = wallet::liteErrorText(lite.lastOpenError());
            flow.restore.restoring = false;
        }
        return;
    }
    ImGui::TextUnformatted(tr("lite_restore_seed_label"));
    ui::InputSecretMultiline("##LiteRestoreSeed", flow.seedInput.data(), flow.seedInput.size(),
                             ImVec2(380.0f * f, ImGui::GetFontSize() * 3.2f));
    noteLiteWidget("lite.restore.seed");
    ImGui::TextUnformatted(tr("lite_restore_birthday_label"));
    ImGui::SetNextItemWidth(160.0f * f);
    ImGui::InputInt("##LiteRestoreBirthday", &flow.restore.birthday, 1, 100);
    // InputInt accepts negative numbers, and the height is later turned into an unsigned one,
    // where -1 would become a huge block height.
    if (flow.restore.birthday < 0) flow.restore.birthday = 0;
    if (!flow.restore.error.empty()) wrappedColoured(flow.restore.error, 380.0f, mutedColour());
    ImGui::Spacing();
    ImGui::Spacing();
    // Built again each frame from the typed text, and wiped at the end of the form. A return added
    // between the two would leave this copy of the phrase in memory.
    std::string phrase = util::normalizeSeedPhrase(flow.seedInput.data());
    const int count = util::countWords(phrase);
    // Only the number of words is judged here. Whether the words themselves are right shows when
    // the restore runs, through lastOpenError.
    const bool complete = util::isValidSeedWordCount(count);
    if (!phrase.empty() && !complete) {
        wrappedColoured(formatText(tr("appx_recovery_phrase_word_count"), count), 380.0f, ui::GetColorPalette().warning);
    }
    if (button("lite.restore.start", tr("lite_restore_btn"), 170.0f * f, complete)) {
        wallet::LiteWalletRestoreRequest request;
        request.seedPhrase = phrase;
        request.birthdayHeight = static_cast<uint64_t>(std::max(0, flow.restore.birthday));
        // Asked at the moment of the press, so the request tells whether a wallet file exists now,
        // not when the form was opened.
        request.overwrite = host.walletExists();
        wipeImGuiEditCopy();
        if (lite.beginRestoreWalletAsync(std::move(request))) {
            flow.restore.restoring = true;
            flow.restore.error.clear();
        } else {
            flow.restore.error =
                lite.lastOpenError().empty() ? std::string(tr("appx_could_not_start_restore"))
                                             : wallet::liteErrorText(lite.lastOpenError());
        }
    }
    wallet::secureWipeString(phrase);
    ImGui::SameLine();
    if (button("lite.restore.back", tr("appx_back"), 80.0f)) {
        flow.leaveRestore();
        wipeImGuiEditCopy();
    }
}

}  // namespace

void RenderLiteFirstRun(LiteFirstRunFlow& flow, const LiteFirstRunHost& host) {
    // Shown by itself only while no wallet file exists; once under way it stays to its end.
    if (flow.stage == LiteFirstRunFlow::Welcome && !flow.creating && (host.lite.walletOpen() || host.walletExists())) {
        return;
    }
    // Opened only when it is not open yet, which also brings the modal back if something closed it
    // while the flow is still under way.
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // On false EndPopup must not be called; on true it must. The screens below therefore leave by
    // returning to the switch, never past it.
    if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
        return;
    }
    const float f = ui::Typography::instance().dpiScale * ui::userFontScale;
    // One screen is drawn per frame: a press that changes `stage` takes effect in the next.
    switch (flow.stage) {
        case LiteFirstRunFlow::Welcome: renderWelcome(flow, host, f); break;
        case LiteFirstRunFlow::Backup: renderBackup(flow, host, f); break;
        case LiteFirstRunFlow::Confirm: renderConfirm(flow, host, f); break;
        case LiteFirstRunFlow::Restore: renderRestore(flow, host, f); break;
    }
    ImGui::EndPopup();
}

}  // namespace zentara::ui
