/*
 * Draws modal dialogs as a window over the whole viewport, the scrim, with one child window for
 * the content. BeginOverlayDialog opens both and EndOverlayDialog closes them, measuring the
 * content on the way so that a later frame can size and centre an automatic-height dialog. State
 * that must outlive a frame is kept by window name, while globals carry the current dialog's id
 * and clip from begin to end. Backdrops and stacking order also serve screens that draw their own
 * overlay, and the hover and popup queries let pages hold back beneath one.
 */
#include "ui/widgets/overlay_dialog.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "ui/render/imgui_acrylic.h"
#include "ui/schema/ui_schema.h"
#include "ui/theme/color_palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/glass_panel.h"
#include "ui/widgets/responsive.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"

namespace zentara::ui {
namespace {

// Entries are not erased, and an unordered_map keeps its elements in place when it grows, so
// pointers handed out by FindOverlayScrimState stay valid.
std::unordered_map<std::string, OverlayScrimState>& scrimStates() {
    static std::unordered_map<std::string, OverlayScrimState> states;
    return states;
}

std::unordered_map<std::string, OverlayHeightState>& heightStates() {
    static std::unordered_map<std::string, OverlayHeightState> states;
    return states;
}

// The open flag of the acrylic overlay being drawn. A dialog may keep its flag on its own stack
// frame, so it is read only until that dialog ends, never after the frame.
bool* acrylicOpenFlag = nullptr;

// Reads the flag one last time and forgets it. Running it a second time does nothing.
void settleAcrylicOpenFlag() {
    if (acrylicOpenFlag && !*acrylicOpenFlag) OverlayClosedThisFrame = true;
    acrylicOpenFlag = nullptr;
}

bool anyPopupOpen() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel); }

// Overlays stack in the order they are drawn: the last one of a frame lies on top. Escape goes
// to the one that lay on top in the frame before, so one press never closes two.
struct OverlayStack {
    int frame = -1;
    std::string top;
    std::string topBefore;
};

OverlayStack& overlayStack() {
    static OverlayStack stack;
    return stack;
}

// Records the overlay as well as answering, so it belongs at the overlay's place in the draw
// order. If frame 10 draws A and then B, frame 11 answers false for A and true for B. An overlay
// in its first frame gets false.
bool liesOnTop(const std::string& scrimName, int frame) {
    OverlayStack& stack = overlayStack();
    if (stack.frame != frame) {
        // The top of the last frame must be saved before the line below the block overwrites it.
        // If a frame passed without overlays, nothing lay on top.
        stack.topBefore = stack.frame == frame - 1 ? stack.top : std::string();
        stack.frame = frame;
    }
    stack.top = scrimName;
    return stack.topBefore == scrimName;
}

// Dialogs without a suffix share one name, and with it one window and one stored state, so dialogs
// open together need different suffixes.
std::string windowName(const char* base, const char* suffix) {
    std::string name = base;
    if (suffix && *suffix) {
        name += '_';
        name += suffix;
    }
    return name;
}

// The colour is resolved again only when the schema's generation changes, not in every frame.
PackedColor themeTextShadow() {
    static bool valid = false;
    static std::uint32_t generation = 0;
    static PackedColor color = 0;
    UISchema& schema = UISchema::instance();
    if (!valid || generation != schema.generation()) {
        valid = true;
        generation = schema.generation();
        color = schema.resolveColor("var(--text-shadow)", packColor(0, 0, 0, 120));
    }
    return color;
}

// The frame that last drew an overlay's backdrop, a dialog's or a screen's of its own.
int lastBackdropFrame = -1000;

