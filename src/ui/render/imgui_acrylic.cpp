/*
 * Paints frosted rectangles behind Dear ImGui windows, child regions, popups and modals, and
 * passes the settings on to the one AcrylicBackend instance. Until Init succeeds, drawing falls
 * back to a flat fill and the setters return without effect. NewFrame keeps the size and the
 * capture requests up to date, the capture callbacks run later while the draw lists are rendered,
 * and DrawAcrylicRect is where frosted or flat is decided. The Begin wrappers leave one style
 * colour pushed for the matching End wrapper, so they cannot be paired with Dear ImGui's own End
 * calls.
 */
#include "ui/render/imgui_acrylic.h"

#include <imgui_internal.h>

#include "ui/render/acrylic_backend.h"
#include "ui/schema/acrylic_capture.h"
#include "ui/schema/ui_schema.h"
#include "util/logger.h"

namespace ImGuiAcrylic {

namespace {

using zentara::ui::AcrylicBackend;

// One instance serves the whole process. Shutdown puts it back to these defaults, so a later Init
// starts with a fresh warm-up and a size that makes NewFrame resize the back-end again.
struct LayerState {
    bool initialized = false;
    int lastWidth = 0;
    int lastHeight = 0;
    int warmupFrames = 3;
    bool capturedThisFrame = false;
};

// A function-local static is built on first use, so no caller can reach it before it exists.
LayerState& layer() {
    static LayerState state;
    return state;
}

AcrylicBackend& backend() { return AcrylicBackend::instance(); }

bool ready() { return layer().initialized; }

// Tint opacity, luminosity, radius and noise are four floats in a row that the compiler cannot
// tell apart, so the order at the call matters. The radius is marked as not absolute for every
// preset below.
AcrylicParams makeParams(ImVec4 tint, float tintOpacity, float luminosity, float radius, float noise, ImVec4 fallback) {
    AcrylicParams params;
    params.tintColor = tint;
    params.tintOpacity = tintOpacity;
    params.luminosityOpacity = luminosity;
    params.blurRadius = radius;
    params.absoluteRadius = false;
    params.noiseOpacity = noise;
    params.fallbackColor = fallback;
    params.enabled = true;
    return params;
}

// Runs when the draw list is rendered, not when the callback is added to it. The layer may have
// been shut down in between, hence the check here as well.
void captureCallback(const ImDrawList*, const ImDrawCmd*) {
    if (!layer().initialized) return;
    backend().captureBackgroundDirect();
    layer().capturedThisFrame = true;
}

void forcedCaptureCallback(const ImDrawList*, const ImDrawCmd*) {
    if (layer().initialized) backend().captureBackgroundForced();
}

// A negative size stands for no value, so zero remains a real choice: a schema size of 0 gives
// alpha 0, while -1 gives the fallback.
float schemaAlpha(const char* name, float fallback) {
    const float size = zentara::ui::UISchema::instance().element("components.modal-scrim", name).size;
    return size < 0.0f ? fallback : size;
}

// Has to follow Begin directly, before any content: the rectangle goes into the window's own draw
// list, and whatever is added later lies over it. Pos and Size describe the outer window, so
// padding does not shrink the panel.
void paintWindowRect(float rounding, const AcrylicParams& params) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 min = window->Pos;
    const ImVec2 max(min.x + window->Size.x, min.y + window->Size.y);
    DrawAcrylicRect(window->DrawList, min, max, params, rounding);
}

}  // namespace

AcrylicParams DefaultParams() {
    return makeParams({0.10f, 0.10f, 0.12f, 0.95f}, 0.75f, 0.6f, 30.0f, 0.02f, {0.12f, 0.12f, 0.14f, 1.0f});
}
AcrylicParams LightParams() {
    return makeParams({0.95f, 0.95f, 0.97f, 0.95f}, 0.80f, 0.7f, 25.0f, 0.02f, {0.96f, 0.96f, 0.98f, 1.0f});
}
AcrylicParams WarmParams() {
    return makeParams({0.60f, 0.15f, 0.10f, 0.95f}, 0.85f, 0.3f, 40.0f, 0.025f, {0.50f, 0.12f, 0.08f, 1.0f});
}
AcrylicParams SlateParams() {
    return makeParams({0.15f, 0.15f, 0.18f, 0.95f}, 0.70f, 0.5f, 30.0f, 0.02f, {0.18f, 0.18f, 0.20f, 1.0f});
}
AcrylicParams DeepParams() {
    return makeParams({0.08f, 0.08f, 0.10f, 0.95f}, 0.80f, 0.4f, 35.0f, 0.02f, {0.10f, 0.10f, 0.12f, 1.0f});
}

