/*
 * Lists the folders and pictures of one directory in a modal dialog and hands the chosen path to a
 * callback. open sets the folder, the callback and an empty selection; render then draws each
 * frame, loading thumbnails for visible cells only and holding back a change of folder until the
 * drawing is over. Stills are decoded on the calling thread under a per-frame budget, while
 * animations are decoded on at most two worker threads at a time and uploaded a few frames per
 * call. Thumbnails are dropped on a change of folder and when the dialog closes during render.
 */
#include "ui/dialogs/image_picker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "i18n/i18n.h"
#include "i18n/text_format.h"
#include "ui/dialogs/dialog_common.h"
#include "ui/render/texture_loader.h"
#include "ui/theme/color_palette.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/overlay_dialog.h"
#include "ui/widgets/page_states.h"
#include "ui/widgets/responsive.h"
#include "ui/render/scroll_fade.h"
#include "ui/widgets/text_widgets.h"
#include "ui/widgets/typography.h"
#include "ui/widgets/widget_colors.h"
#include "util/paths.h"

namespace zentara::ui {

namespace {

namespace fs = std::filesystem;

constexpr const char* kGlyphUp = "\xEE\x97\x98";      // U+E5D8
constexpr const char* kGlyphHome = "\xEE\xA2\x8A";    // U+E88A
constexpr const char* kGlyphPhoto = "\xEE\x8F\xB4";   // U+E3F4
constexpr const char* kGlyphFolder = "\xEE\x8B\x87";  // U+E2C7
constexpr const char* kGlyphPlay = "\xEE\x80\xB7";    // U+E037
constexpr std::size_t kMaxEntries = 8000;
constexpr int kThumbSide = 128;

// Reached through state(). currentFolder, listing and thumbs belong together: scanFolder replaces
// the first two and empties the third.
struct State {
    bool open = false;
    std::string currentFolder;
    std::string selectedPath;
    std::function<void(const std::string&)> onPicked;
    PickerListing listing;
    std::map<std::string, ImagePicker::Thumb> thumbs;
    int loadsThisFrame = 0;
    // Shared with the worker threads, each holding its own reference, so a decode that outlives
    // this State can still give its slot back.
    std::shared_ptr<std::atomic<int>> runningDecodes = std::make_shared<std::atomic<int>>(0);
    bool animActivity = false;
};

State& state() { return CurrentPageStates().get<State>(); }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

void releaseThumb(ImagePicker::Thumb& thumb) {
    ReleaseTexture(thumb.texture);
    for (ImTextureID texture : thumb.frameTextures) ReleaseTexture(texture);
}

std::string joinPath(const std::string& folder, const std::string& name) { return (fs::path(folder) / fs::path(name)).string(); }

// Whole UTF-8 sequences dropped from the front until "…" and the rest fit.
std::string fitPathFromEnd(const std::string& text, ImFont* font, float width) {
    auto measure = [&](const std::string& t) { return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, t.c_str()).x; };
    if (measure(text) <= width) return text;
    std::size_t start = 0;
    while (start < text.size()) {
        // Cuts one whole character per round: bytes of the form 10xxxxxx continue a UTF-8
        // sequence, so start never rests inside one. If "abcdef" is too wide, the next tries are
        // "…bcdef" and "…cdef".
        ++start;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
        const std::string trial = "\xE2\x80\xA6" + text.substr(start);
        if (measure(trial) <= width) return trial;
    }
    return "\xE2\x80\xA6";
}

}  // namespace

bool IsPickerImageName(std::string_view name) {
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".webp", ".tga",
                                              ".psd", ".pnm", ".ppm", ".pgm", ".pic"};
    const std::string lowered = lower(name);
    for (const char* extension : kExtensions) {
        const std::size_t n = std::strlen(extension);
        // The strict comparison rejects a file named just ".png" and keeps the subtraction from
        // wrapping below zero.
        if (lowered.size() > n && lowered.compare(lowered.size() - n, n, extension) == 0) return true;
    }
    return false;
}