// Draws the backdrop and leaves o.open in acrylicOpenFlag, so the caller must settle that flag
// before the pointer can go out of scope.
void drawAcrylicScrim(const std::string& scrimName, const OverlayDialogOptions& o, ImDrawList* dl, ImVec2 P, ImVec2 S) {
    lastBackdropFrame = ImGui::GetFrameCount();
    OverlayShownThisFrame = true;
    OverlayClosedThisFrame = false;
    acrylicOpenFlag = o.open;
    const int frame = ImGui::GetFrameCount();
    OverlayScrimState& st = scrimStates()[scrimName];
    // A single frame without this overlay is enough to make it count as newly shown.
    const bool wasShown = st.lastFrame >= frame - 1;
    st.lastFrame = frame;
    bool capturing;
    if (!wasShown || S.x != st.viewportWidth || S.y != st.viewportHeight) {
        // Opening or resizing captures for three frames: the count drops to 2 in this same frame,
        // then to 1 and 0, and the fourth frame captures no more.
        st.recaptureFrames = 3;
        capturing = true;
    } else {
        capturing = st.recaptureFrames > 0;
    }
    st.viewportWidth = S.x;
    st.viewportHeight = S.y;
    if (capturing) {
        // Draw commands run in order, so the capture has to be queued before the fill that covers
        // the viewport. The reset restores the renderer's state after the custom callback.
        if (ImDrawCallback capture = ImGuiAcrylic::GetForcedCaptureCallback()) {
            dl->AddCallback(capture, nullptr);
            dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        }
        --st.recaptureFrames;
    }
    OverlayScrimCapturing = capturing;

    const ImVec2 end(P.x + S.x, P.y + S.y);
    // The opaque fill comes first, so the page stays hidden in the first frame and wherever
    // acrylic is off or unavailable.
    dl->AddRectFilled(P, end, WithAlpha(InlineBackgroundColor(), 255));
    if (wasShown && IsBackdropActive() && !IsLowSpecMode() && ImGuiAcrylic::IsEnabled() && ImGuiAcrylic::IsAvailable()) {
        ImGuiAcrylic::AcrylicParams params = GetThemeColors().panel();
        params.blurRadius = 120.0f;
        params.absoluteRadius = true;
        params.fallbackColor.w = 1.0f;
        ImGuiAcrylic::DrawAcrylicRect(dl, P, end, params, 0.0f);
        // A veil of the background colour goes over the blur, heavier on a light background than
        // on a dark one.
        dl->AddRectFilled(P, end, WithAlpha(InlineBackgroundColor(), IsInlineBackgroundLight() ? 205 : 120));
    }
}

// Paints the bar from the window's corner, over the child's padding, then moves the layout cursor
// below it. The close button is drawn and hit-tested by hand and is no Dear ImGui item.
void drawHeaderBar(const OverlayDialogOptions& o, float s) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 q = ImGui::GetWindowPos();
    const float w = ImGui::GetWindowWidth();
    const float u = 36.0f * s;
    const PackedColor primary = UISchema::instance().resolveColor("var(--primary)", packColor(0x4C, 0xAF, 0x50));
    dl->AddRectFilledMultiColor(q, ImVec2(q.x + w, q.y + u), packColor(0, 0, 0, 40), packColor(0, 0, 0, 40),
                                packColor(0, 0, 0, 20), packColor(0, 0, 0, 20));
    // The line takes 60 percent of the primary colour's own alpha, so 255 becomes 153.
    dl->AddLine(ImVec2(q.x, q.y + u), ImVec2(q.x + w, q.y + u),
                WithAlpha(primary, std::min(255, static_cast<int>(static_cast<float>(AlphaOf(primary)) * 0.6f))), 1.0f);

    ImFont* font = Typography::instance().font(TypeStyle::Subtitle1);
    if (font) {
        const float textHeight = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, o.title).y;
        const ImVec2 at(q.x + 16.0f * s, q.y + (u - textHeight) / 2.0f);
        if (IsBackdropActive())
            dl->AddText(font, font->FontSize, ImVec2(at.x + 1, at.y + 1), themeTextShadow(), o.title);
        dl->AddText(font, font->FontSize, at, GetColorPalette().onSurface, o.title);
    }

    if (o.open) {
        const float box = 24.0f * s;
        // At scale 1 in a dialog 500 wide the box runs from 464 to 488 across and from 6 to 30
        // down, which leaves 12 to the right edge.
        const ImVec2 min(q.x + w - 36.0f * s, q.y + (u - box) / 2.0f);
        const ImVec2 max(min.x + box, min.y + box);
        const bool hovered = ImGui::IsMouseHoveringRect(min, max, true);
        if (hovered)
            dl->AddRectFilled(min, max, packColor(255, 255, 255, ImGui::IsMouseClicked(0) ? 40 : 25), 4.0f * s);
        if (ImFont* icon = Typography::instance().iconFont(0)) {
            const char* glyph = "\xEE\x97\x8D";  // U+E5CD close
            const ImVec2 size = icon->CalcTextSizeA(icon->FontSize, FLT_MAX, 0.0f, glyph);
            dl->AddText(icon, icon->FontSize, ImVec2(min.x + (box - size.x) / 2.0f, min.y + (box - size.y) / 2.0f),
                        hovered ? packColor(255, 255, 255) : GetColorPalette().onSurfaceMedium, glyph);
        }
        // The flag changes on release; the dialog is still drawn to its end in this frame.
        if (hovered && ImGui::IsMouseReleased(0)) *o.open = false;
    }
    // The cursor already stands below the window padding, so with a padding of 24 at scale 1 the
    // content starts at 68, clear of the 36 high bar.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + u + 8.0f * s);
}

}  // namespace

