#pragma once

#include <imgui.h>

#include "ui/render/acrylic_math.h"
#include "ui/theme/acrylic_params.h"

// The acrylic layer in the manner of Dear ImGui's own API: the user settings with their
// clamps and presets, the capture callbacks, the per-frame bookkeeping, frosted rectangles and
// Begin/End wrappers that paint one behind windows, child regions and popups. UI thread only.
// Setters do nothing and getters answer their defaults until Init succeeds.
namespace ImGuiAcrylic {

using zentara::ui::AcrylicSettings;

AcrylicParams DefaultParams();
AcrylicParams LightParams();
AcrylicParams WarmParams();
AcrylicParams SlateParams();
AcrylicParams DeepParams();

bool Init();
void Shutdown();
bool IsAvailable();
// Per frame, with the integer display size.
void NewFrame(int width, int height);
// The next two frames that reach the counted callback capture the background again.
void InvalidateCapture();
// Add to a draw list where its pixels should be captured, followed at once by
// ImDrawCallback_ResetRenderState.
ImDrawCallback GetCaptureCallback();
ImDrawCallback GetForcedCaptureCallback();

void DrawAcrylicRect(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, const AcrylicParams& params,
                     float rounding = 0.0f);
void DrawAcrylicRect(ImDrawList* drawList, const ImVec2& min, const ImVec2& max);
void DrawAcrylicSidebar(float width, const AcrylicParams& params);

bool BeginAcrylicWindow(const char* name, bool* open, ImGuiWindowFlags flags, const AcrylicParams& params);
void EndAcrylicWindow();
bool BeginAcrylicChild(const char* id, const ImVec2& size, const AcrylicParams& params, bool border = false,
                       ImGuiWindowFlags flags = 0);
void EndAcrylicChild();
bool BeginAcrylicPopup(const char* id, ImGuiWindowFlags flags, const AcrylicParams& params);
bool BeginAcrylicPopupModal(const char* name, bool* open, ImGuiWindowFlags flags, const AcrylicParams& params);
bool BeginAcrylicPopupContextItem(const char* id, ImGuiPopupFlags flags, const AcrylicParams& params);
bool BeginAcrylicPopupContextWindow(const char* id, ImGuiPopupFlags flags, const AcrylicParams& params);
void EndAcrylicPopup();
// A left click outside the context menu drawn in the last frame closes it and reaches what it
// was aimed at, as if no menu had been open; a click inside it or its submenus, or under a modal
// dialog, is left alone. Called before anything is drawn in the frame.
void PassClicksOutsideContextMenus();

void SetEnabled(bool enabled);
bool IsEnabled();
void SetQuality(int quality);
int GetQuality();
void SetBlurAmount(float amount);
float GetBlurAmount();
void SetUiOpacity(float opacity);
float GetUiOpacity();
void SetNoiseOpacity(float opacity);
float GetNoiseOpacity();
void SetReduceTransparency(bool reduce);
bool GetReduceTransparency();
AcrylicSettings& GetSettings();
void SetSettings(const AcrylicSettings& settings);

void ApplyPreset(int level);
int GetCurrentPreset();
const char* GetPresetName(int level);
int GetPresetQuality(int level);
float GetPresetBlur(int level);
int DetectPreset(int quality, float blurAmount);
// Off below 0.001; otherwise on at the low quality with that blur amount (at most 5).
void SetAcrylicLevel(float level);

}  // namespace ImGuiAcrylic