// A call after a success returns true at once. A failure leaves the flag unset, so calling again
// makes a new attempt.
bool Init() {
    if (layer().initialized) return true;
    auto& log = zentara::util::Logger::instance();
    const bool ok = backend().init();
    if (ok) {
        // Set before the invalidator is registered, because InvalidateCapture ignores requests
        // while this is false.
        layer().initialized = true;
        // Skin changes and colour reloads in the layers below ask for a fresh capture.
        zentara::ui::SetAcrylicCaptureInvalidator([] { InvalidateCapture(); });
        log.log("ImGuiAcrylic: Initialized successfully\n");
    } else {
        log.log("ImGuiAcrylic: Failed to initialize acrylic material\n");
    }
    return ok;
}

void Shutdown() {
    if (!layer().initialized) return;
    // Taken out before the back-end goes down, so the layers below no longer hold a way into it.
    zentara::ui::SetAcrylicCaptureInvalidator(nullptr);
    backend().shutdown();
    layer() = LayerState{};
    zentara::util::Logger::instance().log("ImGuiAcrylic: Shut down\n");
}

bool IsAvailable() { return layer().initialized && backend().initialized(); }

void NewFrame(int width, int height) {
    LayerState& state = layer();
    if (!state.initialized) return;
    // The stored size starts at 0 by 0, so the first frame with a real size passes through here
    // too and gives the back-end its dimensions.
    if (width != state.lastWidth || height != state.lastHeight) {
        state.lastWidth = width;
        state.lastHeight = height;
        backend().resize(width, height);
    }
    // The request is renewed with 3, 2 and 1 warm-up frames left. From the fourth call after Init
    // this branch is skipped and captures depend on the other requests.
    if (state.warmupFrames > 0) {
        --state.warmupFrames;
        backend().setRecaptureFrames(2);
    }
    state.capturedThisFrame = false;
}

void InvalidateCapture() {
    if (layer().initialized) backend().setRecaptureFrames(2);
}

ImDrawCallback GetCaptureCallback() { return &captureCallback; }
ImDrawCallback GetForcedCaptureCallback() { return &forcedCaptureCallback; }

// The rectangle is in the screen coordinates ImDrawList uses. If one of the four conditions fails,
// the same corners and rounding are filled with the fallback colour, so switching the effect off
// changes no layout. The layer's own flag is tested first, which keeps the settings unread before
// Init. A null list draws nothing.
void DrawAcrylicRect(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, const AcrylicParams& params,
                     float rounding) {
    if (!drawList) return;
    if (layer().initialized && backend().initialized() && backend().settings().enabled && params.enabled) {
        backend().drawRect(drawList, min, max, params, rounding);
        return;
    }
    drawList->AddRectFilled(min, max, ImGui::ColorConvertFloat4ToU32(params.fallbackColor), rounding);
}

void DrawAcrylicRect(ImDrawList* drawList, const ImVec2& min, const ImVec2& max) {
    DrawAcrylicRect(drawList, min, max, DefaultParams(), 0.0f);
}

void DrawAcrylicSidebar(float width, const AcrylicParams& params) {
    // Dear ImGui 1.86 without the docking branch has one viewport.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // The top edge lies one frame height below the work area, but the bottom is measured from the
    // work area itself. With WorkPos.y 0, WorkSize.y 720 and a frame height of 20, the sidebar
    // runs from 20 to 720 and not to 740.
    const ImVec2 min(viewport->WorkPos.x, viewport->WorkPos.y + ImGui::GetFrameHeight());
    const ImVec2 max(viewport->WorkPos.x + width, viewport->WorkPos.y + viewport->WorkSize.y);
    // The background list is rendered before all windows, so the sidebar stays behind them.
    DrawAcrylicRect(ImGui::GetBackgroundDrawList(), min, max, params, 0.0f);
}

// As with ImGui::Begin, the End wrapper is due whatever this returns: the pushed colour is popped
// there and nowhere else. A collapsed window returns false and gets no panel.
bool BeginAcrylicWindow(const char* name, bool* open, ImGuiWindowFlags flags, const AcrylicParams& params) {
    // Alpha 0 stops Dear ImGui from filling the background itself. Its fill would lie under the
    // frosted one and tint it wherever that is translucent.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    // This runs on each call, so a window without the flag takes the focus in every frame it is
    // drawn. Pass the flag to leave the focus where it is.
    if (!(flags & ImGuiWindowFlags_NoBringToFrontOnFocus)) ImGui::SetNextWindowFocus();
    const bool visible = ImGui::Begin(name, open, flags);
    if (visible) paintWindowRect(ImGui::GetStyle().WindowRounding, params);
    return visible;
}

void EndAcrylicWindow() {
    ImGui::End();
    ImGui::PopStyleColor();
}