void SortPickerNames(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
}

PickerListing ListPickerFolder(const std::string& folder) {
    PickerListing listing;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    std::size_t read = 0;
    // A folder that cannot be opened sets ec at once and gives an empty listing; an error midway
    // ends the loop but keeps the names read so far.
    for (; !ec && it != fs::directory_iterator() && read < kMaxEntries; it.increment(ec), ++read) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // Kept apart from ec so that one entry whose type cannot be read is left out without
        // ending the loop.
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            listing.folders.push_back(name);
        } else if (it->is_regular_file(typeError) && IsPickerImageName(name)) {
            listing.images.push_back(name);
        }
    }
    SortPickerNames(listing.folders);
    SortPickerNames(listing.images);
    return listing;
}

// Shrinks by box averaging and never enlarges. A 1024x512 source has t = 0.125 and becomes 128x64,
// each result pixel being the mean of an 8x8 block. A null or empty source gives a result of zero
// size, and a source already within 128 on both sides is copied pixel for pixel.
ThumbPixels DownscaleThumb(const unsigned char* rgba, int width, int height) {
    ThumbPixels out;
    if (!rgba || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    if (width > kThumbSide || height > kThumbSide) {
        const double t = static_cast<double>(kThumbSide) / std::max(width, height);
        out.width = std::max(1, static_cast<int>(std::floor(width * t)));
        // Rounding down can reach zero on very flat pictures: 2048x4 has t = 0.0625, so the height
        // comes to 0.25 and is raised to 1.
        out.height = std::max(1, static_cast<int>(std::floor(height * t)));
    }
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        // Boxes come from integer division, so neighbouring rows share an edge with no gap or
        // overlap. The product is taken in 64 bits so that row times height cannot overflow an
        // int.
        const int y0 = static_cast<int>(static_cast<long long>(y) * height / out.height);
        const int y1 = std::max(static_cast<int>(static_cast<long long>(y + 1) * height / out.height), y0 + 1);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * width / out.width);
            const int x1 = std::max(static_cast<int>(static_cast<long long>(x + 1) * width / out.width), x0 + 1);
            unsigned long long sum[4] = {};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const unsigned char* p = rgba + (static_cast<std::size_t>(sy) * width + sx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            const unsigned long long count = static_cast<unsigned long long>(y1 - y0) * (x1 - x0);
            unsigned char* q = out.rgba.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
            for (int c = 0; c < 4; ++c) q[c] = static_cast<unsigned char>(sum[c] / count);
        }
    }
    return out;
}

// Takes the first usable folder of three: the one asked for, the one shown last, the default
// pictures folder. The old selection is cleared so that the Use button starts disabled.
void ImagePicker::open(const std::string& startFolder, std::function<void(const std::string&)> onPicked) {
    State& s = state();
    std::string folder = startFolder;
    if (!isDirectory(folder)) folder = isDirectory(s.currentFolder) ? s.currentFolder : defaultPicturesFolder();
    scanFolder(folder);
    s.onPicked = std::move(onPicked);
    s.selectedPath.clear();
    s.open = true;
}

bool ImagePicker::isOpen() { return state().open; }
void ImagePicker::close() { state().open = false; }
const std::string& ImagePicker::currentFolder() { return state().currentFolder; }
const std::vector<std::string>& ImagePicker::folders() { return state().listing.folders; }
const std::vector<std::string>& ImagePicker::images() { return state().listing.images; }
const std::string& ImagePicker::selectedPath() { return state().selectedPath; }
void ImagePicker::select(const std::string& path) { state().selectedPath = path; }
void ImagePicker::resetFrameBudget() { state().loadsThisFrame = 0; }

// Closes even when nothing is selected, in which case the callback is not run. The callback runs
// first, while isOpen still answers true.
void ImagePicker::pick() {
    State& s = state();
    if (s.onPicked && !s.selectedPath.empty()) s.onPicked(s.selectedPath);
    s.open = false;
}

