/*
 * Shows the banners for special moves, four or more cleared lines and cascades: up to two text
 * lines on animated plates, and a picture sequence played frame by frame. Engine messages put text
 * keys into two queues, one for each line. A plate's entry animation ends in OnMeshAnimationEnd,
 * which shows the next text; Refresh hides the lines after kLineMs, and the end of the first
 * plate's exit starts whatever is queued next. The pictures run on their own timer beside this,
 * and a new sequence replaces the running one.
 */
#include "gameplay/views/CoFervoBannerView.h"

#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/TextGenerator.h"
#include "game/core/EngineMessages.h"
#include "game/core/ScoreListener.h"
#include "runtime/MessageServer.h"
#include "text/layout/LineLayout.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Zazi::RivoriApp {

namespace {

// Subscribe adds and removes handlers from this one list, so a new id here also needs its case in
// HandleMessage.
constexpr uint32_t kBannerIds[] = {RivoriCore::kMsgQuadrelLockedDown, RivoriCore::kMsgFourLinesCleared,
                                   RivoriCore::kMsgMoreThanFourLinesCleared, RivoriCore::kMsgSpecialCascade};

constexpr const char* kBackToBackText = "STRID_MARATHON_GAMESCENEMOVES_BACKTOBACK";

// The move text of a lock: the full special move with 0 to 3 lines, the mini one with 0 or 1;
// null for every other kind and count.
const char* SpecialMoveText(int32_t kind, int32_t lines) {
    static const char* const kFull[] = {"STRID_MARATHON_GAMESCENEMOVES_TSPIN", "STRID_MARATHON_GAMESCENEMOVES_TSPINSINGLE",
                                        "STRID_MARATHON_GAMESCENEMOVES_TSPINDOUBLE",
                                        "STRID_MARATHON_GAMESCENEMOVES_TSPINTRIPLE"};
    static const char* const kMini[] = {"STRID_MARATHON_GAMESCENEMOVES_MINITSPIN",
                                        "STRID_MARATHON_GAMESCENEMOVES_MINITSPINSINGLE"};
    // Kind 0 with 2 lines gives the TSPINDOUBLE key, kind 1 with 2 lines gives null. The range
    // checks also keep the index inside each table.
    if (kind == 0 && lines >= 0 && lines <= 3) return kFull[lines];
    if (kind == 1 && lines >= 0 && lines <= 1) return kMini[lines];
    return nullptr;
}

MeshManager* BannerMeshes() { return MeshManager::HasInstance() ? MeshManager::GetInstance() : nullptr; }

// The styles a line may take, the banner's own first, then the smaller standard ones: a line that
// does not fit the screen in one style (a long translation) is tried in the next.
constexpr int32_t kLineStyles[] = {CoFervoBannerView::kLineStyle, 105, 106, 108};
constexpr int32_t kLineAlignment = 7;
constexpr int32_t kLineAnchor = 3;

// Width and height of text laid out in a style within a box that wide; zeros without a text
// generator (then nothing is drawn either).
void MeasureText(const kelvstl::string16& text, int32_t style, float boxWidth, float* width, float* height) {
    *width = 0.0f;
    *height = 0.0f;
    if (!TextGenerator::HasInstance() || !TextGenerator::GetInstance()->IsInitialized() || text.empty()) return;
    TextGenerator* generator = TextGenerator::GetInstance();
    // A throwaway text mesh made only for measuring: the box has to be set before the size is
    // read, and the mesh is released before returning.
    int32_t mesh = generator->CreateTextMesh(CoFervoBannerView::kTextLayer, text.c_str(), 0.0f, 0.0f, style, kLineAlignment);
    if (mesh < 0) return;
    generator->SetTextMeshBox(mesh, boxWidth, static_cast<float>(Layout::GetPortraitHeight()));
    generator->GetTextMeshSize(mesh, width, height);
    generator->ReleaseTextMesh(mesh);
}

// The style a line takes: the first in which it lies on one line inside the width, or else wraps
// into two lines at most without a word wider than the width; the smallest when none will do.
int32_t FittingStyle(const kelvstl::string16& text, float limit) {
    // A box eight screens wide, so that a banner text is measured on one line without wrapping.
    const float unwrapped = 8.0f * static_cast<float>(Layout::GetPortraitWidth());
    for (int32_t style : kLineStyles) {
        float oneLine = 0.0f, lineHeight = 0.0f;
        MeasureText(text, style, unwrapped, &oneLine, &lineHeight);
        if (oneLine <= limit) return style;
        float widestWord = 0.0f;
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find(u' ', start);
            // The last word has no space after it and runs to the end of the text; start then
            // passes the size and the loop ends. Two spaces in a row give an empty word, which
            // measures zero.
            if (end == kelvstl::string16::npos) end = text.size();
            float word = 0.0f, ignored = 0.0f;
            MeasureText(text.substr(start, end - start), style, unwrapped, &word, &ignored);
            widestWord = std::max(widestWord, word);
            start = end + 1;
        }
        float wrapped = 0.0f, wrappedHeight = 0.0f;
        MeasureText(text, style, limit, &wrapped, &wrappedHeight);
        // Line spacing makes two lines somewhat taller than twice one line, so the limit is 2.5:
        // with a line height of 40 up to 100 is accepted, which lets two lines pass and keeps
        // three, about 120, out.
        if (widestWord <= limit && wrapped <= limit && wrappedHeight <= 2.5f * lineHeight) return style;
    }
    // Nothing fitted, so the last style of the list is taken although the text is too large for it
    // too. The list must therefore end with the smallest style.
    return kLineStyles[std::size(kLineStyles) - 1];
}

