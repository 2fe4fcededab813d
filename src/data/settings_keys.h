#pragma once

// The keys of settings.json, each listed once with how it is read and how it is written, so a
// key cannot be written and never read, or read and never written, without saying why.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/settings.h"

namespace zentara::data::settings_detail {

// The document of `s` as the file holds it.
nlohmann::json writeSettingsKeys(const Settings& s);

// Every key of `doc` onto `s`, in the table's order; the "lite_wallet" group only when
// `readLiteGroup`. A key that is missing or of a type its reader does not take leaves its member
// as it was.
void readSettingsKeys(const nlohmann::json& doc, Settings& s, bool readLiteGroup);

// One line of a table, for the tests: the record ("" for the top level, else the key of the
// group or list that holds it), the key, and why it goes one way only ("" when both ways).
struct KeyListing {
    std::string record;
    std::string name;
    bool read = false;
    bool written = false;
    std::string oneWay;
};
std::vector<KeyListing> listSettingsKeys();

}  // namespace zentara::data::settings_detail
