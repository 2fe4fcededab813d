// A secret pasted into a field as a user pastes it (Ctrl+V into the field, the text copied by the
// program itself or by another program) leaves no copy in the program once the field has done
// its work, was left, or the clipboard was cleared: the key import field, the first run's seed
// restore field and the unlock prompt's passphrase field, against the light-server simulator.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/local_chain_window.h"
#include "i18n/i18n.h"
#include "model/nav_page.h"
#include "ui/pages/console_tab.h"
#include "ui/pages/settings_page_state.h"
#include "platform/clipboard_holder.h"
#include "support/memory_scan.h"
#include "ui/shell/lite_widget_rects.h"

namespace zentara {
namespace {

// A spending key of no wallet of the test chain's, so that its first import takes it.
constexpr const char* kKey =
    "secret-extended-key-main1qqqqqqqqqqqqqq9tkyg2q2vxgv2nsat4nalaj4uqycnuaex99gthx2f8xz27veujk4ds4nj04tmwrrkpu9dw3"
    "2krj4mq4cze5hfqyepr4saxghlkz0gqpmz29frmep87mdx7k3lkdel99f3v8ncz7m0klwvhkaagt8nzyxc87amwrt8dery6gdhcjxummuhsynl"
    "hvl7tauf74srshgzypfcjcw3jhc4ctp0jrmtfh2r5pr3ye36wr4ydgfd4mdfng26r02jlkn9srvc99xs9w";
constexpr const char* kPhrase =
    "panda eyebrow bullet gorilla call smoke muffin taste mesh discover soft ostrich alcohol speed nation flash "
    "devote level hobby quick inner drive ghost inside";
constexpr const char* kPassphrase = "quiet-lantern-harbour-7429-meadow";

std::string tr(const char* key) { return I18n::instance().translate(key); }

// Dear ImGui edits text in 16-bit characters: each of `text`'s windows there too, from `from` to
// `to` (in characters).
void addWideWindows(test::MemoryNeedle& needle, const char* text, std::size_t from, std::size_t to,
                    std::size_t window, std::size_t step) {
    char wide[1024] = {};
    const std::size_t size = std::min(std::strlen(text), sizeof wide / 2);
    for (std::size_t i = 0; i < size; ++i) wide[2 * i] = text[i];
    needle.addWindows(std::string_view(wide, 2 * size), 2 * from, 2 * to, 2 * window, 2 * step);
    volatile char* scrub = wide;
    for (std::size_t i = 0; i < sizeof wide; ++i) scrub[i] = 0;
}

// Each secret as the program may hold it: as typed (UTF-8) and as Dear ImGui edits it.
void addKey(test::MemoryNeedle& needle) {
    needle.addKey(kKey);
    // The characters that spell the key's spending parts, as MemoryNeedle::addKey counts them.
    const std::size_t group = std::string_view(kKey).find('1');
    addWideWindows(needle, kKey, group + 1 + 66, group + 1 + 168, 16, 8);
}

void addPhrase(test::MemoryNeedle& needle) {
    needle.addPhrase(kPhrase);
    addWideWindows(needle, kPhrase, 0, std::strlen(kPhrase), 24, 12);
}

void addPassphrase(test::MemoryNeedle& needle) {
    needle.addWindows(kPassphrase, 0, std::strlen(kPassphrase), 16, 8);
    addWideWindows(needle, kPassphrase, 0, std::strlen(kPassphrase), 16, 8);
}

std::string copiesFound(const test::MemoryNeedle& needle) {
    const std::vector<std::string> found = needle.findInOwnMemory();
    std::string all;
    for (std::size_t i = 0; i < found.size() && i < 4; ++i) all += "\n" + found[i];
    return found.empty() ? std::string() : std::to_string(found.size()) + " windows, the first at " + all;
}

class SecretFieldsWindowTest : public test::LocalChainWindowTest {
protected:
    bool pricesOff() const override { return true; }

    // Ctrl+V, as the keyboard gives it to the field being edited.
    void pasteKeys() {
        SDL_SetModState(KMOD_LCTRL);
        key(SDL_SCANCODE_V);
        SDL_SetModState(KMOD_NONE);
        step(2);
    }

    // The lowest place `text` is drawn: a dialog's button below a title that says the same.
    bool clickLowest(const std::string& text) {
        if (!drawnStill(text)) return false;
        const std::vector<test::DrawnBox> boxes = drawn(text);
        const auto lowest = std::max_element(boxes.begin(), boxes.end(),
                                             [](const auto& a, const auto& b) { return a.min.y < b.min.y; });
        click(lowest->centre());
        return true;
    }