// How far up and down the glyphs of a shown line reach on the screen: their own boxes, which
// may pass the laid-out line's height, or that height about the line's centre without glyphs.
void LineSpan(UI::Text& text, float* top, float* bottom) {
    const float height = text.GetHeight();
    *top = text.GetY() - 0.5f * height;
    *bottom = text.GetY() + 0.5f * height;
    if (!TextGenerator::HasInstance()) return;
    const Text::LineLayout* layout = TextGenerator::GetInstance()->GetTextMeshLayout(text.GetMeshHandle());
    if (!layout) return;
    for (int32_t g = 0; g < layout->GetGlyphCount(); ++g) {
        const Text::GlyphLayout& glyph = layout->mGlyphLayout[g];
        // Glyphs with an empty box, as a space may have, would otherwise stretch the span to a
        // place where nothing is drawn.
        if (glyph.mY2 <= glyph.mY1) continue;
        *top = std::min(*top, glyph.mY1);
        *bottom = std::max(*bottom, glyph.mY2);
    }
}

} // namespace

// The subscription lasts as long as the object: it starts here and ends in the destructor, and
// neither Deactivate nor Release touches it.
CoFervoBannerView::CoFervoBannerView(RivoriCore::RivoriScore* score) : mScore(score) { Subscribe(true); }

CoFervoBannerView::~CoFervoBannerView() {
    Subscribe(false);
    Unregister();
    if (MeshManager* meshes = BannerMeshes()) {
        // The animator keeps this view as a plain pointer, so the callbacks have to go before the
        // object does.
        for (int32_t plate : mPlates)
            if (plate >= 0) meshes->GetFragmentAnimator().SetEndCallback(plate, nullptr);
    }
}

void CoFervoBannerView::Subscribe(bool on) {
    // Keeps the handlers from being added twice. Without a server the flag stays unchanged, so the
    // call can be repeated later.
    if (on == mSubscribed) return;
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : kBannerIds) {
        if (on) server->AddHandler(this, id, false, 0);
        else server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
    mSubscribed = on;
}

int32_t CoFervoBannerView::PictureFrameCount(int32_t kind) {
    static const int32_t kFrames[] = {17, 16, 17, 17, 20};
    // The table is indexed by kind - 1 and must follow the order of the kinds. Any other kind has
    // 0 frames, which makes AdvancePicture stop at once.
    return kind >= kFourLines && kind <= kUltraCascade ? kFrames[kind - 1] : 0;
}

const char* CoFervoBannerView::PicturePattern(int32_t kind) {
    static const char* const kPatterns[] = {"rivori_%s.tga", "rivori_plus_%s.tga", "Cascade_%s.tga",
                                            "MegaCascade_%s.tga", "UltraCascade_%s.tga"};
    return kind >= kFourLines && kind <= kUltraCascade ? kPatterns[kind - 1] : nullptr;
}