bool ImagePicker::takeAnimActivity() {
    const bool active = state().animActivity;
    state().animActivity = false;
    return active;
}

// Pointers from loadThumb are invalid after this. A worker still decoding is not stopped: it holds
// its own reference to the job, finishes, frees its slot, and its frames go with the last
// reference.
void ImagePicker::releaseThumbs() {
    State& s = state();
    for (auto& [path, thumb] : s.thumbs) releaseThumb(thumb);
    s.thumbs.clear();
}

std::string ImagePicker::defaultPicturesFolder() {
    const std::string home = util::getHomeDir();
    const std::string pictures = joinPath(home, "Pictures");
    return isDirectory(pictures) ? pictures : home;
}

// Anything that is not a folder is ignored, leaving the present folder, listing and thumbnails as
// they were. The selection is left alone either way, so a picture chosen in one folder stays
// chosen after a move to another.
void ImagePicker::scanFolder(const std::string& folder) {
    if (!isDirectory(folder)) return;
    State& s = state();
    releaseThumbs();
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(folder), ec);
    s.currentFolder = ec ? folder : absolute.string();
    s.listing = ListPickerFolder(s.currentFolder);
}

// Returns the cached thumbnail or makes it now. Null means only that this frame's budget is spent,
// so the caller should ask again next frame. A picture that cannot be decoded is cached too, with
// a null texture, and is not decoded again on each frame. The pointer survives later insertions,
// as std::map never moves its nodes, but not releaseThumbs.
ImagePicker::Thumb* ImagePicker::loadThumb(const std::string& path) {
    State& s = state();
    if (const auto it = s.thumbs.find(path); it != s.thumbs.end()) return &it->second;
    // The counter passes at 0 to 5, so six loads fit in a frame and the seventh is put off. Cached
    // thumbnails cost nothing.
    if (s.loadsThisFrame > 5) return nullptr;
    ++s.loadsThisFrame;
    Thumb thumb;
    const std::string lowered = lower(path);
    const bool maybeAnimated = lowered.ends_with(".gif") || lowered.ends_with(".webp");
    thumb.animated = maybeAnimated && IsAnimatedImageFile(path);
    int width = 0, height = 0;
    if (unsigned char* pixels = DecodeImageFile(path, &width, &height)) {
        if (width > 0 && height > 0) {
            const ThumbPixels small = DownscaleThumb(pixels, width, height);
            if (CreateRawTexture(small.rgba.data(), small.width, small.height, &thumb.texture)) {
                thumb.width = small.width;
                thumb.height = small.height;
            }
        }
        FreeImagePixels(pixels);
    }
    return &s.thumbs.emplace(path, std::move(thumb)).first->second;
}

// Runs on its own detached thread and touches nothing of State directly: the arguments are taken
// by value, so job, counter and path live as long as the thread needs them.
void ImagePicker::runThumbDecode(std::shared_ptr<AnimJob> job, std::shared_ptr<std::atomic<int>> inFlight,
                                 std::string path) {
    // A failed decode leaves no frames; the picker then keeps the still thumbnail.
    DecodeAnimationThumbnails(path, 300, job->anim);
    // Pairs with the acquire load in driveThumbAnim: once that sees true, the frames written above
    // are visible to the UI thread. Nothing here may touch anim after this store.
    job->done.store(true, std::memory_order_release);
    inFlight->fetch_sub(1);
}