// Follows the window rule, not the popup rule: EndAcrylicChild is due even when this returns
// false.
bool BeginAcrylicChild(const char* id, const ImVec2& size, const AcrylicParams& params, bool border,
                       ImGuiWindowFlags flags) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    const bool visible = ImGui::BeginChild(id, size, border, flags);
    if (visible) paintWindowRect(ImGui::GetStyle().ChildRounding, params);
    return visible;
}

void EndAcrylicChild() {
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

// A closed popup has no End in Dear ImGui, so the colour is popped here before returning false.
// EndAcrylicPopup may follow only a true result; otherwise it would pop a colour that belongs to
// someone else.
bool BeginAcrylicPopup(const char* id, ImGuiWindowFlags flags, const AcrylicParams& params) {
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0, 0, 0, 0));
    if (!ImGui::BeginPopup(id, flags)) {
        ImGui::PopStyleColor();
        return false;
    }
    paintWindowRect(ImGui::GetStyle().PopupRounding, params);
    return true;
}

// Two colours are pushed and one is popped straight after the popup begins, which leaves exactly
// one for EndAcrylicPopup, as with the other popup kinds. A false result pops that one as well.
bool BeginAcrylicPopupModal(const char* name, bool* open, ImGuiWindowFlags flags, const AcrylicParams& params) {
    ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0, 0, 0, 0));
    const bool visible = ImGui::BeginPopupModal(name, open, flags);
    ImGui::PopStyleColor();  // PopupBg; the dim colour stays until EndAcrylicPopup
    if (!visible) {
        ImGui::PopStyleColor();
        return false;
    }
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 min = viewport->Pos;
    const ImVec2 max(min.x + viewport->Size.x, min.y + viewport->Size.y);
    // The schema sizes serve here as alpha values from 0 to 255, and fractions are cut off. The
    // default 12 is about 5 percent white, since 12 / 255 is 0.047.
    const int fill = static_cast<int>(schemaAlpha("fill-alpha", 12.0f));
    const int noise = static_cast<int>(schemaAlpha("noise-alpha", 14.0f));
    // The order matters: white wash first, noise over it, the panel last. Painted earlier, the
    // panel would be whitened along with its surroundings.
    drawList->AddRectFilled(min, max, IM_COL32(255, 255, 255, fill));
    zentara::ui::DrawNoiseOverlay(drawList, min, max, IM_COL32(255, 255, 255, noise));
    paintWindowRect(ImGui::GetStyle().PopupRounding, params);
    return true;
}

// Flags without a mouse button mean the right one: in this Dear ImGui 0 is the left button,
// and a plain click on the item would open its menu.
static ImGuiPopupFlags contextButton(ImGuiPopupFlags flags) {
    // Flags of 0 become the right button and a middle-button request stays as it is. The left
    // button is itself 0, so it cannot be chosen through these wrappers.
    if ((flags & ImGuiPopupFlags_MouseButtonMask_) == 0) flags |= ImGuiPopupFlags_MouseButtonRight;
    return flags;
}

// The window of the context menu drawn in the frame before this one (0: none). UI thread only.
static ImGuiID contextMenuWindow = 0;

bool BeginAcrylicPopupContextItem(const char* id, ImGuiPopupFlags flags, const AcrylicParams& params) {
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0, 0, 0, 0));
    if (!ImGui::BeginPopupContextItem(id, contextButton(flags))) {
        ImGui::PopStyleColor();
        return false;
    }
    // The current window is now the popup itself. Its id is stored again in every frame the menu
    // is drawn, because PassClicksOutsideContextMenus clears it each time.
    contextMenuWindow = ImGui::GetCurrentWindow()->ID;
    paintWindowRect(ImGui::GetStyle().PopupRounding, params);
    return true;
}

bool BeginAcrylicPopupContextWindow(const char* id, ImGuiPopupFlags flags, const AcrylicParams& params) {
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0, 0, 0, 0));
    if (!ImGui::BeginPopupContextWindow(id, contextButton(flags))) {
        ImGui::PopStyleColor();
        return false;
    }
    contextMenuWindow = ImGui::GetCurrentWindow()->ID;
    paintWindowRect(ImGui::GetStyle().PopupRounding, params);
    return true;
}