    // The card's Import key field, scrolled into the page's view.
    void showImportField() {
        for (int i = 0; i < 40 && !importField(); ++i) {
            scrollPage(-3.0f);
        }
        ASSERT_TRUE(importField()) << "the Import key field is not drawn";
    }

    // Where the field is: right of its label, on its row.
    std::optional<ImVec2> importField() {
        watch({tr("lite_import_key_label")});
        const std::vector<test::DrawnBox> labels = drawn(tr("lite_import_key_label"));
        if (labels.empty() || labels.front().max.y > ImGui::GetIO().DisplaySize.y - 80) return std::nullopt;
        return ImVec2(labels.front().max.x + 120, labels.front().centre().y);
    }

    void scrollPage(float lines) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.windowID = SDL_GetWindowID(platform_.window);
        wheel.wheel.y = static_cast<Sint32>(lines);
        pointAt(ImVec2(600, 400));
        SDL_PushEvent(&wheel);
        step(3);
    }

    // A click into the field, `copy` (the program copying the key), Ctrl+V.
    void pasteIntoImportField(const std::function<void()>& copy = nullptr) {
        const std::optional<ImVec2> field = importField();
        ASSERT_TRUE(field);
        click(*field);
        if (copy) copy();
        pasteKeys();
        ASSERT_TRUE(std::strcmp(ui::PageState().lite.importKey, kKey) == 0) << "the paste did not land";
    }

    void pressImport() {
        ASSERT_TRUE(clickLowest(tr("lite_import")));
        ASSERT_TRUE(stepUntil([&] { return !ui::PageState().lite.importingKey; }));
        step(3);
    }
};

// The settings card's Import key field. Copied by the program and pasted, never imported: the
// clipboard's clear takes it from the field too. Pasted from another program and imported; copied
// by the program, pasted and refused as a key the wallet has, then the clipboard's clear: each
// time the program holds no copy once the field has done its work.
TEST_F(SecretFieldsWindowTest, AKeyPastedIntoTheImportFieldLeavesNoCopy) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    test::MemoryNeedle needle;
    addKey(needle);
    app_->setClipboardClearSeconds(kClipboardClearSeconds);
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 3;
    step(5);
    ASSERT_NO_FATAL_FAILURE(showImportField());
    shoot("secret-fields", "import-key-card");

    ASSERT_NO_FATAL_FAILURE(pasteIntoImportField([&] { app_->copyToClipboardWithAutoClear(kKey); }));
    ASSERT_TRUE(stepThroughClipboardClear()) << "the clear never came";
    step(3);
    EXPECT_EQ(ui::PageState().lite.importKey[0], '\0') << "the pasted key stays in the field past the clear";
    EXPECT_EQ(copiesFound(needle), "") << "after the clipboard's clear";

    {
        test::OtherProgramHolding other(ZENTARA_HOLD_CLIENT, kKey);
        ASSERT_TRUE(other.held());
        ASSERT_NO_FATAL_FAILURE(pasteIntoImportField());
        ASSERT_NO_FATAL_FAILURE(pressImport());
        EXPECT_EQ(copiesFound(needle), "") << "once imported";
    }

    ASSERT_NO_FATAL_FAILURE(pasteIntoImportField([&] { app_->copyToClipboardWithAutoClear(kKey); }));
    ASSERT_NO_FATAL_FAILURE(pressImport());
    watch({"Key already exists"});
    ASSERT_TRUE(stepUntil([&] {
        watch({"Key already exists"});
        return !drawn("Key already exists").empty();
    })) << ui::PageState().lite.backupMessage.text();
    ASSERT_TRUE(stepThroughClipboardClear()) << "the clear never came";
    step(3);
    EXPECT_EQ(copiesFound(needle), "") << "once refused and the clipboard cleared";
}

