#include "animations/views/BullDozerAnimationView.h"

#include "animations/views/SingleDestroyerAnimationView.h"
#include "animations/views/SparkleAnimationView.h"
#include "animations/views/ViewSounds.h"
#include "board/Layout.h"
#include "board/QuadTweeners.h"
#include "game/core/EngineMessages.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorMessages.h"
#include "game/powerups/PowerUpMotavo.h"
#include "runtime/ConvertToUtf8.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriApp {

namespace {

constexpr const char* kBulldozerBank = "POWERUP_BULLDOZER_BANK";
constexpr const char* kBulldozerTrace = "BullDozerAnimationView";

void SendGameMessage(unsigned int id, void* payload) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, payload);
}

} // namespace

BullDozerAnimationView::BullDozerAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : BasePowerUpAnimationView(engine, manager) {}

BullDozerAnimationView::~BullDozerAnimationView() {
    Listen(false);
    if (IsRegistered()) Unregister();
}

int32_t BullDozerAnimationView::GetCategory() { return VududaDezor::MatrixAnimatorDetails::kKindPowerUp; }

int32_t BullDozerAnimationView::GetTypeId() {
    // Idle, the view answers the type it is made for, so that the factory finds it by that type.
    return IsStarted() && GetAnimator() ? GetAnimator()->GetTypeId() : kTypeId;
}

bool BullDozerAnimationView::Accepts(VududaDezor::MatrixAnimatorBase* animator) {
    return animator && animator->GetKind() == GetCategory() && animator->GetTypeId() == kTypeId;
}

kelvstl::string BullDozerAnimationView::PictureName(const kelvstl::string16& value) {
    kelvstl::string name;
    if (value.empty()) return name;
    StdC::ConvertToUtf8(name, value.c_str());
    // The definition comes from the server: only a file directly inside the Static folder.
    if (!UI::UrlQuad::IsPlainFileName(name.c_str())) {
        ZAZI_TRACE(Trace::kTraceKindTrace, kBulldozerTrace, 0, "Bulldozer: a picture name that is no plain file name is left out");
        name.clear();
    }
    return name;
}

SingleDestroyerAnimationView* BullDozerAnimationView::GetDestroyer(int32_t bandRow, int32_t column) const {
    if (bandRow < 0 || bandRow >= kBandRows || column < 0 || column >= kColumns) return nullptr;
    return mDestroyers[bandRow][column];
}

void BullDozerAnimationView::BuildView() {
    CoBaseView::BuildView();
    for (auto& row : mDestroyers) {
        for (auto& destroyer : row) {
            destroyer = new SingleDestroyerAnimationView();
            AddChild(destroyer);
        }
    }
    mSparkle = std::make_unique<SparkleAnimationView>();
}

bool BullDozerAnimationView::Init() {
    CoBaseView::Init();
    ViewSounds::LoadBank(kBulldozerBank);
    mPicture.InitFromMesh(UI::kAnchorTopLeft, kLayer, UI::kFlipNone, nullptr);
    mLogo.InitFromMesh(UI::kAnchorTopCenter, kLayer, UI::kFlipNone, nullptr);
    // The sparkle is kept beside the child list, so its set-up is passed on by hand.
    if (mSparkle) mSparkle->Init();
    return true;
}

bool BullDozerAnimationView::Activate() {
    BasePowerUpAnimationView::Activate();
    mPicture.Init("", UI::kAnchorTopLeft, 0, 0);
    mPicture.SetClipRect(Layout::GetMatrixCornerX(), Layout::GetMatrixRightX(), Layout::GetAboveMatrixY(),
                         Layout::GetMatrixBottomEdgeY());
    mLogo.Init("", UI::kAnchorTopLeft, 0, 0);
    if (mSparkle) mSparkle->Activate();
    return true;
}

bool BullDozerAnimationView::Release() {
    // The debris children go with the base's release.
    CoBaseView::Release();
    for (auto& row : mDestroyers) {
        for (auto& destroyer : row) destroyer = nullptr;
    }
    mPicture.Release();
    mLogo.Release();
    if (mSparkle) mSparkle->Release();
    ViewSounds::UnloadBank(kBulldozerBank);
    return true;
}

bool BullDozerAnimationView::Show() {
    CoBaseViewIrr::Show();
    return true;
}

bool BullDozerAnimationView::Hide() {
    CoBaseView::Hide();
    Listen(false);
    mPicture.SetVisible(false);
    mLogo.SetVisible(false);
    return true;
}