bool CoFervoBannerView::Init() {
    CoBaseViewIrr::Init();
    MeshManager* meshes = MeshManager::GetInstance();
    for (int32_t& plate : mPlates) plate = meshes->AddFragment(kPlateMesh, kPlateLayer, 1, "");
    mPicture1.InitFromMesh(1, kPictureLayer, UI::kFlipNone, nullptr);
    // The second picture is the first one mirrored; AdvancePicture gives both the same texture in
    // each step.
    mPicture2.InitFromMesh(2, kPictureLayer, UI::kFlipHorizontal, nullptr);
    return true;
}

bool CoFervoBannerView::Activate() {
    CoBaseViewIrr::Activate();
    MeshManager* meshes = BannerMeshes();
    float plate1X = Layout::GetCenterXf(), plate1Y = static_cast<float>(Layout::GetMatrixCenterY());
    float plate2X = plate1X, plate2Y = plate1Y;
    if (meshes) {
        for (int32_t plate : mPlates) {
            if (plate < 0) continue;
            meshes->MoveFragment(plate, Layout::GetCenterXf(), static_cast<float>(Layout::GetMatrixCenterY()));
            meshes->SetFragmentShown(plate, false);
            meshes->GetFragmentAnimator().SetEndCallback(plate, this);
        }
        for (int32_t plate : {mPlates[kPlate2In], mPlates[kPlate2Out]}) {
            if (plate < 0) continue;
            const float height = meshes->GetFragmentHeight(plate);
            // The second line's plates sit a quarter of their own height below the centre: a plate
            // 80 high moves down by 20. Y grows downwards here.
            meshes->MoveFragment(plate, Layout::GetCenterXf(),
                                 static_cast<float>(Layout::GetMatrixCenterY()) + 0.25f * height);
        }
        // The text goes to the centre of the plate's bounds, which need not be the point the plate
        // was moved to. It is read only now, after the plates have their final places.
        if (mPlates[kPlate1In] >= 0) {
            plate1X = meshes->GetFragmentBound(mPlates[kPlate1In], MeshManager::kCenterX);
            plate1Y = meshes->GetFragmentBound(mPlates[kPlate1In], MeshManager::kCenterY);
        }
        if (mPlates[kPlate2In] >= 0) {
            plate2X = meshes->GetFragmentBound(mPlates[kPlate2In], MeshManager::kCenterX);
            plate2Y = meshes->GetFragmentBound(mPlates[kPlate2In], MeshManager::kCenterY);
        }
    }
    mLine1.Init(u"", kLineStyle, kLineAlignment, kTextLayer, kLineAnchor, plate1X, plate1Y, 0);
    mLine2.Init(u"", kLineStyle, kLineAlignment, kTextLayer, kLineAnchor, plate2X, plate2Y, 0);
    // The home heights of both lines. PlaceLines starts from them each time, since it may have
    // moved the lines apart.
    mLineY[0] = plate1Y;
    mLineY[1] = plate2Y;
    mLine1.SetVisible(false);
    mLine2.SetVisible(false);
    mPicture1.Init("", 3, Layout::GetCenterXf(), plate1Y);
    mPicture2.Init("", 3, Layout::GetCenterXf(), plate1Y);
    return true;
}

bool CoFervoBannerView::Deactivate() {
    CoBaseViewIrr::Deactivate();
    // Texts still waiting are dropped, so an old banner does not turn up after the next Activate.
    mQueue1.clear();
    mQueue2.clear();
    mLine1.Release();
    mLine2.Release();
    return true;
}

bool CoFervoBannerView::Release() {
    if (MeshManager* meshes = BannerMeshes()) {
        for (int32_t& plate : mPlates) {
            if (plate < 0) continue;
            // The callback is removed while the handle is still valid; after that the fragment
            // goes and the handle is set to -1, which the other methods skip.
            meshes->GetFragmentAnimator().SetEndCallback(plate, nullptr);
            meshes->RemoveFragments(plate, 1, false);
            plate = -1;
        }
    }
    StopPictures();
    mPicture1.Release();
    mPicture2.Release();
    return CoBaseViewIrr::Release();
}