// Pasted from another program and left with Back; copied by the program, pasted and restored
// from: the words are in no copy once the field is left, and none once the restore has begun
// and the clipboard was cleared.
TEST_F(SecretFieldsWindowTest, ASeedPhrasePastedIntoTheRestoreFieldLeavesNoCopy) {
    test::MemoryNeedle needle;
    addPhrase(needle);
    app_->setClipboardClearSeconds(kClipboardClearSeconds);
    {
        test::OtherProgramHolding other(ZENTARA_HOLD_CLIENT, kPhrase);
        ASSERT_TRUE(other.held());
        ASSERT_TRUE(clickWidget("lite.restore"));
        ASSERT_TRUE(clickWidget("lite.restore.seed"));
        pasteKeys();
        ASSERT_TRUE(std::strcmp(app_->liteFirstRun().seedInput.data(), kPhrase) == 0) << "the paste did not land";
        ASSERT_TRUE(clickWidget("lite.restore.back"));
        step(3);
        EXPECT_EQ(copiesFound(needle), "") << "once the restore screen was left";
    }

    ASSERT_TRUE(clickWidget("lite.restore"));
    ASSERT_TRUE(clickWidget("lite.restore.seed"));
    app_->copyToClipboardWithAutoClear(kPhrase);
    pasteKeys();
    ASSERT_TRUE(std::strcmp(app_->liteFirstRun().seedInput.data(), kPhrase) == 0) << "the paste did not land";
    ASSERT_TRUE(clickWidget("lite.restore.start"));
    ASSERT_TRUE(stepUntil([&] { return synced() && !app_->state().shieldedAddresses.empty(); }))
        << app_->liteWallet()->lastOpenError();
    ASSERT_TRUE(stepThroughClipboardClear()) << "the clear never came";
    step(3);
    // The restore's own work frees nothing that held the phrase unwiped: under AddressSanitizer,
    // whose quarantine keeps every freed block whole, the search would find it there.
    EXPECT_EQ(copiesFound(needle), "") << "once restored and the clipboard cleared";
}

// The unlock prompt's passphrase, pasted from another program, then copied by the program and
// pasted: none is left once the wallet is unlocked (and the clipboard cleared).
TEST_F(SecretFieldsWindowTest, APassphrasePastedIntoTheUnlockPromptLeavesNoCopy) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    {
        std::string passphrase = kPassphrase;
        ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
    }
    ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }));
    test::MemoryNeedle needle;
    addPassphrase(needle);
    EXPECT_EQ(copiesFound(needle), "") << "before any paste: the encryption kept a copy";
    app_->setClipboardClearSeconds(kClipboardClearSeconds);

    const auto unlockWithPaste = [&] {
        app_->requestLightUnlock();
        ASSERT_TRUE(stepUntil([&] { return widget("lite.unlock.passphrase").has_value(); }));
        ASSERT_TRUE(clickWidget("lite.unlock.passphrase"));
        pasteKeys();
        ASSERT_TRUE(clickWidget("lite.unlock.ok"));
        ASSERT_TRUE(stepUntil([&] { return !app_->liteUnlocking() && !app_->liteUnlockRequested(); }));
        ASSERT_FALSE(app_->state().locked) << lastToast();
    };
    {
        test::OtherProgramHolding other(ZENTARA_HOLD_CLIENT, kPassphrase);
        ASSERT_TRUE(other.held());
        ASSERT_NO_FATAL_FAILURE(unlockWithPaste());
        step(3);
        EXPECT_EQ(copiesFound(needle), "") << "once unlocked";
    }

    ASSERT_TRUE(app_->liteWallet()->lockWallet());
    ASSERT_TRUE(stepUntil([&] { return app_->state().locked; }));
    app_->copyToClipboardWithAutoClear(kPassphrase);
    ASSERT_NO_FATAL_FAILURE(unlockWithPaste());
    ASSERT_TRUE(stepThroughClipboardClear()) << "the clear never came";
    step(3);
    EXPECT_EQ(copiesFound(needle), "") << "once unlocked and the clipboard cleared";
}

// The key import dialog of the full-node edition: a key pasted from another program and left with
// Close, and one the program copied, pasted and left in the field until the clipboard's clear.
class ImportKeyDialogWindowTest : public test::DrivenWindowTest {
protected:
    void SetUp() override {
        ui::setLiteWidgetRectsEnabled(true);
        DrivenWindowTest::SetUp();
    }
    void TearDown() override {
        DrivenWindowTest::TearDown();
        ui::setLiteWidgetRectsEnabled(false);
    }

    void openAndPaste(const std::function<void()>& copy = nullptr) {
        app_->openImportKeyDialog(false);
        // An overlay measures its content in its first frames, where it does not stay.
        step(10);
        ASSERT_TRUE(clickWidget("import.key"));
        if (copy) copy();
        SDL_SetModState(KMOD_LCTRL);
        key(SDL_SCANCODE_V);
        SDL_SetModState(KMOD_NONE);
        step(2);
        ASSERT_TRUE(std::strcmp(app_->importKeyText(), kKey) == 0) << "the paste did not land";
    }
};