// Moves one thumbnail a step further through start, wait, upload and done, without waiting for the
// worker. render calls it only for a hovered cell, so moving the pointer away pauses the upload,
// and nextUpload lets it resume where it stopped. A decode already started runs on regardless.
void ImagePicker::driveThumbAnim(Thumb& thumb, const std::string& path) {
    State& s = state();
    if (thumb.animDone) return;
    if (!thumb.animStarted) {
        // With two decodes running, animStarted stays false and the next call tries again. Workers
        // only subtract from the counter, so testing here and adding below cannot exceed two.
        if (s.runningDecodes->load() >= 2) return;
        thumb.animStarted = true;
        thumb.job = std::make_shared<AnimJob>();
        // Raised before the thread starts, so the worker's subtraction can never come first.
        s.runningDecodes->fetch_add(1);
        std::thread(&ImagePicker::runThumbDecode, thumb.job, s.runningDecodes, path).detach();
        return;
    }
    if (!thumb.animUploading) {
        if (!thumb.job || !thumb.job->done.load(std::memory_order_acquire)) return;
        thumb.framePixels = std::move(thumb.job->anim.frames);
        thumb.pendingDelays = std::move(thumb.job->anim.delays);
        thumb.frameWidth = thumb.job->anim.width;
        thumb.frameHeight = thumb.job->anim.height;
        thumb.job.reset();
        // One frame or none is no animation. Clearing animated also removes the play badge, and
        // the still thumbnail remains.
        if (thumb.framePixels.size() < 2) {
            thumb.animated = false;
            thumb.framePixels.clear();
            thumb.animDone = true;
            return;
        }
        thumb.animUploading = true;
    }
    s.animActivity = true;
    // At most four frames per call spread the cost: ten frames take three calls, with 4, 4 and 2
    // uploads. A frame that fails still uses up its turn and is skipped together with its delay,
    // which keeps frameTextures and frameDelays in step.
    for (int uploaded = 0; uploaded < 4 && thumb.nextUpload < thumb.framePixels.size(); ++uploaded, ++thumb.nextUpload) {
        ImTextureID texture = nullptr;
        if (!CreateRawTexture(thumb.framePixels[thumb.nextUpload].data(), thumb.frameWidth, thumb.frameHeight, &texture)) {
            continue;
        }
        thumb.frameTextures.push_back(texture);
        thumb.frameDelays.push_back(thumb.nextUpload < thumb.pendingDelays.size() ? thumb.pendingDelays[thumb.nextUpload]
                                                                                 : 0.1f);
    }
    if (thumb.nextUpload < thumb.framePixels.size()) return;
    thumb.animWidth = thumb.frameWidth;
    thumb.animHeight = thumb.frameHeight;
    thumb.cycleSeconds = 0;
    for (float delay : thumb.frameDelays) thumb.cycleSeconds += delay;
    thumb.framePixels.clear();
    thumb.pendingDelays.clear();
    thumb.animDone = true;
}