bool CoFervoBannerView::PlateShown(int32_t plate) const {
    MeshManager* meshes = BannerMeshes();
    return meshes && mPlates[plate] >= 0 && meshes->IsFragmentShown(mPlates[plate]);
}

bool CoFervoBannerView::IsLineShown(int32_t line) { return GetLine(line).IsVisible(); }

void CoFervoBannerView::PlayPlate(int32_t plate, int32_t first, int32_t last) {
    MeshManager* meshes = BannerMeshes();
    if (!meshes || mPlates[plate] < 0) return;
    meshes->GetFragmentAnimator().Play(mPlates[plate], kPlayForwardThenHide, first, last);
}

void CoFervoBannerView::StartSecondPlate(int32_t first, int32_t last) {
    if (mQueue2.empty()) return;
    // An empty entry is used up without a plate, so this banner shows its first line alone.
    if (mQueue2.front().empty()) mQueue2.pop_front();
    else PlayPlate(kPlate2In, first, last);
}

bool CoFervoBannerView::HandleMessage(unsigned int id, void* data) {
    switch (id) {
    case RivoriCore::kMsgQuadrelLockedDown:
        QueueSpecialMove(data);
        break;
    case RivoriCore::kMsgSpecialCascade: {
        static const char* const kCascadeTexts[] = {"STRID_CORE_STATS_CASCADE", "STRID_CORE_STATS_MEGACASCADE",
                                                    "STRID_CORE_STATS_ULTRACASCADE"};
        const int32_t level = RivoriCore::GetPayloadInt(data);
        // The level indexes the texts and is also added to kCascade to get the picture kind, so a
        // value outside 0 to 2 is ignored.
        if (level < 0 || level > 2) break;
        mQueue1.push_back(kCascadeTexts[level]);
        AfterQueued(kCascade + level, 0);
        break;
    }
    case RivoriCore::kMsgFourLinesCleared:
    case RivoriCore::kMsgMoreThanFourLinesCleared: {
        const int32_t backToBack = RivoriCore::GetPayloadInt(data);
        const char* move = id == RivoriCore::kMsgFourLinesCleared ? "STRID_MARATHON_GAMESCENEMOVES_RIVORI"
                                                                  : "STRID_RUSH_GAMESCENEMOVES_RIVORIPLUS";
        // Back to back, the first line announces the streak and the move goes to the second;
        // otherwise the move takes the first line. The same value is passed on as the picture
        // variant, which sets the pictures' height.
        if (backToBack) {
            mQueue1.push_back(kBackToBackText);
            mQueue2.push_back(move);
        } else {
            mQueue1.push_back(move);
        }
        AfterQueued(id == RivoriCore::kMsgFourLinesCleared ? kFourLines : kMoreThanFourLines, backToBack);
        break;
    }
    default:
        break;
    }
    return false;
}

void CoFervoBannerView::QueueSpecialMove(const void* lockInfo) {
    if (!lockInfo) return;
    const auto* info = static_cast<const RivoriCore::QuadrelLockedDownInfo*>(lockInfo);
    const int32_t lines = info->mResult.mLinesCleared;
    // Clears of four or more lines have messages of their own, and would get two banners if they
    // were queued here as well.
    if (lines >= 4) return;
    const bool backToBack = info->IsBackToBackClear();
    const char* move = SpecialMoveText(info->mResult.mRotationSpecialMove, lines);
    bool queued = false;
    // A back-to-back double of kind 0 shows the back-to-back text above the TSPINDOUBLE one. A
    // back-to-back clear without a special move shows the first line only.
    if (backToBack) {
        mQueue1.push_back(kBackToBackText);
        queued = true;
        if (move) mQueue2.push_back(move);
    } else if (move) {
        mQueue1.push_back(move);
        mQueue2.push_back("");
        queued = true;
    }
    if (queued) AfterQueued(kNoPictures, 0);
}