void BullDozerAnimationView::Listen(bool on) {
    if (on == mListening) return;
    Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer();
    if (!engine) {
        mListening = false;
        return;
    }
    if (on) {
        engine->AddHandler(this, VududaDezor::kMsgEffectCellChanged, false, 0);
    } else {
        engine->RemoveHandler(this, VududaDezor::kMsgEffectCellChanged, Messaging::Server::kAnyPriority);
    }
    mListening = on;
}

int32_t BullDozerAnimationView::TargetRow() const {
    const auto* blade = dynamic_cast<const VududaDezor::PowerUpMotavo*>(GetAnimator());
    return blade ? blade->GetLockRow() : 0;
}

void BullDozerAnimationView::Finish() {
    Listen(false);
    mPicture.SetVisible(false);
    BasePowerUpAnimationView::Finish();
}

void BullDozerAnimationView::Reset() {
    if (IsRegistered()) Unregister();
    mPicture.SetVisible(false);
    mLogo.SetVisible(false);
    for (auto& row : mDestroyers) {
        for (auto& destroyer : row) {
            if (destroyer) destroyer->Stop();
        }
    }
    if (mSparkle) mSparkle->Reset();
}

void BullDozerAnimationView::OnPause() {
    if (mHasPicture) mPicture.Pause();
    if (mHasLogo) mLogo.Pause();
    for (auto& row : mDestroyers) {
        for (auto& destroyer : row) {
            if (destroyer) destroyer->Pause();
        }
    }
    if (mSparkle) mSparkle->Pause();
}

void BullDozerAnimationView::OnResume() {
    if (mHasPicture) mPicture.Resume();
    if (mHasLogo) mLogo.Resume();
    for (auto& row : mDestroyers) {
        for (auto& destroyer : row) {
            if (destroyer) destroyer->Resume();
        }
    }
    if (mSparkle) mSparkle->Resume();
}

void BullDozerAnimationView::OnStart() {
    mElapsedMs = 0;
    mSweepMs = 0;
    mCountdownMs = 0;
    mStep = 0;
    mSoundPlayed = mPictureInSent = mPictureOutSent = mStartSent = false;
    mSweepColumn = kFirstSweepColumn;
    Listen(true);
    mPicture.ClearBehaviors();
    mLogo.ClearBehaviors();

    mBandRows = GetIntParam(u"totalNumRows", 3);
    mRowsBelowTarget = GetIntParam(u"numRowsToOverwrite", 2);
    mSparkleEnabled = GetIntParam(u"sparkle", 0) != 0;
    const kelvstl::string picture = PictureName(GetStringParam(u"imageURL", u""));
    const kelvstl::string logo = PictureName(GetStringParam(u"logoURL", u""));
    mHoldMs = GetIntParam(u"imageStayOnScreenDelayMs", 600);
    mLogoWidth = Layout::ApplyContentScale(static_cast<float>(GetIntParam(u"logoWidth", 150)));
    mLogoHeight = Layout::ApplyContentScale(static_cast<float>(GetIntParam(u"logoHeight", 150)));
    mPicturePercent = static_cast<float>(GetIntParam(u"imagePercent", 100));
    mLogoWidthLarge = 1.2f * mLogoWidth;
    mLogoHeightLarge = 1.2f * mLogoHeight;

    mHasPicture = !picture.empty();
    if (mHasPicture) {
        mPicture.SetTexture(picture.c_str(), false);
        mPicture.SetVisible(true);
    }
    mHasLogo = !logo.empty();
    if (mHasLogo) {
        mLogo.SetTexture(logo.c_str(), false);
        mLogo.SetVisible(true);
    }

    const float cell = static_cast<float>(Layout::GetCellSize());
    mPictureHeight = mPicturePercent / 100.0f * (cell * static_cast<float>(mBandRows));
    const float halfHeight = mPicture.GetImageHalfHeight();
    const float aspect = halfHeight > 0 ? mPicture.GetImageHalfWidth() / halfHeight : 1.0f;
    mPictureWidth = mPictureHeight * aspect;
    mPictureWidthNarrow = 0.9f * mPictureWidth;

    mLogo.SetSize(mLogoWidth, 0.0f);
    mLogo.SetPosition(Layout::GetCenterXf(),
                      static_cast<float>(Layout::GetAboveMatrixY()) + Layout::ApplyContentScale(10.0f));
    mPicture.SetSize(mPictureWidth, mPictureHeight);
    const int32_t target = TargetRow();
    mPictureY = static_cast<float>(Layout::GetMatrixBottomEdgeY()) -
                static_cast<float>(target - mRowsBelowTarget) * cell -
                static_cast<float>(mBandRows) * cell * 0.5f - mPictureHeight * 0.5f;
    mPicture.SetPosition(static_cast<float>(Layout::GetMatrixCornerX()) - mPictureWidth, mPictureY);
    if (mSparkleEnabled && !mStartSent) {
        SendGameMessage(kGameMsgSparkleStarted, this);
        mStartSent = true;
    }
    if (!IsRegistered()) Register();
}