// For a screen that lays out its own content. The flag is settled before returning, so a close
// must have cleared it by then to be noticed. This does not enter the stacking order;
// OverlayLiesOnTop does that.
void DrawOverlayBackdrop(const std::string& scrimName, bool* openFlag, ImDrawList* drawList, ImVec2 pos, ImVec2 size) {
    OverlayDialogOptions options;
    options.open = openFlag;
    drawAcrylicScrim(scrimName, options, drawList, pos, size);
    settleAcrylicOpenFlag();
}

bool OverlayLiesOnTop(const std::string& scrimName) { return liesOnTop(scrimName, ImGui::GetFrameCount()); }

// Null until a backdrop was drawn under this name; a dialog with a plain scrim makes no entry.
OverlayScrimState* FindOverlayScrimState(const std::string& scrimName) {
    auto it = scrimStates().find(scrimName);
    return it == scrimStates().end() ? nullptr : &it->second;
}

OverlayHeightState* FindOverlayHeightState(const std::string& contentName) {
    auto it = heightStates().find(contentName);
    return it == heightStates().end() ? nullptr : &it->second;
}

// After true the caller must call EndOverlayDialog. After false it must not, because every window
// and style opened here has already been closed again.
bool BeginOverlayDialog(const OverlayDialogOptions& o) {
    // Kind 1 is a shorthand that turns on the acrylic scrim, the bare look and the plain title
    // together.
    const bool acrylicScrim = o.acrylicScrim || o.kind == 1;
    const bool bare = o.bare || o.kind == 1;
    const bool plainTitle = o.plainTitle || o.kind == 1;
    const std::string scrimName = windowName("##OverlayScrim", o.idSuffix);
    const std::string contentName = windowName("##OverlayDialogContent", o.idSuffix);

    const int frame = ImGui::GetFrameCount();
    LastOverlayFrame = frame;
    // Asked before any early return, so the dialog keeps its place in the stacking order even if
    // its window does not open.
    const bool onTop = liesOnTop(scrimName, frame);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const ImVec2 P = vp->Pos;
    const ImVec2 S = vp->Size;
    const float s = UiScale();
    // Keeps 16 unscaled pixels free on either side: a viewport 400 wide allows at most 368.
    const float w = std::min(S.x - 32.0f, o.width * s);

    ImGui::SetNextWindowPos(P);
    ImGui::SetNextWindowSize(S);
    const bool popupOpen = anyPopupOpen();
    // Focus keeps the scrim in front of the page. With a popup open it is left alone, because
    // focusing a window makes Dear ImGui close the popups over it, such as a combo list opened in
    // the dialog.
    if (!popupOpen) ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, acrylicScrim ? ImVec4(0, 0, 0, 0) : ImVec4(0.04f, 0.04f, 0.06f, o.scrimAlpha));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const ImGuiWindowFlags scrimFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNavInputs |
                                        ImGuiWindowFlags_NoNavFocus;
    // Dear ImGui wants End even when Begin returns false, and the pops must match the three
    // variables and one colour pushed above.
    if (!ImGui::Begin(scrimName.c_str(), nullptr, scrimFlags)) {
        ImGui::End();
        ImGui::PopStyleVar(3);
        ImGui::PopStyleColor();
        return false;
    }
    const bool appearing = ImGui::IsWindowAppearing();
    ImDrawList* dl = ImGui::GetWindowDrawList();

    if (acrylicScrim) {
        drawAcrylicScrim(scrimName, o, dl, P, S);
    } else {
        OverlayScrimCapturing = false;
    }

    ImGui::SetCursorScreenPos(P);
    // Takes presses of all three buttons on the scrim. The content child is a window of its own
    // above this one, so its widgets still get the mouse.
    ImGui::InvisibleButton("##OverlayInputBlocker", S,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);

    const float x0 = P.x + (S.x - w) / 2.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    bool tooTall = false;
    bool measuring = false;
    const bool fixed = o.height > 0.0f;
    if (fixed) {
        // The empty id tells EndOverlayDialog that there is no height to record.
        CurrentOverlayDialogId.clear();
        const float h = std::min(S.y - 32.0f, o.height * s);
        y0 = P.y + (S.y - h) / 2.0f;
        y1 = y0 + h;
    } else {
        CurrentOverlayDialogId = contentName;
        OverlayHeightState& hs = heightStates()[contentName];
        // Opening again starts the settling afresh but keeps the old measured height to compare
        // with.
        if (appearing) {
            hs.stableFrames = 0;
            hs.framesOpen = 1;
            hs.settled = false;
            hs.tooTall = false;
        } else if (!hs.settled) {
            ++hs.framesOpen;
        }
        // Stays set until the dialog next appears, so a height that wavers around the limit does
        // not switch scrolling on and off.
        if (hs.measuredHeight > S.y - 32.0f) hs.tooTall = true;
        // With nothing measured before, a first frame of 300 leaves stableFrames at 0, a second of
        // 300 makes it 1, and the third frame places the dialog. Content that keeps changing is
        // placed from the eighth frame on, provided some height was measured.
        measuring = hs.measuredHeight <= 0.0f || (!hs.settled && hs.stableFrames < 1 && hs.framesOpen <= 7);
        if (measuring) {
            y0 = P.y + 0.15f * S.y;
            y1 = P.y + o.estimateRatio * S.y;
        } else {
            // From here on the dialog follows the height of the frame before, so a change in
            // content shows one frame late.
            hs.settled = true;
            tooTall = hs.tooTall;
            if (tooTall) {
                y0 = P.y + 16.0f;
                y1 = y0 + S.y - 32.0f;
            } else if (hs.measuredHeight < S.y - 32.0f) {
                y0 = P.y + (S.y - hs.measuredHeight) / 2.0f;
                y1 = y0 + hs.measuredHeight;
            } else {
                y0 = P.y + 16.0f;
                y1 = y0 + hs.measuredHeight;
            }
        }
    }

    if (!bare) {
        GlassPanelSpec panelLook;
        panelLook.rounding = 16.0f * s;
        panelLook.fillAlpha = 60;
        panelLook.borderAlpha = 90;
        panelLook.borderWidth = 1.0f;
        DrawGlassPanel(dl, ImVec2(x0, y0), ImVec2(x0 + w, y1), panelLook);
    }

    // The frame in which the dialog appears is skipped, since the click that opened it would
    // otherwise close it at once. With a popup open, a click outside is left to the popup.
    if (o.open && !popupOpen && !appearing && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
        !ImGui::IsMouseHoveringRect(ImVec2(x0, y0), ImVec2(x0 + w, y1), false)) {
        *o.open = false;
    }
    // Whatever an outside click may close, Escape closes too.
    if (o.open && o.escapeCloses && onTop && !popupOpen && !appearing && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        *o.open = false;
    }

    ImGui::SetCursorScreenPos(ImVec2(x0, y0));
    // Two variables and one colour stay pushed until EndOverlayDialog, whose pops count on exactly
    // that number.
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, (bare ? 20.0f : 16.0f) * s);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(28.0f * s, (bare ? 20.0f : 24.0f) * s));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));

    // Dear ImGui 1.86 has no auto-resizing child: an automatic-height dialog gets the region
    // it is measured in, then its measured height, and EndOverlayDialog measures the content.
    ImGuiWindowFlags childFlags = ImGuiWindowFlags_AlwaysUseWindowPadding;
    if (!tooTall) childFlags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    const bool began = ImGui::BeginChild(contentName.c_str(), ImVec2(w, y1 - y0), false, childFlags);
    // The child has taken its padding by now, so a bare dialog drops it for the windows inside.
    // Another variable replaces it to keep the count at two.
    if (bare) {
        ImGui::PopStyleVar();
        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.5f, 0.5f));
    }
    // Unwinds in the same order as EndOverlayDialog, and settles the flag because that function
    // will not run.
    if (!began) {
        settleAcrylicOpenFlag();
        ImGui::EndChild();
        ImGui::PopStyleColor();
        ImGui::PopStyleVar(2);
        ImGui::End();
        ImGui::PopStyleVar(3);
        ImGui::PopStyleColor();
        return false;
    }

    // Content still lays itself out while an empty clip rectangle hides what it paints into this
    // child. The flag tells EndOverlayDialog to take the clip off again.
    if (measuring) {
        ImGui::GetWindowDrawList()->PushClipRect(ImVec2(0, 0), ImVec2(0, 0), false);
        OverlayMeasureClipPushed = true;
    }

    if (o.title) {
        if (plainTitle) {
            Typography::instance().text(TypeStyle::H6, o.title);
            ImGui::Dummy(ImVec2(0, ResponsiveLayout.spacingXs * LayoutScale()));
        } else {
            drawHeaderBar(o, s);
        }
    }
    return true;
}

