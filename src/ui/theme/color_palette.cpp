/*
 * Holds the current colour palette with a flag for dark or light, and supplies the built-in
 * palettes and the colour arithmetic. Colours are packed with red in the lowest byte and alpha in
 * the highest, and 0 stands for a role not given. A partly filled palette has to be completed by
 * fillDerived() before SetColorPalette(), which stores it as it is. Until a palette is set, the
 * first reader installs the default. The state has no lock, so access from several threads needs
 * outside ordering.
 */
#include "ui/theme/color_palette.h"

#include <algorithm>
#include <cmath>

namespace zentara::ui {

namespace {

ColorPalette currentPalette;
// Separates "nothing installed yet" from a palette set early, which the default must not replace.
bool paletteSet = false;
bool paletteDark = true;

// Share of white mixed into the surface for elevations 0 to 24; the index has to be clamped to 24
// before use.
constexpr float kElevationOverlay[25] = {0.0f,  0.05f, 0.07f, 0.08f, 0.09f, 0.10f, 0.11f, 0.115f, 0.12f,
                                         0.125f, 0.13f, 0.135f, 0.14f, 0.14f, 0.14f, 0.14f, 0.15f, 0.15f,
                                         0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.16f};

// #RRGGBBAA as written in the palette tables.
constexpr PackedColor rgba(std::uint32_t value) {
    // Only the low byte of each argument is the channel: for 0xF64740FF the second argument is
    // 0xF647, of which 0x47 is the green.
    return packColor(value >> 24, value >> 16, value >> 8, value);
}

float channel(PackedColor c, int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255.0f; }

// Cuts off instead of rounding: 0.5 becomes 127. The input must lie within 0 to 1, because
// converting a negative float to unsigned is undefined.
std::uint32_t toByte(float v) { return static_cast<std::uint32_t>(v * 255.0f); }

// Applies `mix` to red, green and blue only; alpha keeps its value, so a translucent colour stays
// as translucent as it was.
template <typename Mix>
PackedColor mixChannels(PackedColor c, Mix mix) {
    return packColor(toByte(mix(channel(c, 0))), toByte(mix(channel(c, 8))), toByte(mix(channel(c, 16))),
                     toByte(channel(c, 24)));
}

// Since 0 means "not given", a fully transparent black cannot be kept as a deliberate choice.
void fillIfZero(PackedColor& role, PackedColor value) {
    if (role == 0) role = value;
}

// Works on a copy and overwrites these roles whatever they held. Error and warning share one
// colour here, so the colour alone does not tell them apart.
ColorPalette sharedStatusRoles(ColorPalette p) {
    p.error = rgba(0xF64740FF);
    p.onError = rgba(0xFFFFFFFF);
    p.success = rgba(0xBFD1E5FF);
    p.onSuccess = rgba(0x121420FF);
    p.warning = rgba(0xF64740FF);
    p.onWarning = rgba(0xFFFFFFFF);
    p.scrim = rgba(0x00000080);
    return p;
}

}  // namespace

PackedColor lightenColor(PackedColor color, float t) {
    return mixChannels(color, [t](float v) { return (1.0f - v) * t + v; });
}

// The counterpart towards black, which amounts to v * (1 - t): 0.5 with t = 0.2 gives 0.4.
PackedColor darkenColor(PackedColor color, float t) {
    return mixChannels(color, [t](float v) { return (0.0f - v) * t + v; });
}

// Undoes the sRGB curve before weighting the channels, so the result is linear light from 0 for
// black to 1 for white. Alpha is ignored.
float relativeLuminance(PackedColor color) {
    const auto linear = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(channel(color, 0)) + 0.7152f * linear(channel(color, 8)) +
           0.0722f * linear(channel(color, 16));
}

// Fills only roles that are still 0. `primary` and `background` are not filled and must be set
// beforehand, as other roles are computed from them.
void ColorPalette::fillDerived(bool dark) {
    fillIfZero(primaryVariant, darkenColor(primary, dark ? 0.2f : 0.15f));
    fillIfZero(primaryLight, lightenColor(primary, dark ? 0.3f : 0.4f));
    // Has to come before the next two lines, which derive their shades from the value settled
    // here.
    fillIfZero(secondary, rgba(0x03DAC6FF));
    fillIfZero(secondaryVariant, darkenColor(secondary, dark ? 0.2f : 0.15f));
    fillIfZero(secondaryLight, lightenColor(secondary, dark ? 0.3f : 0.4f));
    // A dark surface is lifted from the background: a red of 0x12 (18) becomes 18 + 0.05 * 237 =
    // 29.85, cut to 29. A light one is plain white whatever the background is.
    fillIfZero(surface, dark ? lightenColor(background, 0.05f) : rgba(0xFFFFFFFF));
    fillIfZero(surfaceVariant, dark ? lightenColor(background, 0.10f) : darkenColor(background, 0.02f));
    fillIfZero(onPrimary, rgba(0xFFFFFFFF));
    fillIfZero(onSecondary, rgba(0x000000FF));
    fillIfZero(onBackground, dark ? rgba(0xFFFFFFFF) : rgba(0x000000FF));
    fillIfZero(onSurface, dark ? rgba(0xFFFFFFFF) : rgba(0x000000FF));
    // The weaker text tones are the full text colour at lower alpha, 0xB3 being about 70% and 0x61
    // about 38%, so they adapt to what lies beneath.
    fillIfZero(onSurfaceMedium, dark ? rgba(0xFFFFFFB3) : rgba(0x000000B3));
    fillIfZero(onSurfaceDisabled, dark ? rgba(0xFFFFFF61) : rgba(0x00000061));
    fillIfZero(error, dark ? rgba(0xCF6679FF) : rgba(0xB00020FF));
    fillIfZero(onError, dark ? rgba(0x000000FF) : rgba(0xFFFFFFFF));
    fillIfZero(success, dark ? rgba(0x81C784FF) : rgba(0x4CAF50FF));
    fillIfZero(onSuccess, dark ? rgba(0x000000FF) : rgba(0xFFFFFFFF));
    fillIfZero(warning, dark ? rgba(0xFFB74DFF) : rgba(0xFF9800FF));
    fillIfZero(onWarning, rgba(0x000000FF));
    fillIfZero(stateHover, dark ? rgba(0xFFFFFF0A) : rgba(0x0000000A));
    fillIfZero(stateFocus, dark ? rgba(0xFFFFFF1F) : rgba(0x0000001F));
    fillIfZero(statePressed, dark ? rgba(0xFFFFFF19) : rgba(0x00000019));
    fillIfZero(stateSelected, dark ? rgba(0xFFFFFF14) : rgba(0x00000014));
    fillIfZero(stateDragged, dark ? rgba(0xFFFFFF14) : rgba(0x00000014));
    fillIfZero(divider, dark ? rgba(0xFFFFFF1F) : rgba(0x0000001F));
    fillIfZero(outline, dark ? rgba(0xFFFFFF1F) : rgba(0x0000001F));
    fillIfZero(scrim, rgba(0x00000080));
}

// Below 0 the plain surface is returned, and levels above 24 count as 24. With a surface of
// 0x1E1E1E, level 1 gives 30 + 0.05 * 225 = 41.25, so 0x292929. A white surface stays white at
// every level.
PackedColor ColorPalette::surfaceAtElevation(int level) const {
    if (level < 0) return surface;
    const float fraction = kElevationOverlay[std::min(level, 24)];
    if (fraction <= 0.0f) return surface;
    return lightenColor(surface, fraction);
}

// Sets every role that fillDerived() would fill, so it can be installed directly. The state,
// divider and outline tints are the secondary colour at low alpha.
ColorPalette MakeZentaraPalette() {
    ColorPalette p;
    p.primary = rgba(0xF64740FF);
    p.primaryVariant = rgba(0x6F1A07FF);
    p.primaryLight = rgba(0xF87A75FF);
    p.secondary = rgba(0xBFD1E5FF);
    p.secondaryVariant = rgba(0x8BA3BDFF);
    p.secondaryLight = rgba(0xDAE5F0FF);
    p.background = rgba(0x121420FF);
    p.surface = rgba(0x1B2432FF);
    p.surfaceVariant = rgba(0x253345FF);
    p.onPrimary = rgba(0xFFFFFFFF);
    p.onSecondary = rgba(0x121420FF);
    p.onBackground = rgba(0xE2EDF8FF);
    p.onSurface = rgba(0xE2EDF8FF);
    p.onSurfaceMedium = rgba(0xE2EDF8B3);
    p.onSurfaceDisabled = rgba(0xE2EDF861);
    p.stateHover = rgba(0xBFD1E50A);
    p.stateFocus = rgba(0xBFD1E51F);
    p.statePressed = rgba(0xBFD1E519);
    p.stateSelected = rgba(0xBFD1E514);
    p.stateDragged = rgba(0xBFD1E514);
    p.divider = rgba(0xBFD1E51F);
    p.outline = rgba(0xBFD1E51F);
    return sharedStatusRoles(p);
}

ColorPalette MakeDarkPalette() {
    ColorPalette p;
    p.primary = rgba(0xBB86FCFF);
    p.primaryVariant = rgba(0x3700B3FF);
    p.primaryLight = rgba(0xE1BEE7FF);
    p.secondary = rgba(0x03DAC6FF);
    p.secondaryVariant = rgba(0x018786FF);
    p.secondaryLight = rgba(0x64FFDAFF);
    p.background = rgba(0x121212FF);
    p.surface = rgba(0x1E1E1EFF);
    p.surfaceVariant = rgba(0x2D2D2DFF);
    // Black, because this primary is a light tone.
    p.onPrimary = rgba(0x000000FF);
    p.onSecondary = rgba(0x000000FF);
    p.onBackground = rgba(0xFFFFFFFF);
    p.onSurface = rgba(0xFFFFFFFF);
    p.onSurfaceMedium = rgba(0xFFFFFFB3);
    p.onSurfaceDisabled = rgba(0xFFFFFF61);
    p.stateHover = rgba(0xFFFFFF0A);
    p.stateFocus = rgba(0xFFFFFF1F);
    p.statePressed = rgba(0xFFFFFF19);
    p.stateSelected = rgba(0xFFFFFF14);
    p.stateDragged = rgba(0xFFFFFF14);
    p.divider = rgba(0xFFFFFF1F);
    p.outline = rgba(0xFFFFFF1F);
    return sharedStatusRoles(p);
}

ColorPalette MakeLightPalette() {
    ColorPalette p;
    p.primary = rgba(0x6200EEFF);
    p.primaryVariant = rgba(0x3700B3FF);
    p.primaryLight = rgba(0xBB86FCFF);
    p.secondary = rgba(0x03DAC6FF);
    p.secondaryVariant = rgba(0x018786FF);
    p.secondaryLight = rgba(0x64FFDAFF);
    p.background = rgba(0xFFFFFFFF);
    // Same white as the background, so here only `surfaceVariant` sets an area apart by its fill.
    p.surface = rgba(0xFFFFFFFF);
    p.surfaceVariant = rgba(0xF5F5F5FF);
    p.onPrimary = rgba(0xFFFFFFFF);
    p.onSecondary = rgba(0x000000FF);
    p.onBackground = rgba(0x000000FF);
    p.onSurface = rgba(0x000000FF);
    p.onSurfaceMedium = rgba(0x00000099);
    p.onSurfaceDisabled = rgba(0x00000061);
    p.stateHover = rgba(0x0000000A);
    p.stateFocus = rgba(0x0000001F);
    p.statePressed = rgba(0x00000019);
    p.stateSelected = rgba(0x00000014);
    p.stateDragged = rgba(0x00000014);
    p.divider = rgba(0x0000001F);
    p.outline = rgba(0x0000001F);
    return sharedStatusRoles(p);
}

// The reference is to the one shared object, so a caller that keeps it sees the new colours after
// the next SetColorPalette().
const ColorPalette& GetColorPalette() {
    if (!paletteSet) {
        currentPalette = MakeZentaraPalette();
        paletteDark = true;
        paletteSet = true;
    }
    return currentPalette;
}

void SetColorPalette(const ColorPalette& palette) {
    currentPalette = palette;
    paletteSet = true;
    const float r = channel(palette.background, 0);
    const float g = channel(palette.background, 8);
    const float b = channel(palette.background, 16);
    // Weighs the stored channel values directly, without the linearising of relativeLuminance(). A
    // background of 0x121420 gives about 0.08 and counts as dark; white gives about 1 and counts
    // as light.
    const float luma = 0.587f * g + 0.299f * r + 0.114f * b;
    paletteDark = luma < 0.5f;
}

bool IsDarkPalette() {
    // Called for its side effect: it installs the default if nothing is set, so the flag returned
    // belongs to an installed palette.
    GetColorPalette();
    return paletteDark;
}

}  // namespace zentara::ui
