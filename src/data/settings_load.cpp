// Reading settings.json onto a Settings object: lenient key by key, so one odd value never
// costs the user the rest of the file; only a file that is not JSON at all is moved aside.

#include <exception>
#include <string>

#include "data/json_store.h"
#include "data/settings.h"
#include "data/settings_keys.h"
#include "util/logger.h"

namespace zentara {

using data::settings_detail::readSettingsKeys;

namespace {

// No server at all until the user chooses one: the built-in servers are listed, switched off.
void forgetLiteServerChoice(Settings::LiteWallet& lw) {
    lw.servers = Settings::defaultLiteServers();
    for (auto& server : lw.servers) {
        server.enabled = false;
    }
    lw.server_selection_mode = 0;
    lw.sticky_server_url.clear();
}

// What can be read from a damaged file is kept, and the rest stays as it was. The light server
// the user chose is taken only from a whole "lite_wallet" group: a server list cut short could
// turn a server on that the user had turned off, and the defaults would turn every public one on.
void takeSalvage(Settings& s, const data::SalvagedJson* salvaged, const std::string& keptCopy) {
    const bool serverKnown =
        salvaged && salvaged->isWhole("/lite_wallet") && salvaged->doc.at("lite_wallet").is_object();
    if (salvaged) {
        try {
            readSettingsKeys(salvaged->doc, s, serverKnown);
        } catch (const std::exception& e) {
            util::Logger::instance().log("Settings: stopped reading the damaged file's values: %s\n", e.what());
        }
    }
    if (!serverKnown) {
        forgetLiteServerChoice(s.lite_wallet);
    }
    // A settings file existed, so the first run is behind this user: the damage must not send
    // them back through the first-run wizard.
    s.wizard_completed = true;
    // The file is gone from its place: what was kept must be written before anything else happens.
    s.needs_resave = true;
    const auto event = keptCopy.empty() ? data::StoreEvent::NotMovable : data::StoreEvent::KeptAside;
    data::StoreNotice notice = data::makeStoreNotice(data::StoreKind::Settings, event, s.path, keptCopy);
    notice.serverChoiceLost = !serverKnown;
    data::postStoreNotice(std::move(notice));
}

}  // namespace

bool Settings::load() { return loadFrom(getDefaultPath()); }

bool Settings::loadFrom(const std::string& source) {
    auto& log = util::Logger::instance();
    path = source;
    const data::JsonStoreTexts texts{.parseFailed = "Failed to parse settings",
                                     .quarantined = "corrupt settings",
                                     .kind = data::StoreKind::Settings};
    const auto file = data::readJsonStoreFile(source, texts);
    if (!file.doc) {
        if (file.found) {
            takeSalvage(*this, file.salvaged ? &*file.salvaged : nullptr, file.keptCopy);
        }
        return false;
    }
    try {
        readSettingsKeys(*file.doc, *this, true);
    } catch (const std::exception& e) {
        // What was read so far is kept; the file goes aside, or the next save would drop the rest of it.
        const auto moved = data::setDamagedStoreFileAside(file, source, texts, e.what());
        const data::SalvagedJson whole{*file.doc, {}};
        takeSalvage(*this, &whole, moved.value_or(std::string()));
        return false;
    }

    if (loaded_settings_version != kVersion) {
        log.log("Settings version %s differs from wallet %s — will re-save\n",
                loaded_settings_version.empty() ? "(none)" : loaded_settings_version.c_str(), kVersion);
        needs_resave = true;
    }
    return true;
}

bool Settings::salvageFrom(const std::string& keptCopy) {
    const auto salvaged = data::salvageJsonStoreCopy(keptCopy);
    takeSalvage(*this, salvaged ? &*salvaged : nullptr, keptCopy);
    return salvaged.has_value();
}

}  // namespace zentara
