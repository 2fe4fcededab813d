#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <toml++/toml.h>

#include "ui/schema/color_value.h"
#include "ui/schema/compound_styles.h"
#include "ui/schema/element_styles.h"
#include "ui/schema/schema_element.h"

struct ImFont;

namespace zentara::ui {

// The TOML document of the regular file at `path`, as toml::parse_file reads it, but never
// waiting on a FIFO planted there nor reading a folder; toml::parse_error on bad text or a file
// that cannot be read.
toml::table parseTomlFile(const std::string& path);

// The UI schema: the base ui.toml with the active skin's file merged over it. Pages ask it
// for elements by section and name ("components.sidebar" + "width"), for typed style
// records, colours and fonts; nothing outside reads TOML. UI thread only, no locks.
//
// References and pointers it hands out live until the next load, string load, merge or hot
// reload. Values kept across frames are keyed on generation().
class UISchema {
public:
    static UISchema& instance();

    UISchema() = default;
    UISchema(const UISchema&) = delete;
    UISchema& operator=(const UISchema&) = delete;

    // Replaces the document by the file / by text held in memory (sourceName stands for a
    // path). A document that does not parse changes nothing.
    bool load(const std::string& path);
    bool loadFromString(std::string_view text, const std::string& sourceName);
    // Applies a file over what is loaded (a skin); before any load it is a full load. A value
    // whose type differs from the loaded document's value at the same key (a colour given as
    // a number, a size as a text) is refused with one log line, and the loaded value stays.
    bool mergeOverlay(const std::string& path);
    // The base again: its file, else the text last loaded from memory.
    bool reloadBase();

    // Look-ups; they never fail.
    const toml::table* findNode(std::string_view section, std::string_view name) const;
    const SchemaElement& element(std::string_view section, std::string_view name);
    PackedColor resolveColor(std::string_view text, PackedColor fallback) const;
    // Null for an empty name and while no fonts are loaded; an unknown name logs a warning.
    ImFont* fontByName(std::string_view name) const;
    // The type-style index of a font name ("h1" 0 ... "button-lg" 14).
    static std::optional<int> fontStyleIndex(std::string_view name);

    // Typed style records: the global default of the type with the element laid over it.
    LabelStyle label(std::string_view section, std::string_view name) const;
    CheckboxStyle checkbox(std::string_view section, std::string_view name) const;
    ComboStyle combo(std::string_view section, std::string_view name) const;
    SliderStyle slider(std::string_view section, std::string_view name) const;
    SeparatorStyle separator(std::string_view section, std::string_view name) const;
    ButtonStyle button(std::string_view section, std::string_view name) const;
    InputStyle input(std::string_view section, std::string_view name) const;
    WindowStyle window(std::string_view section, std::string_view name) const;
    TableStyle table(std::string_view section, std::string_view name) const;

    // The class of the Dear ImGui main viewport's size (Normal without an ImGui context).
    LayoutClass layoutClass() const;

    // Hot reload: the poll marks a changed file at most every pollInterval seconds of the UI
    // clock; the check rebuilds base plus overlay and re-applies the colours.
    void pollHotReload();
    void pollHotReloadAt(double now);
    void checkHotReload();
    // Rebuilds the palette, the ImGui style and the theme materials from the schema (through
    // the applier the theme layer installs) and asks for a new acrylic capture.
    void applyColors();
    // Read and clear: a reload changed a font size.
    bool takeFontsChanged();

    // Document readers (called while a document is applied).
    void readTheme(const toml::table& theme);
    void indexNestedSection(const toml::table& section, const std::string& name);
    void indexFlatSection(const toml::table& section, const std::string& name);
    void readGlobals(const toml::table& globals);

    bool loaded() const { return state_.loaded; }
    const std::string& currentPath() const { return state_.currentPath; }
    const std::string& basePath() const { return state_.basePath; }
    const std::string& overlayPath() const { return state_.overlayPath; }
    const std::string& embeddedText() const { return state_.embeddedText; }
    const std::string& themeName() const { return state_.themeName; }
    bool dark() const { return state_.dark; }
    const std::string& backgroundImage() const { return state_.backgroundImage; }
    const std::string& logo() const { return state_.logo; }
    std::uint32_t generation() const { return state_.generation; }
    bool reloadPending() const { return state_.reloadPending; }
    const PaletteVariables& paletteVars() const { return state_.paletteVars; }
    const Breakpoints& breakpoints() const { return state_.breakpoints; }
    std::size_t elementCount() const { return state_.elementIndex.size(); }

    // Seams for the layers above, which this library may not include: the theme layer
    // installs the colour applier and the image re-resolution, the typography its fonts.
    void setColorApplier(std::function<void()> applier) { colorApplier_ = std::move(applier); }
    void setImagesChangedHandler(std::function<void()> handler) { imagesChanged_ = std::move(handler); }
    void setFontProvider(std::function<ImFont*(int styleIndex)> provider) { fontProvider_ = std::move(provider); }

    // Everything a load changes, so a failed skin activation can put the previous document
    // back whole.
    struct State {
        bool loaded = false;
        std::string currentPath;
        std::string basePath;
        std::string overlayPath;
        std::string embeddedText;
        float pollInterval = 0.5f;
        double lastPollTime = 0.0;
        std::int64_t currentFileTime = 0;
        std::int64_t baseFileTime = 0;
        bool reloadPending = false;
        bool fontsChanged = false;
        std::string themeName;
        bool dark = true;
        std::string backgroundImage;
        std::string logo;
        PaletteVariables paletteVars;
        std::uint32_t generation = 0;
        Breakpoints breakpoints;
        ButtonStyle globalButton;
        InputStyle globalInput;
        LabelStyle globalLabel;
        TableStyle globalTable;
        CheckboxStyle globalCheckbox;
        ComboStyle globalCombo;
        SliderStyle globalSlider;
        WindowStyle globalWindow;
        SeparatorStyle globalSeparator;
        std::unordered_map<std::string, toml::table> elementIndex;
        // The document of the last load or string load: the types an overlay must keep.
        toml::table reference;
    };
    State snapshot() const { return state_; }
    // Puts a snapshot back; the generation still moves on, so kept values are recomputed.
    void restore(State state);

private:
    void applyDocument(const toml::table& root);
    void storeElement(const std::string& path, const toml::table& table);
    static std::optional<std::int64_t> fileTime(const std::string& path);

    State state_;
    std::unordered_map<std::string, SchemaElement> elementCache_;
    std::function<void()> colorApplier_;
    std::function<void()> imagesChanged_;
    std::function<ImFont*(int)> fontProvider_;
};

}  // namespace zentara::ui