// Call with the content child as the current window, so anything the caller opened inside it must
// be closed first.
void EndOverlayDialog() {
    // The clip sits on the child's draw list, so it has to go before EndChild makes the scrim
    // current again.
    if (OverlayMeasureClipPushed) {
        ImGui::GetWindowDrawList()->PopClipRect();
        OverlayMeasureClipPushed = false;
    }
    // The content's own height, as an auto-resizing child would take it: what the items used
    // plus the padding above and below.
    const ImGuiWindow* child = ImGui::GetCurrentWindow();
    // Items that use 252 with a padding of 24 above and below give 300.
    const float contentHeight =
        child->DC.CursorMaxPos.y - child->DC.CursorStartPos.y + 2.0f * child->WindowPadding.y;
    ImGui::EndChild();
    if (!CurrentOverlayDialogId.empty()) {
        OverlayHeightState& hs = heightStates()[CurrentOverlayDialogId];
        const float h = contentHeight;
        // A difference of up to one pixel counts as unchanged, so rounding does not delay the
        // settling.
        if (h > 0.0f && std::fabs(hs.measuredHeight - h) <= 1.0f) {
            ++hs.stableFrames;
        } else {
            hs.stableFrames = 0;
        }
        hs.measuredHeight = h;
    }
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
    // Settled last, so a close from the header, from outside, by Escape or by the content itself
    // is noticed.
    settleAcrylicOpenFlag();
}

