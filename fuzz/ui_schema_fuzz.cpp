// Any text as ui.toml: a document that does not parse changes nothing, one that does indexes
// the same elements whatever was loaded before, and every look-up of what it holds answers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "fuzz_check.h"
#include "ui/schema/ui_schema.h"

namespace {

using zentara::fuzz::require;
using zentara::ui::UISchema;

// Loaded ahead of each input so that a refused document has something to leave intact: the entry
// point then looks for this exact text, the leading line feed of the raw string included, and for
// its theme name.
constexpr std::string_view kBase = R"(
[theme]
name = "base"
[globals.button]
height = 30
[components.sidebar]
width = 200
)";

struct Place {
    std::string section;
    std::string name;
};

// Every (table path, key) pair down to three levels: the look-ups pages make are among them.
void collectPlaces(const toml::table& table, const std::string& path, int depth, std::vector<Place>& places,
                   std::vector<std::string>& texts) {
    for (const auto& [key, value] : table) {
        const std::string name(key.str());
        // A key of the root table has no section, so it makes no pair of its own. From kBase,
        // [globals.button] with height = 30 gives (globals, button) and (globals.button, height).
        if (!path.empty()) places.push_back({path, name});
        if (const auto* text = value.as_string()) texts.push_back(text->get());
        // The root is depth 0, so the deepest tables entered have depth 3 and a path of three
        // names, as in a.b.c. This also bounds the recursion, however deep the input nests.
        if (const auto* sub = value.as_table(); sub && depth < 3) {
            collectPlaces(*sub, path.empty() ? name : path + "." + name, depth + 1, places, texts);
        }
    }
}

void lookUpEverything(UISchema& schema, std::string_view text) {
    toml::table root;
    try {
        // A leading byte order mark is cut off before parsing. On a text shorter than three bytes
        // substr(0, 3) gives the whole text, which cannot match.
        root = toml::parse(text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text);
    } catch (const toml::parse_error&) {
        require(false);  // the schema took it, so it parses
    }
    std::vector<Place> places;
    std::vector<std::string> texts;
    collectPlaces(root, "", 0, places, texts);
    // Each place costs eleven look-ups, so the cap holds one input to 2200 of them. The texts are
    // not capped.
    if (places.size() > 200) places.resize(200);
    for (const Place& p : places) {
        (void)schema.findNode(p.section, p.name);
        (void)schema.element(p.section, p.name);
        (void)schema.label(p.section, p.name);
        (void)schema.checkbox(p.section, p.name);
        (void)schema.combo(p.section, p.name);
        (void)schema.slider(p.section, p.name);
        (void)schema.separator(p.section, p.name);
        (void)schema.button(p.section, p.name);
        (void)schema.input(p.section, p.name);
        (void)schema.window(p.section, p.name);
        (void)schema.table(p.section, p.name);
    }
    for (const std::string& colour : texts) (void)schema.resolveColor(colour, 0x12345678u);
    (void)schema.resolveColor(text, 0x12345678u);
    (void)schema.layoutClass();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zentara::fuzz::silenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    UISchema schema;
    require(schema.loadFromString(kBase, "base.toml"));
    // Both are read after the base load, so the checks below see only what the input changed.
    const std::uint32_t generation = schema.generation();
    const std::size_t elements = schema.elementCount();

    if (!schema.loadFromString(text, "fuzz.toml")) {
        require(schema.generation() == generation);
        require(schema.elementCount() == elements);
        require(schema.embeddedText() == kBase);
        require(schema.themeName() == "base");
        return 0;
    }
    require(schema.loaded());
    require(schema.generation() == generation + 1);
    require(schema.embeddedText() == text);

    // This schema never held kBase: elements left over from the base in the first one would make
    // the two counts differ.
    UISchema again;
    require(again.loadFromString(text, "fuzz.toml"));
    require(again.elementCount() == schema.elementCount());

    lookUpEverything(schema, text);
    return 0;
}