TEST_F(ImportKeyDialogWindowTest, AKeyPastedIntoTheDialogLeavesNoCopy) {
    step(2);
    test::MemoryNeedle needle;
    addKey(needle);
    app_->setClipboardClearSeconds(kClipboardClearSeconds);
    {
        test::OtherProgramHolding other(ZENTARA_HOLD_CLIENT, kKey);
        ASSERT_TRUE(other.held());
        ASSERT_NO_FATAL_FAILURE(openAndPaste());
        ASSERT_TRUE(clickText(tr("close")));
        ASSERT_TRUE(stepUntil([&] { return !app_->importKeyDialogOpen(); }));
        step(3);
        EXPECT_EQ(copiesFound(needle), "") << "once the dialog closed";
    }
    ASSERT_NO_FATAL_FAILURE(openAndPaste([&] { app_->copyToClipboardWithAutoClear(kKey); }));
    ASSERT_TRUE(stepThroughClipboardClear()) << "the clear never came";
    step(3);
    EXPECT_EQ(app_->importKeyText()[0], '\0') << "the pasted key stays in the field past the clear";
    EXPECT_EQ(copiesFound(needle), "") << "after the clipboard's clear";
}


// Secrets left in a field, and the light console's line and its command reference, which take
// unlock's passphrase.
class SecretLeftWindowTest : public SecretFieldsWindowTest {
protected:
    // As a keyboard gives them: a character to an event.
    void typeKeys(const char* text) {
        for (; *text; ++text) {
            SDL_Event input{};
            input.type = SDL_TEXTINPUT;
            input.text.windowID = SDL_GetWindowID(platform_.window);
            input.text.text[0] = *text;
            SDL_PushEvent(&input);
        }
        step(3);
    }

    // The console's line is `text`; the copy taken to compare is wiped.
    bool consoleInputIs(const char* text) {
        std::string now = app_->console().input();
        const bool same = now == text;
        volatile char* scrub = now.data();
        for (std::size_t i = 0; i < now.size(); ++i) scrub[i] = 0;
        return same;
    }

    // A masked text (a password field's stars) drawn on the Import key field's row.
    bool starsOnImportRow() {
        if (!importField()) return false;
        watch({"****", tr("lite_import_key_label")});
        const std::vector<test::DrawnBox> labels = drawn(tr("lite_import_key_label"));
        const std::vector<test::DrawnBox> stars = drawn("****");
        if (labels.empty()) return false;
        // A star's glyph sits high in its line: its box and the label's share the row, not a centre.
        const test::DrawnBox& label = labels.front();
        return std::any_of(stars.begin(), stars.end(), [&](const test::DrawnBox& box) {
            return box.min.y < label.max.y && label.min.y < box.max.y;
        });
    }

    void encryptAndLock() {
        ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
        {
            std::string passphrase = kPassphrase;
            ASSERT_TRUE(app_->liteWallet()->encryptWallet(passphrase).ok);
        }
        ASSERT_TRUE(stepUntil([&] { return app_->state().encrypted && app_->state().locked; }));
    }
};

// Pasted from another program into Import key and never imported: the key goes with the page,
// before any clear of the clipboard, and the field is empty when the page comes back, not a row
// of stars.
TEST_F(SecretLeftWindowTest, AKeyLeftInTheImportFieldGoesWhenThePageIsLeft) {
    ASSERT_NO_FATAL_FAILURE(createSkippingBackup());
    test::MemoryNeedle needle;
    addKey(needle);
    app_->setCurrentPage(ui::NavPage::Settings);
    ui::PageState().selectedTab = 3;
    step(5);
    ASSERT_NO_FATAL_FAILURE(showImportField());
    {
        test::OtherProgramHolding other(ZENTARA_HOLD_CLIENT, kKey);
        ASSERT_TRUE(other.held());
        ASSERT_NO_FATAL_FAILURE(pasteIntoImportField());
        step(2);
        ASSERT_TRUE(starsOnImportRow()) << "the pasted key is not drawn masked";
        shoot("secret-fields", "import-key-pasted");
        ASSERT_NO_FATAL_FAILURE(openPage("Overview", ui::NavPage::Overview, 5));
        EXPECT_EQ(ui::PageState().lite.importKey[0], '\0') << "the key stays in the field once the page is left";
        EXPECT_EQ(copiesFound(needle), "") << "once the page was left";
    }
    app_->setCurrentPage(ui::NavPage::Settings);
    step(5);
    ASSERT_NO_FATAL_FAILURE(showImportField());
    shoot("secret-fields", "import-key-back-on-the-page");
    EXPECT_EQ(ui::PageState().lite.importKey[0], '\0');
    EXPECT_FALSE(starsOnImportRow()) << "the field shows a masked key on return";
}