// A hover test for areas drawn by hand, which must not react while an overlay or popup covers
// them. Code inside an overlay may still use it.
bool IsRectHoveredOutsideOverlay(const ImVec2& min, const ImVec2& max, bool clip) {
    if (!ImGui::IsMouseHoveringRect(min, max, clip)) return false;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const int frame = ImGui::GetFrameCount();
    // A page drawn ahead of its dialog sees the number of the frame before, so that frame counts
    // too.
    if (LastOverlayFrame == frame || LastOverlayFrame == frame - 1) {
        bool inOverlay = false;
        // The dialog's content is a child of the scrim, so the walk up the parents finds it.
        // Comparing the first 14 characters, the length of the base name, accepts whatever suffix
        // follows.
        for (ImGuiWindow* w = g.CurrentWindow; w && !inOverlay; w = w->ParentWindow)
            inOverlay = std::strncmp(w->Name, "##OverlayScrim", 14) == 0;
        if (!inOverlay) return false;
    }
    for (int i = g.OpenPopupStack.Size - 1; i >= 0; --i) {
        ImGuiWindow* popup = g.OpenPopupStack[i].Window;
        // A popup asking on its own behalf is not blocked by itself, and an entry whose window
        // does not exist yet is passed over.
        if (!popup || popup == g.CurrentWindow || popup->Hidden) continue;
        // WasActive covers a popup that was drawn in the last frame but has not had its turn in
        // this one.
        if ((popup->Flags & ImGuiWindowFlags_Modal) || popup->Active || popup->WasActive) return false;
    }
    return true;
}

// Answers for what was drawn up to the call, so it belongs after the overlays and popups of a
// frame.
bool OverlayOrPopupDrawnThisFrame() {
    const int frame = ImGui::GetFrameCount();
    if (LastOverlayFrame == frame || lastBackdropFrame == frame) return true;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* window : g.Windows) {
        if (window->Active && (window->Flags & ImGuiWindowFlags_Popup)) return true;
    }
    return false;
}

// The pressed flags are set but not cleared here, so the caller starts them at false. Either
// pointer may be null, and its button is drawn all the same.
void OverlayDialogButtons(const char* firstLabel, const char* secondLabel, bool danger, bool* firstPressed,
                          bool* secondPressed) {
    const float s = UiScale();
    float size = UISchema::instance().element("components.overlay-dialog", "confirm-btn-height").size;
    // Only a negative size takes the fallback. Zero passes through, and Dear ImGui then uses its
    // default button height.
    if (size < 0.0f) size = 40.0f;
    const float h = size * s;
    // A region 400 wide with a spacing of 8 gives two buttons of 196.
    const float w = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2.0f;
    if (ImGui::Button(firstLabel, ImVec2(w, h)) && firstPressed) *firstPressed = true;
    ImGui::SameLine();
    if (danger) {
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.8f, 0.2f, 0.2f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.9f, 0.3f, 0.3f, 1.0f));
    }
    if (ImGui::Button(secondLabel, ImVec2(w, h)) && secondPressed) *secondPressed = true;
    if (danger) ImGui::PopStyleColor(2);
}

}  // namespace zentara::ui
