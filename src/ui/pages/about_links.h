#pragma once

// The addresses behind the About texts' link buttons.
namespace zentara::ui::about_links {

inline constexpr const char* kWebsite = "https://zentara.org";
inline constexpr const char* kSource = "https://github.com/zentara-coin/vantormorvellite";
inline constexpr const char* kIssues = "https://github.com/zentara-coin/vantormorvellite/issues";
inline constexpr const char* kBlockExplorer = "https://explorer.zentara.org";

// "SDL2  ·  Dear ImGui 1.86  ·  GPL-3.0" from the libraries this build links.
const char* LibraryLine();

}  // namespace zentara::ui::about_links