void BullDozerAnimationView::Sequence(int32_t dtMs) {
    mCountdownMs -= dtMs;
    if (mCountdownMs > 0) return;
    const int32_t step = mStep++;
    switch (step) {
    case 0:
    case 5:
        mLogo.SizeTo(mLogoWidthLarge, mLogoHeightLarge, 99, 0);
        mCountdownMs = 99;
        break;
    case 1:
        mLogo.SizeTo(mLogoWidth, mLogoHeight, 99, 0);
        mCountdownMs = 660;
        if (mSparkleEnabled && mSparkle) {
            const float pad = Layout::ApplyContentScale(25.0f);
            mSparkle->Start(mLogo.GetLocalX() - mLogoWidth / 2.0f - pad, mLogo.GetLocalY() - pad,
                            mLogoWidth + 2.0f * pad, mLogoHeight + 2.0f * pad, mHoldMs + 1860);
        }
        break;
    case 2:
        if (!mHasPicture) {
            mCountdownMs = mHoldMs;
            mStep = 4;
            break;
        }
        mPicture.MoveTo(Layout::GetCenterXf() - mPictureWidth / 2.0f, mPictureY, 400, 0);
        mCountdownMs = mHoldMs + 400;
        if (mSparkleEnabled && !mPictureInSent) {
            SendGameMessage(kGameMsgPictureIn, this);
            mPictureInSent = true;
        }
        break;
    case 3:
        mPicture.MoveTo(static_cast<float>(Layout::GetMatrixRightX()) + mPictureWidth, mPictureY, 500, 0);
        mCountdownMs = 500;
        if (mSparkleEnabled && !mPictureOutSent) {
            SendGameMessage(kGameMsgPictureOut, this);
            mPictureOutSent = true;
        }
        break;
    case 4:
        Finish();
        mCountdownMs = 102;
        break;
    case 6:
        mLogo.SizeTo(mLogoWidth, 0.0f, 99, 0);
        mCountdownMs = 99;
        break;
    default:
        mLogo.SetVisible(false);
        if (IsRegistered()) Unregister();
        mCountdownMs = 0;
        break;
    }
}

void BullDozerAnimationView::Step(int64_t, int32_t dtMs) {
    if (!UpdatePauseState()) return;
    mElapsedMs += dtMs;
    Sequence(dtMs);
    if (!IsStarted()) return;
    if (mHasPicture) {
        if (mElapsedMs <= mHoldMs + 1060) return;
        mSweepMs += dtMs;
        if (mSweepMs < kSweepStepMs) return;
        mSweepMs = 0;
        ++mSweepColumn;
        if (mSweepColumn < kColumns) {
            int32_t cell[2] = {mSweepColumn, TargetRow() - mRowsBelowTarget};
            RivoriCore::EngineMessaging::Send(VududaDezor::kMsgEffectCellChanged, cell);
        }
        return;
    }
    const auto* blade = dynamic_cast<const VududaDezor::PowerUpMotavo*>(GetAnimator());
    if (!mSoundPlayed && blade && blade->HasHitMino()) {
        ViewSounds::Play("SFX_Bulldozer");
        mSoundPlayed = true;
    }
}

bool BullDozerAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == VududaDezor::kMsgEffectCellChanged && data && IsStarted() && GetAnimator()) {
        const auto* cell = static_cast<const int32_t*>(data);
        const int32_t column = cell[0];
        const int32_t row = cell[1];
        const int32_t bandRow = mRowsBelowTarget + row - TargetRow();
        if (SingleDestroyerAnimationView* destroyer = GetDestroyer(bandRow, column)) {
            destroyer->Start(column, row, kDestroyPlacement, kDestroyStyle);
        }
    }
    return BasePowerUpAnimationView::HandleMessage(id, data);
}

} // namespace Zazi::RivoriApp