void CoFervoBannerView::AfterQueued(int32_t kind, int32_t variant) {
    if (kind != kNoPictures) StartPictures(kind, variant);
    // Three cases. A visible line is cut short, and the end of its plate's exit brings up the new
    // text. With a plate still moving nothing is done, because OnMeshAnimationEnd will look at the
    // queue. Only when the first plate is idle does the entry start here.
    if (mLine1.IsVisible()) {
        HideLines();
    } else if (!PlateShown(kPlate1In) && !PlateShown(kPlate1Out)) {
        PlayPlate(kPlate1In, 0, 6);
        StartSecondPlate(0, 6);
    }
}

void CoFervoBannerView::OnMeshAnimationEnd(int32_t fragment) {
    // Plates without a fragment hold a negative handle, which a negative argument must not match.
    if (fragment < 0) return;
    if (fragment == mPlates[kPlate1In]) {
        ShowLine(0);
    } else if (fragment == mPlates[kPlate2In]) {
        ShowLine(1);
    } else if (fragment == mPlates[kPlate1Out]) {
        // Only the first plate's exit starts the next banner, for both lines; the end of the
        // second plate's exit needs no action.
        if (!mQueue1.empty()) PlayPlate(kPlate1In, 0, 0);
        StartSecondPlate(0, 0);
    }
}

void CoFervoBannerView::ShowLine(int32_t line) {
    kelvstl::list<kelvstl::string>& queue = line == 0 ? mQueue1 : mQueue2;
    // Hide may have emptied the queue while the plate was still moving in.
    if (queue.empty()) return;
    UI::Text& text = GetLine(line);
    text.SetText(queue.front().c_str(), false, -1.0f);
    // Removed only after SetText, because the pointer passed there belongs to this entry.
    queue.pop_front();
    FitLine(text);
    text.SetVisible(true);
    // Comes after SetVisible, since PlaceLines moves the lines apart only when both are visible.
    PlaceLines();
    // From here on Refresh counts the display time; HideLines switches it off again.
    SetRefreshEveryTick(true);
}

float CoFervoBannerView::GetLineWidthLimit() {
    // The margin is taken off on both sides: a width of 768 with a scaled margin of 20 leaves 728.
    return static_cast<float>(Layout::GetPortraitWidth()) - 2.0f * Layout::ApplyContentScale(kLineMargin);
}

void CoFervoBannerView::FitLine(UI::Text& text) {
    const float limit = GetLineWidthLimit();
    // The style is chosen afresh for each text, so a long text that needed a smaller one does not
    // shrink the next.
    const int32_t style = FittingStyle(text.GetText(), limit);
    text.Init(static_cast<const char16_t*>(nullptr), style, kLineAlignment, kTextLayer, kLineAnchor, text.GetLocalX(),
              text.GetLocalY(), 0);
    // Wrapped within the width rather than the whole screen's: a line never touches the edges.
    text.SetBox(limit, static_cast<float>(Layout::GetPortraitHeight()));
}

void CoFervoBannerView::PlaceLines() {
    // Each line is centred on its plate; a line that wrapped would reach into the other, and
    // the two then move apart by as much, each half of it.
    mLine1.SetPosition(mLine1.GetLocalX(), mLineY[0]);
    // Both lines return to their home heights first, or the shifts of successive banners would add
    // up.
    mLine2.SetPosition(mLine2.GetLocalX(), mLineY[1]);
    if (!mLine1.IsVisible() || !mLine2.IsVisible()) return;
    float top1 = 0.0f, bottom1 = 0.0f, top2 = 0.0f, bottom2 = 0.0f;
    LineSpan(mLine1, &top1, &bottom1);
    LineSpan(mLine2, &top2, &bottom2);
    // If the first line reaches down to 310 and the second starts at 300, the overlap is 10 and
    // each line moves by 5. Zero or less means they do not overlap, and they stay on their plates.
    const float overlap = bottom1 - top2;
    if (overlap <= 0.0f) return;
    mLine1.SetPosition(mLine1.GetLocalX(), mLineY[0] - 0.5f * overlap);
    mLine2.SetPosition(mLine2.GetLocalX(), mLineY[1] + 0.5f * overlap);
}

void CoFervoBannerView::HideLines() {
    if (mLine1.IsVisible()) {
        mLine1.SetVisible(false);
        PlayPlate(kPlate1Out, 12, 12);
    }
    if (mLine2.IsVisible()) {
        mLine2.SetVisible(false);
        PlayPlate(kPlate2Out, 12, 12);
    }
    // One timer serves both lines, which therefore leave together; it is reset here for the next
    // banner.
    mLineTimer = 0;
    SetRefreshEveryTick(false);
}