// Dear ImGui keeps a click outside an open popup from every item under it, so the first click
// would only close the menu. Focusing the window under the pointer before the items are drawn
// closes the menu and its submenus (which are child windows of it) and lets the click through.
void PassClicksOutsideContextMenus() {
    // Read and cleared on every call, so an id lasts for one frame. A menu that was not drawn
    // again leaves 0, and the next click gets no special treatment.
    const ImGuiID menu = contextMenuWindow;
    contextMenuWindow = 0;
    if (menu == 0 || !ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return;
    ImGuiContext& g = *GImGui;
    ImGuiWindow* window = ImGui::FindWindowByID(menu);
    ImGuiWindow* hovered = g.HoveredWindow;
    // A submenu has the menu as its root window, so a click there counts as inside. With no window
    // under the pointer there is nothing to focus.
    if (!window || !hovered || hovered->RootWindow == window || ImGui::GetTopMostPopupModal()) return;
    // Dear ImGui keeps a window after its popup has closed, so finding it by id does not prove
    // that the menu is still open.
    if (!ImGui::IsPopupOpen(window->PopupId, ImGuiPopupFlags_AnyPopupLevel)) return;
    // Passing false leaves the focus alone while the popups close; the next call then sets it
    // explicitly.
    ImGui::ClosePopupsOverWindow(hovered, false);
    ImGui::FocusWindow(hovered);
}

// Serves all the popup wrappers above, each of which leaves one colour pushed after returning
// true.
void EndAcrylicPopup() {
    ImGui::EndPopup();
    ImGui::PopStyleColor();
}

void SetEnabled(bool enabled) {
    if (ready()) backend().settings().enabled = enabled;
}
bool IsEnabled() { return ready() && backend().settings().enabled; }
void SetQuality(int quality) {
    if (ready()) backend().setQuality(quality);
}
int GetQuality() { return ready() ? backend().settings().quality : 0; }
void SetBlurAmount(float amount) {
    if (ready()) backend().settings().blurAmount = zentara::ui::ClampBlurAmount(amount);
}
float GetBlurAmount() { return ready() ? backend().settings().blurAmount : 1.0f; }
void SetUiOpacity(float opacity) {
    if (ready()) backend().settings().uiOpacity = zentara::ui::ClampUiOpacity(opacity);
}
float GetUiOpacity() { return ready() ? backend().settings().uiOpacity : 1.0f; }
void SetNoiseOpacity(float opacity) {
    if (ready()) backend().settings().noiseOpacity = zentara::ui::ClampNoiseOpacity(opacity);
}
float GetNoiseOpacity() { return ready() ? backend().settings().noiseOpacity : 1.0f; }
void SetReduceTransparency(bool reduce) {
    if (ready()) backend().settings().reduceTransparency = reduce;
}
bool GetReduceTransparency() { return ready() && backend().settings().reduceTransparency; }
// Hands out the live settings with no readiness check. Writes through it skip the clamps, and a
// change of quality belongs in SetQuality so that the back-end hears of it.
AcrylicSettings& GetSettings() { return backend().settings(); }
// The fields other than quality are copied as given, without the setters' clamps, so they have to
// be in range on entry.
void SetSettings(const AcrylicSettings& settings) {
    if (!ready()) return;
    const int quality = settings.quality;
    AcrylicSettings copy = settings;
    // The new quality is held back here and goes in through setQuality alone. With 1 stored and 3
    // coming in, the assignment leaves 1 in place, and setQuality(3) still finds the old value to
    // change from.
    copy.quality = backend().settings().quality;
    backend().settings() = copy;
    backend().setQuality(quality);  // so the targets follow
}

void ApplyPreset(int level) {
    if (!ready()) return;
    // Levels 0 to 5 name a row; anything else, such as -2 or 9, uses row 3.
    const int row = level >= 0 && level <= 5 ? level : 3;
    // Tests the level and not the row, so only 0 switches the effect off. The quality and blur of
    // row 0 are still stored in that case.
    backend().settings().enabled = level != 0;
    backend().setQuality(zentara::ui::AcrylicPresetQuality(row));
    backend().settings().blurAmount = zentara::ui::ClampBlurAmount(zentara::ui::AcrylicPresetBlur(row));
}

// The level is not remembered but worked out from quality and blur, so changing either one by hand
// can change the answer. The enabled switch plays no part in it.
int GetCurrentPreset() {
    if (!ready()) return 0;
    return DetectPreset(backend().settings().quality, backend().settings().blurAmount);
}

// Callers get a bare pointer, so the name behind it has to be null-terminated and outlive this
// call.
const char* GetPresetName(int level) { return zentara::ui::AcrylicPresetName(level).data(); }
int GetPresetQuality(int level) { return zentara::ui::AcrylicPresetQuality(level); }
float GetPresetBlur(int level) { return zentara::ui::AcrylicPresetBlur(level); }
int DetectPreset(int quality, float blurAmount) { return zentara::ui::DetectAcrylicPreset(quality, blurAmount); }

void SetAcrylicLevel(float level) {
    if (!ready()) return;
    const zentara::ui::AcrylicLevelSettings settings = zentara::ui::AcrylicLevel(level);
    backend().settings().enabled = settings.enabled;
    backend().setQuality(settings.quality);
    backend().settings().blurAmount = settings.blurAmount;
}

}  // namespace ImGuiAcrylic
