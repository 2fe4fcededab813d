/*
 * Takes a parsed schema document apart and writes it into state_: theme values, global widget
 * styles, and an index from dotted path to element table. Nested sections are indexed as
 * section.container.element and flat ones as section.element, each with one further level of
 * subtables. Indexing a second document over a first replaces tables at equal paths and keeps the
 * others, which is how an overlay takes effect. In the theme, the elevation colours build on the
 * palette, so they are read after it.
 */
#include "ui/schema/ui_schema.h"

#include "util/logger.h"

namespace zentara::ui {

namespace {

constexpr std::int64_t kMaxExactInteger = 9007199254740992;  // 2^53

// Always yields a number, so a synthetic element has a value for each of its keys: other kinds and
// integers beyond +-2^53 give 0.
double exactOrZero(const toml::node& node) {
    if (const auto* f = node.as_floating_point()) return f->get();
    if (const auto* i = node.as_integer()) {
        const std::int64_t v = i->get();
        return v >= -kMaxExactInteger && v <= kMaxExactInteger ? static_cast<double>(v) : 0.0;
    }
    return 0.0;
}

// substr shortens its length to what is there, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The element a scalar or array entry of a flat section stands for; nothing for other kinds.
std::optional<toml::table> syntheticElement(const toml::node& value) {
    // An entry body1 = 16 in the fonts section becomes the table {size = 16.0}, so
    // element("fonts", "body1").size reads 16.
    if (value.is_integer() || value.is_floating_point()) {
        return toml::table{{"size", exactOrZero(value)}};
    }
    if (const auto* s = value.as_string()) {
        const std::string_view text = s->get();
        // Texts such as "#ff0000" count as a colour; one without these prefixes, such as "body2",
        // is kept as a font name.
        const bool colour = startsWith(text, "var(") || startsWith(text, "#") || startsWith(text, "rgba");
        return toml::table{{colour ? "color" : "font", s->get()}};
    }
    // [120, 40] becomes width 120 and height 40. Further entries are ignored, and a shorter array
    // gives no element.
    if (const auto* array = value.as_array(); array && array->size() >= 2) {
        return toml::table{{"width", exactOrZero((*array)[0])}, {"height", exactOrZero((*array)[1])}};
    }
    return std::nullopt;
}

}  // namespace

// Stores a copy, so the index does not depend on the parsed document staying alive. A table
// already at this path is replaced whole, not merged key by key.
void UISchema::storeElement(const std::string& path, const toml::table& table) {
    state_.elementIndex.insert_or_assign(path, table);
}

// Keys that are absent keep their earlier values, so an overlay can change the name or the dark
// flag alone.
void UISchema::readTheme(const toml::table& theme) {
    if (const auto* name = theme.get_as<std::string>("name")) state_.themeName = name->get();
    // Takes an integer or a boolean: 0 and false mean light, other integers and true mean dark.
    if (const auto* dark = theme.get_as<std::int64_t>("dark")) {
        state_.dark = dark->get() != 0;
    } else if (const auto* flag = theme.get_as<bool>("dark")) {
        state_.dark = flag->get();
    }

    if (const auto* palette = theme.get_as<toml::table>("palette")) {
        // Collected aside and moved in whole, so a palette in a later document replaces the
        // earlier set of variables instead of adding to it.
        PaletteVariables variables;
        for (const auto& [key, value] : *palette) {
            const auto* text = value.as_string();
            if (!text) continue;
            const std::string& colour = text->get();
            PackedColor packed = 0;
            if (parseHexColor(colour, packed) || (colour.size() > 10 && parseRgbaColor(colour, packed))) {
                variables[std::string(key.str())] = packed;
            } else if (colour == "transparent") {
                variables[std::string(key.str())] = 0;
            } else {
                // A text that cannot be parsed leaves its variable out of the new set; the earlier
                // value under that name goes with the old set.
                DEBUG_LOG("[UISchema] Warning: unparseable palette color '%s': %s\n", std::string(key.str()).c_str(),
                          colour.c_str());
            }
        }
        state_.paletteVars = std::move(variables);
    }

    if (const auto* elevation = theme.get_as<toml::table>("elevation")) {
        // Starts from a copy of the current variables, so elevation entries join the palette and
        // win over equal names. Only hex colours are taken here.
        PaletteVariables variables = state_.paletteVars;
        for (const auto& [key, value] : *elevation) {
            const auto* text = value.as_string();
            PackedColor packed = 0;
            if (text && parseHexColor(text->get(), packed)) variables[std::string(key.str())] = packed;
        }
        state_.paletteVars = std::move(variables);
    }

    if (const auto* images = theme.get_as<toml::table>("images")) {
        if (const auto* bg = images->get_as<std::string>("background_image")) state_.backgroundImage = bg->get();
        if (const auto* logo = images->get_as<std::string>("logo")) state_.logo = logo->get();
    }
}

// For example [tabs.main.title.icon] is stored as "tabs.main.title" and again as
// "tabs.main.title.icon". Entries that are not tables at the container or element level are passed
// over.
void UISchema::indexNestedSection(const toml::table& section, const std::string& name) {
    for (const auto& [containerKey, containerValue] : section) {
        const auto* container = containerValue.as_table();
        if (!container) continue;
        const std::string containerPath = name + "." + std::string(containerKey.str());
        for (const auto& [elementKey, elementValue] : *container) {
            const auto* element = elementValue.as_table();
            if (!element) continue;
            const std::string elementPathText = containerPath + "." + std::string(elementKey.str());
            storeElement(elementPathText, *element);
            for (const auto& [subKey, subValue] : *element) {
                if (const auto* sub = subValue.as_table()) {
                    storeElement(elementPathText + "." + std::string(subKey.str()), *sub);
                }
            }
        }
    }
}

void UISchema::indexFlatSection(const toml::table& section, const std::string& name) {
    for (const auto& [key, value] : section) {
        const std::string path = name + "." + std::string(key.str());
        if (const auto* table = value.as_table()) {
            for (const auto& [subKey, subValue] : *table) {
                // The subtable gets a path of its own and also stays inside its parent's table,
                // which is stored below.
                if (const auto* sub = subValue.as_table()) storeElement(path + "." + std::string(subKey.str()), *sub);
            }
            storeElement(path, *table);
        } else if (auto synthetic = syntheticElement(value)) {
            // Reached for scalars and arrays only; a boolean or a date yields no synthetic table
            // and is not indexed.
            storeElement(path, *synthetic);
        }
    }
}

// The readers write straight into the existing global records, with no reset before, and a widget
// whose table is absent keeps its record unchanged.
void UISchema::readGlobals(const toml::table& globals) {
    if (const auto* t = globals.get_as<toml::table>("button")) readButtonStyle(*t, state_.globalButton);
    if (const auto* t = globals.get_as<toml::table>("input")) readInputStyle(*t, state_.globalInput);
    if (const auto* t = globals.get_as<toml::table>("label")) readLabelStyle(*t, state_.globalLabel);
    if (const auto* t = globals.get_as<toml::table>("table")) readTableStyle(*t, state_.globalTable);
    if (const auto* t = globals.get_as<toml::table>("checkbox")) readCheckboxStyle(*t, state_.globalCheckbox);
    if (const auto* t = globals.get_as<toml::table>("combo")) readComboStyle(*t, state_.globalCombo);
    if (const auto* t = globals.get_as<toml::table>("slider")) readSliderStyle(*t, state_.globalSlider);
    if (const auto* t = globals.get_as<toml::table>("window")) readWindowStyle(*t, state_.globalWindow);
    if (const auto* t = globals.get_as<toml::table>("separator")) readSeparatorStyle(*t, state_.globalSeparator);
}

}  // namespace zentara::ui