// Draws the dialog and acts on its input. Steps that would replace the listing or free thumbnails
// are only noted while drawing, in goTo and s.open, and carried out at the end.
void ImagePicker::render() {
    State& s = state();
    if (!s.open) return;
    s.loadsThisFrame = 0;
    Typography& type = Typography::instance();
    ImFont* body = type.font(TypeStyle::Body1);
    if (!body) body = ImGui::GetFont();
    ImFont* icon = type.iconFont(0);
    if (!icon) icon = type.font(TypeStyle::Body2);
    if (!icon) icon = ImGui::GetFont();
    ImFont* caption = type.font(TypeStyle::Caption);
    if (!caption) caption = ImGui::GetFont();
    const ColorPalette& palette = GetColorPalette();
    const float scale = DialogScale();
    const float L = LayoutScale();
    const float xs = 2 * L;
    const float sm = 4 * L;
    std::string goTo;

    OverlayDialogOptions options = StandardOverlay(tr("img_picker_title"), &s.open, 760, "imagepicker");
    options.height = 0.82f * ImGui::GetMainViewport()->Size.y / scale;
    if (BeginOverlayDialog(options)) {
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true)) s.open = false;
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10 * scale, 8 * scale));
        ImGui::BeginChild("##imgPickBody", ImVec2(0, 0), false,
                          ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar |
                              ImGuiWindowFlags_NoScrollWithMouse);
        // BeginChild has read the padding by now; popping it here keeps it from the child windows
        // nested below. The pops after the next two BeginChild calls do the same for their values.
        ImGui::PopStyleVar();

        const float frame = ImGui::GetFrameHeight();
        IconButtonStyle toolStyle;
        toolStyle.textColor = palette.onSurfaceMedium;
        toolStyle.hoverFillColor = palette.divider;
        toolStyle.rounding = 5 * scale;
        toolStyle.handCursor = true;
        toolStyle.tooltip = tr("picker_up");
        if (IconButton("##imgUp", kGlyphUp, icon, ImVec2(frame, frame), toolStyle)) {
            const fs::path current = fs::path(s.currentFolder);
            // At the root, parent_path gives the root itself, so the button does nothing there.
            if (current.has_parent_path() && current.parent_path() != current) goTo = current.parent_path().string();
        }
        ImGui::SameLine(0, xs);
        toolStyle.tooltip = tr("picker_home");
        if (IconButton("##imgHome", kGlyphHome, icon, ImVec2(frame, frame), toolStyle)) goTo = util::getHomeDir();
        ImGui::SameLine(0, xs);
        toolStyle.tooltip = tr("img_picker_pictures");
        if (IconButton("##imgPics", kGlyphPhoto, icon, ImVec2(frame, frame), toolStyle)) goTo = defaultPicturesFolder();
        ImGui::SameLine(0, sm);
        {
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const float width = ImGui::GetContentRegionAvail().x;
            const ImVec2 max(min.x + width, min.y + frame);
            ImDrawList* draw = ImGui::GetWindowDrawList();
            draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, 0x0E), 6 * scale);
            draw->AddRect(min, max, WithAlpha(palette.onSurface, 0x28), 6 * scale, 0, 1);
            const std::string shown = fitPathFromEnd(s.currentFolder, body, width - 2 * sm);
            draw->AddText(body, body->FontSize, ImVec2(min.x + sm, min.y + (frame - body->FontSize) * 0.5f),
                          palette.onSurface, shown.c_str());
            ImGui::Dummy(ImVec2(width, frame));
        }

        ImGui::Dummy(ImVec2(0, sm - ImGui::GetStyle().ItemSpacing.y));
        // Room for the caption, the gaps and the button row below the list. With scale and L at 1,
        // a caption of 14, a frame of 24 and spacing of 4 it is 14 + 2 + 8 + 1 + 24 + 24 = 73; 500
        // left gives a list of 427, while 200 left gives the minimum of 160.
        const float footer = caption->FontSize + xs + 2 * sm + 1 + frame + 6 * ImGui::GetStyle().ItemSpacing.y;
        const float listHeight = std::max(160 * scale, ImGui::GetContentRegionAvail().y - footer);
        ImGui::PushStyleColor(ImGuiCol_ChildBg, WithAlpha(palette.onSurface, 0x14));
        ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 6 * scale);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6 * scale, 6 * scale));
        ImGui::BeginChild("##imgListFrame", ImVec2(0, listHeight), true,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor();
        ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 11 * scale);
        ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarRounding, 5.5f * scale);
        ImGui::BeginChild("##imgList", ImVec2(0, 0), false, ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PopStyleVar(2);
        ApplySmoothScroll(12);
        ImDrawList* draw = ImGui::GetWindowDrawList();

        if (s.listing.folders.empty() && s.listing.images.empty()) {
            ImGui::Dummy(ImVec2(0, sm));
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() + sm);
            type.textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("img_picker_empty"));
        }
        const float folderWidth = (ImGui::GetContentRegionAvail().x - sm) / 2;
        const float folderHeight = body->FontSize + 1.5f * sm;
        for (std::size_t i = 0; i < s.listing.folders.size(); ++i) {
            if (i % 2 == 1) ImGui::SameLine(0, sm);
            const std::string& name = s.listing.folders[i];
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const ImVec2 max(min.x + folderWidth, min.y + folderHeight);
            ImGui::PushID(static_cast<int>(i));
            const bool clicked = ImGui::InvisibleButton("##idir", ImVec2(folderWidth, folderHeight));
            ImGui::PopID();
            const bool hovered = ImGui::IsItemHovered();
            draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, hovered ? 0x22 : 0x10), 6 * scale);
            if (hovered) {
                draw->AddRect(min, max, WithAlpha(palette.onSurface, 0x46), 6 * scale, 0, 1);
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
            const float glyphSize = 1.05f * body->FontSize;
            draw->AddText(icon, glyphSize, ImVec2(min.x + sm, min.y + (folderHeight - glyphSize) * 0.5f),
                          hovered ? palette.primary : palette.onSurfaceMedium, kGlyphFolder);
            const float textLeft = min.x + sm + icon->CalcTextSizeA(glyphSize, FLT_MAX, 0, kGlyphFolder).x + sm;
            const std::string shown = TruncateToWidth(name, body, body->FontSize, max.x - sm - textLeft);
            draw->AddText(body, body->FontSize, ImVec2(textLeft, min.y + (folderHeight - body->FontSize) * 0.5f),
                          palette.onSurface, shown.c_str());
            if (clicked) goTo = joinPath(s.currentFolder, name);
        }
        if (!s.listing.images.empty()) ImGui::Dummy(ImVec2(0, sm));
        // Six columns with five gaps: 620 available and sm at 4 give cells of 100.
        const float cell = std::max(24 * scale, (ImGui::GetContentRegionAvail().x - 5 * sm) / 6);
        for (std::size_t i = 0; i < s.listing.images.size(); ++i) {
            if (i % 6 != 0) ImGui::SameLine(0, sm);
            const std::string path = joinPath(s.currentFolder, s.listing.images[i]);
            const ImVec2 min = ImGui::GetCursorScreenPos();
            const ImVec2 max(min.x + cell, min.y + cell);
            ImGui::PushID(static_cast<int>(i + 1));
            const bool clicked = ImGui::InvisibleButton("##thumb", ImVec2(cell, cell));
            ImGui::PopID();
            const bool hovered = ImGui::IsItemHovered();
            const bool doubleClicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
            draw->AddRectFilled(min, max, WithAlpha(palette.onSurface, 0x12), 6 * scale);
            // Cells scrolled out of view are not decoded, so the frame's budget goes to what can
            // be seen.
            Thumb* thumb = ImGui::IsRectVisible(min, max) ? loadThumb(path) : nullptr;
            ImTextureID texture = thumb ? thumb->texture : nullptr;
            int texWidth = thumb ? thumb->width : 0;
            int texHeight = thumb ? thumb->height : 0;
            if (thumb && hovered && thumb->animated) {
                driveThumbAnim(*thumb, path);
                // Failed uploads can leave fewer than two textures, and a zero cycle would make
                // fmod return NaN; the still is shown in both cases.
                if (thumb->animDone && thumb->frameTextures.size() > 1 && thumb->cycleSeconds > 0) {
                    s.animActivity = true;
                    // The position in the cycle follows from the global clock, with no playback
                    // state per thumbnail. With delays 0.1, 0.2 and 0.1 the cycle is 0.4; at time
                    // 10.25 t is 0.25, the running sums are 0.1 and 0.3, and frame 1 is shown.
                    // Should rounding leave no match, frame 0 is.
                    const double t = std::fmod(ImGui::GetTime(), static_cast<double>(thumb->cycleSeconds));
                    double sum = 0;
                    std::size_t frameIndex = 0;
                    for (std::size_t f = 0; f < thumb->frameDelays.size(); ++f) {
                        sum += thumb->frameDelays[f];
                        if (sum > t) {
                            frameIndex = f;
                            break;
                        }
                    }
                    texture = thumb->frameTextures[frameIndex];
                    texWidth = thumb->animWidth;
                    texHeight = thumb->animHeight;
                }
            }
            if (texture && texWidth > 0 && texHeight > 0) {
                // Crops to the centred square by texture coordinates so the picture is not
                // stretched. For 200x100, cut = 100 / 400 = 0.25 and u runs from 0.25 to 0.75, the
                // middle 100 pixels.
                ImVec2 uv0(0, 0), uv1(1, 1);
                if (texWidth > texHeight) {
                    const float cut = static_cast<float>(texWidth - texHeight) / (2.0f * texWidth);
                    uv0.x = cut;
                    uv1.x = 1 - cut;
                } else if (texHeight > texWidth) {
                    const float cut = static_cast<float>(texHeight - texWidth) / (2.0f * texHeight);
                    uv0.y = cut;
                    uv1.y = 1 - cut;
                }
                draw->AddImageRounded(texture, ImVec2(min.x + 3 * scale, min.y + 3 * scale),
                                      ImVec2(max.x - 3 * scale, max.y - 3 * scale), uv0, uv1, IM_COL32_WHITE, 5 * scale);
            } else {
                const float size = 0.34f * cell;
                const ImVec2 extent = icon->CalcTextSizeA(size, FLT_MAX, 0, kGlyphPhoto);
                draw->AddText(icon, size, ImVec2((min.x + max.x - extent.x) * 0.5f, (min.y + max.y - extent.y) * 0.5f),
                              palette.onSurfaceDisabled, kGlyphPhoto);
            }
            if (thumb && thumb->animated && !hovered) {
                const float b = std::max(0.24f * cell, 13 * scale);
                const ImVec2 boxMin(max.x - 4 * scale - 1.15f * b, max.y - 4 * scale - b);
                const ImVec2 boxMax(max.x - 4 * scale, max.y - 4 * scale);
                draw->AddRectFilled(boxMin, boxMax, IM_COL32(0, 0, 0, 0xB4), 4 * scale);
                const ImVec2 extent = icon->CalcTextSizeA(0.92f * b, FLT_MAX, 0, kGlyphPlay);
                draw->AddText(icon, 0.92f * b,
                              ImVec2((boxMin.x + boxMax.x - extent.x) * 0.5f, (boxMin.y + boxMax.y - extent.y) * 0.5f),
                              IM_COL32(255, 255, 255, 0xEB), kGlyphPlay);
            }
            if (path == s.selectedPath) {
                draw->AddRect(min, max, WithAlpha(palette.primary, 0xDC), 6 * scale, 0, 2 * scale);
            } else if (hovered) {
                draw->AddRect(min, max, WithAlpha(palette.onSurface, 0x5A), 6 * scale, 0, 1.5f * scale);
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
            if (hovered) ThemedTooltip("%s", s.listing.images[i].c_str());
            if (doubleClicked && s.onPicked) {
                s.onPicked(path);
                s.open = false;
            } else if (clicked) {
                s.selectedPath = path;
            }
        }
        ImGui::EndChild();
        ImGui::EndChild();

        ImGui::Dummy(ImVec2(0, xs));
        if (s.listing.images.empty()) {
            type.textColored(TypeStyle::Caption, palette.onSurfaceDisabled, tr("img_picker_none"));
        } else {
            type.textColored(TypeStyle::Caption, palette.onSurfaceMedium,
                             formatText(tr("img_picker_count"), static_cast<int>(s.listing.images.size())));
        }
        ImGui::Dummy(ImVec2(0, sm));
        const float useWidth = 200 * scale;
        const float cancelWidth = 120 * scale;
        const float row = useWidth + cancelWidth + ImGui::GetStyle().ItemSpacing.x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - row) * 0.5f));
        ImFont* button = type.font(TypeStyle::Button);
        ImGui::BeginDisabled(s.selectedPath.empty());
        const bool use = TactileButton(tr("img_picker_use"), ImVec2(useWidth, 0), button);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (TactileButton(tr("cancel"), ImVec2(cancelWidth, 0), button)) s.open = false;
        if (use) pick();
        ImGui::EndChild();
        EndOverlayDialog();
    }
    // Left until here because the loops above hold references into s.listing and pointers into
    // s.thumbs, which scanFolder replaces.
    if (!goTo.empty()) scanFolder(goTo);
    // Covers Escape, Cancel, Use and a double click alike. The next call returns at the top, so
    // the textures are freed in this one.
    if (!s.open) releaseThumbs();
}

}  // namespace zentara::ui