void CoFervoBannerView::Refresh(uint32_t, int32_t tickMs) {
    mLineTimer += tickMs;
    if (mLineTimer >= kLineMs) HideLines();
}

bool CoFervoBannerView::Hide() {
    mQueue1.clear();
    mQueue2.clear();
    // The queues are already empty at this point, so the end of the exit animation finds nothing
    // more to show.
    if (mLine1.IsVisible()) HideLines();
    mPicture1.SetVisible(false);
    mPicture2.SetVisible(false);
    return CoBaseView::Hide();
}

void CoFervoBannerView::StopPictures() {
    Unregister();
    mSequenceRunning = false;
    mPictureKind = kNoPictures;
    // Picture files are numbered from 1, so the frame counter starts there and not at 0.
    mNextFrame = 1;
    mFrameTimer = 0;
    mPicture1.SetVisible(false);
    mPicture2.SetVisible(false);
}

void CoFervoBannerView::StartPictures(int32_t kind, int32_t variant) {
    // Clears the frame counter and timer of a sequence still running, so the new one begins at its
    // first picture.
    StopPictures();
    mPictureKind = kind;
    mPattern = PicturePattern(kind);
    MeshManager* meshes = BannerMeshes();
    if (meshes && mPlates[kPlate1In] >= 0 && mPlates[kPlate2In] >= 0 && (variant == 0 || variant == 1)) {
        const float y1 = meshes->GetFragmentBound(mPlates[kPlate1In], MeshManager::kCenterY);
        const float y2 = meshes->GetFragmentBound(mPlates[kPlate2In], MeshManager::kCenterY);
        // Variant 1 has text on both plates, so the pictures go midway between them: centres at
        // 400 and 460 give 430. Variant 0 centres them on the first plate.
        const float y = variant == 1 ? (y1 + y2) * 0.5f : y1;
        mPicture1.SetPosition(mPicture1.GetLocalX(), y);
        mPicture2.SetPosition(mPicture2.GetLocalX(), y);
    }
    mPicture1.SetVisible(true);
    mPicture2.SetVisible(true);
    Register();
    mSequenceRunning = true;
    // Sets the first picture at once instead of after a full step, so the quads do not show the
    // last sequence's texture.
    AdvancePicture();
}

void CoFervoBannerView::AdvancePicture() {
    // With 17 pictures, frames 1 to 17 are shown and the 18th call ends the sequence, so the last
    // picture also stays for its full step.
    if (mNextFrame > PictureFrameCount(mPictureKind) || !mPattern) {
        StopPictures();
        return;
    }
    // The frame number takes the pattern's one "%s", written with two digits.
    const std::string pattern = mPattern;
    const size_t at = pattern.find("%s");
    char number[16];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(mNextFrame));
    std::string name = pattern;
    // Frame 3 of "rivori_%s.tga" becomes "rivori_03.tga".
    if (at != std::string::npos) name.replace(at, 2, number);
    mPicture1.SetTexture(name.c_str(), true);
    mPicture2.SetTexture(name.c_str(), true);
    ++mNextFrame;
}

void CoFervoBannerView::StepPictures(int64_t, int32_t tickMs) {
    mFrameTimer += tickMs;
    if (mFrameTimer > kPictureStepMs) {
        // The timer restarts from zero and drops the excess, and one call advances by one picture
        // at most: a long tick slows the sequence down but skips no frame.
        mFrameTimer = 0;
        AdvancePicture();
    }
}

void CoFervoBannerView::Pause() {
    mPicture1.SetVisible(false);
    mPicture2.SetVisible(false);
    // The frame counter, the timer and mSequenceRunning are kept, so Resume goes on at the same
    // picture.
    Unregister();
}

void CoFervoBannerView::Resume() {
    // Without a sequence in progress the quads must stay hidden, as StopPictures left them.
    if (!mSequenceRunning) return;
    mPicture1.SetVisible(true);
    mPicture2.SetVisible(true);
    Register();
}

} // namespace Zazi::RivoriApp