// The console's line takes unlock's passphrase: typed, selected and deleted while the line is
// still edited, then typed again and sent with Enter. Neither leaves a copy, and neither the
// console's lines nor its history hold the passphrase.
TEST_F(SecretLeftWindowTest, AnUnlockTypedIntoTheConsoleLeavesNoCopy) {
    ASSERT_NO_FATAL_FAILURE(encryptAndLock());
    test::MemoryNeedle needle;
    addPassphrase(needle);
    ASSERT_EQ(copiesFound(needle), "") << "before anything was typed";
    // The line lives in the needle's own memory, which the search skips.
    char typed[128] = {};
    std::memcpy(typed, "unlock ", 7);
    std::memcpy(typed + 7, kPassphrase, std::strlen(kPassphrase));
    const char* line = needle.hold(typed);
    volatile char* scrub = typed;
    for (std::size_t i = 0; i < sizeof typed; ++i) scrub[i] = 0;

    app_->setCurrentPage(ui::NavPage::Console);
    step(3);
    ui::ConsoleTab& console = app_->console();
    const auto editing = [] {
        const ImGuiContext& context = *ImGui::GetCurrentContext();
        return context.ActiveId != 0 && context.ActiveId == context.InputTextState.ID;
    };
    console.requestFocus();
    ASSERT_TRUE(stepUntil(editing)) << "the console's line does not take the keyboard";
    typeKeys(line);
    ASSERT_TRUE(consoleInputIs(line)) << "the typing did not land";
    SDL_SetModState(KMOD_LCTRL);
    key(SDL_SCANCODE_A);
    SDL_SetModState(KMOD_NONE);
    key(SDL_SCANCODE_BACKSPACE);
    step(2);
    ASSERT_TRUE(consoleInputIs("")) << "the line was not deleted";
    ASSERT_TRUE(editing());
    EXPECT_EQ(copiesFound(needle), "") << "typed and deleted, the line still edited";

    typeKeys(line);
    ASSERT_TRUE(consoleInputIs(line)) << "the typing did not land";
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(stepUntil([&] { return !app_->state().locked; })) << "the console's unlock did not unlock";
    step(3);
    EXPECT_EQ(copiesFound(needle), "") << "sent";
    for (const ui::ConsoleLine& shown : console.lines()) {
        EXPECT_EQ(shown.text.find(kPassphrase), std::string::npos) << "a line shows the passphrase";
    }
    for (const std::string& entry : console.history()) {
        EXPECT_EQ(entry.find(kPassphrase), std::string::npos) << "the history keeps the passphrase";
    }
}

// The command reference's parameter field takes unlock's passphrase: typed and the reference
// closed, then typed and run. The line it builds shows the passphrase masked, and neither way
// leaves a copy.
TEST_F(SecretLeftWindowTest, AnUnlockPassphraseTypedIntoTheConsoleReferenceLeavesNoCopy) {
    ASSERT_NO_FATAL_FAILURE(encryptAndLock());
    test::MemoryNeedle needle;
    addPassphrase(needle);
    const char* passphrase = needle.hold(kPassphrase);
    app_->setCurrentPage(ui::NavPage::Console);
    step(3);
    ui::ConsoleTab& console = app_->console();

    const auto typeIntoUnlocksField = [&] {
        console.referenceOpen() = true;
        step(3);
        typeKeys("unlock");
        const std::optional<test::DrawnBox> label = drawnStill("password");
        ASSERT_TRUE(label);
        click(ImVec2(label->max.x + 200, label->centre().y));
        typeKeys(passphrase);
        ASSERT_TRUE(shows("unlock ****")) << "the built line is not drawn masked";
    };
    ASSERT_NO_FATAL_FAILURE(typeIntoUnlocksField());
    shoot("secret-fields", "console-reference-unlock");
    ASSERT_TRUE(clickText(tr("console_close")));
    ASSERT_TRUE(stepUntil([&] { return !console.referenceOpen(); }));
    step(3);
    EXPECT_EQ(copiesFound(needle), "") << "typed and the reference closed";

    ASSERT_NO_FATAL_FAILURE(typeIntoUnlocksField());
    ASSERT_TRUE(clickText(tr("console_ref_insert_run")));
    ASSERT_TRUE(stepUntil([&] { return !app_->state().locked; })) << "the reference's unlock did not unlock";
    step(3);
    EXPECT_EQ(copiesFound(needle), "") << "run from the reference";
}

}  // namespace
}  // namespace zentara
