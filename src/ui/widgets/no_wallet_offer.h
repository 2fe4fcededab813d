#pragma once

#include <initializer_list>

namespace zentara::ui {

// A notice in the middle of the current window: an icon glyph, a title and a hint wrapped in a
// column, one above the other. Returns the screen height where it ends.
float RenderCentredNotice(const char* iconGlyph, const char* title, const char* hint);

// A row of buttons centred in the current window, 16 (scaled) under the screen height `below`;
// the index of the one pressed, or -1. `id` keeps the buttons of two rows apart.
int CentredButtonRow(float below, std::initializer_list<const char*> labels, const char* id);

// What a page shows while no wallet was ever made: that there is none, and the two ways to get
// one. Every wallet page and Chat show this one offer.
enum class NoWalletChoice { None, Create, Restore };
NoWalletChoice RenderNoWalletOffer(const char* id);

}  // namespace zentara::ui
