/*
 * Turns the type numbers of a game's power-ups and finisher into the objects that draw them.
 * BuildView reads the session and sends each type through MakePowerUpView or MakeFinisherView,
 * which look it up in the tables below and either append a child view or load a scene layer into
 * mPaloLayers. Init, Activate, Deactivate and Release repeat their step on those layers, since
 * they are not children. Two engine messages add to the set while the game runs; whatever is made
 * then has missed the host's own Init and Activate and must be started on the spot.
 */
#include "animations/CoPowerUpAnimationView.h"

#include "animations/PaloScenePowerUpBolt.h"
#include "animations/scenes/SuperNovaSceneReaders.h"
#include "animations/standard/LastHurrahAnimationView.h"
#include "animations/standard/LineClearAnimationView.h"
#include "animations/standard/MultiplierAnimationView.h"
#include "animations/standard/ScoringAnimationView.h"
#include "animations/standard/TimeUpAnimationView.h"
#include "animations/standard/TopOutAnimationView.h"
#include "animations/views/AmplifierAnimationView.h"
#include "animations/views/BirthdayCakeAnimationView.h"
#include "animations/views/BlockadeAnimationView.h"
#include "animations/views/BombAnimationView.h"
#include "animations/views/BoxClearTrevalleAnimationView.h"
#include "animations/views/BullDozerAnimationView.h"
#include "animations/views/ChargingRamsAnimationView.h"
#include "animations/views/ChimeAnimationView.h"
#include "animations/views/Christmas15AnimationView.h"
#include "animations/views/Crusher8x8AnimationView.h"
#include "animations/views/DoniraFinisherAnimationView.h"
#include "animations/views/DoniraPowerupAnimationView.h"
#include "animations/views/FervoinAnimationView.h"
#include "animations/views/FlyingVuxoAnimationView.h"
#include "animations/views/FrenzyAnimationView.h"
#include "animations/views/FrostBiteAnimationView.h"
#include "animations/views/GoldenMinoAnimationView.h"
#include "animations/views/GroundSwellAnimationView.h"
#include "animations/views/InversionAnimationView.h"
#include "animations/views/JulyFourthAnimationView.h"
#include "animations/views/LasersAnimationView.h"
#include "animations/views/LineSavingsTrevalleAnimationView.h"
#include "animations/views/Lucky7TailAnimationView.h"
#include "animations/views/MagnetAnimationView.h"
#include "animations/views/MeteorAnimationView.h"
#include "animations/views/MinoRainAnimationView.h"
#include "animations/views/MinoTreeAnimationView.h"
#include "animations/views/MinoVortexAnimationView.h"
#include "animations/views/MotavoAnimationView.h"
#include "animations/views/NarrowMatrixAnimationView.h"
#include "animations/views/NukeAnimationView.h"
#include "animations/views/PellinAnimationView.h"
#include "animations/views/PopcornAnimationView.h"
#include "animations/views/PowerShowerAnimationView.h"
#include "animations/views/PowerUpClearAnimationView.h"
#include "animations/views/PowerUpHUDView.h"
#include "animations/views/QuakeAnimationView.h"
#include "animations/views/RewindAnimationView.h"
#include "animations/views/SponseredFinisherAnimationView.h"
#include "animations/views/TimeAddAnimationView.h"
#include "animations/views/TrevalleVortexAnimationView.h"
#include "animations/views/TripleITailAnimationView.h"
#include "animations/views/WildCardAnimationView.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "game/powerups/MatrixAnimatorManager.h"
#include "game/powerups/WildCardBag.h"
#include "palo/loader/CSLoader.h"
#include "palo/loader/ObjectFactory.h"
#include "palo/scene/Scene.h"
#include "palo/scene/SpriteFrameCache.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/IPaloViewLifeCycle.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/hud/BasePowerUpPaloAnimationView.h"
#include "screens/hud/PaloPowerUpReaders.h"

#include <algorithm>
#include <cstring>

namespace Zazi::RivoriApp {

namespace {

constexpr int32_t kPowerUp = VududaDezor::MatrixAnimatorDetails::kKindPowerUp;
constexpr int32_t kFinisher = VududaDezor::MatrixAnimatorDetails::kKindFinisher;
constexpr int32_t kGoldenMinoType = 36;

// Pairs a type with a view name. The name serves as a gate: the Make methods go on if one is found
// and then pick the class from the maker tables, so a new view needs an entry in both.
struct TypeView {
    int32_t mType;
    const char* mName;
};

// Power-up types 9, 14, 15 and 22 have no view of their own; 38 and 39 are effect scenes.
constexpr TypeView kPowerUpViews[] = {
    {0, "QuakeAnimationView"},        {1, "TimeAddAnimationView"},          {2, "MagnetAnimationView"},
    {3, "LasersAnimationView"},       {4, "BombAnimationView"},             {5, "MeteorAnimationView"},
    {6, "BlockadeAnimationView"},     {7, "Lucky7TailAnimationView"},       {8, "TripleITailAnimationView"},
    {10, "NarrowMatrixAnimationView"}, {11, "Crusher8x8AnimationView"},     {12, "AmplifierAnimationView"},
    {13, "MotavoAnimationView"},      {16, "GroundSwellAnimationView"},     {17, "NukeAnimationView"},
    {18, "TimeAddAnimationView"},     {19, "FrenzyAnimationView"},          {20, "BullDozerAnimationView"},
    {21, "MotavoAnimationView"},      {23, "DoniraPowerupAnimationView"},   {24, "FervoinAnimationView"},
    {25, "FlyingVuxoAnimationView"},  {26, "WildCardAnimationView"},        {27, "FrostBiteAnimationView"},
    {28, "LineSavingsTrevalleAnimationView"}, {29, "ChimeAnimationView"},   {30, "ChargingRamsAnimationView"},
    {31, "MinoVortexAnimationView"},  {32, "JulyFourthAnimationView"},      {33, "BoxClearTrevalleAnimationView"},
    {34, "Christmas15AnimationView"}, {35, "TrevalleVortexAnimationView"},  {36, "GoldenMinoAnimationView"},
    {37, "PellinAnimationView"},
};

// Finishers are numbered from 0 again, hence a table apart from the power-ups': type 0 is the
// inversion here and the quake there. Type 9 is missing because it is a scene, not a view.
constexpr TypeView kFinisherViews[] = {
    {0, "InversionAnimationView"}, {1, "MinoRainAnimationView"},     {2, "RewindAnimationView"},
    {3, "SponseredFinisherAnimationView"}, {4, "DoniraFinisherAnimationView"}, {5, "MinoTreeAnimationView"},
    {6, "PopcornAnimationView"},   {7, "BirthdayCakeAnimationView"}, {8, "PowerShowerAnimationView"},
};

// An effect drawn by a scene layer: its type, its sprite sheet and its scene file.
struct SceneFiles {
    int32_t mType;
    const char* mPlist;
    const char* mCsb;
};

constexpr SceneFiles kPowerUpScenes[] = {
    {38, "Scene_Rocket/Scene_Rocket.plist", "Scene_Game/PowerUps/Rocket/Scene_PowerUp_Rocket.csb"},
    {39, "Scene_Bolt/Scene_Bolt.plist", "Scene_Game/PowerUps/Bolt/Scene_PowerUp_Bolt.csb"},
};
constexpr SceneFiles kSuperNovaScene = {9, "Scene_SuperNova/Scene_SuperNova.plist",
                                        "Scene_Game/Finishers/SuperNova/Scene_Finisher_SuperNova.csb"};

using ViewMaker = BasePowerUpAnimationView* (*)(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);

// Gives each view class with an (engine, manager) constructor a function of the one ViewMaker
// signature, so that its address can stand in a constexpr table. The new view is unowned until
// Append takes it.
template <class View>
BasePowerUpAnimationView* MakeView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager) {
    return new View(engine, manager);
}

// The long time add has a view of its own, so that a game with both kinds plays each once.
BasePowerUpAnimationView* MakeLongTimeAddView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager) {
    // MakeView passes just two arguments, so the type id needs this function of its own.
    return new TimeAddAnimationView(engine, manager, TimeAddAnimationView::kLongTypeId);
}

struct TypeMaker {
    int32_t mType;
    ViewMaker mMake;
};

// The view of every name of the table above.
constexpr TypeMaker kPowerUpMakers[] = {
    {PellinAnimationView::kTypeId, &MakeView<PellinAnimationView>},
    {BombAnimationView::kTypeId, &MakeView<BombAnimationView>},
    {BlockadeAnimationView::kTypeId, &MakeView<BlockadeAnimationView>},
    {Crusher8x8AnimationView::kTypeId, &MakeView<Crusher8x8AnimationView>},
    {AmplifierAnimationView::kTypeId, &MakeView<AmplifierAnimationView>},
    {ChimeAnimationView::kTypeId, &MakeView<ChimeAnimationView>},
    {FervoinAnimationView::kTypeId, &MakeView<FervoinAnimationView>},
    {BoxClearTrevalleAnimationView::kTypeId, &MakeView<BoxClearTrevalleAnimationView>},
    {BullDozerAnimationView::kTypeId, &MakeView<BullDozerAnimationView>},
    {ChargingRamsAnimationView::kTypeId, &MakeView<ChargingRamsAnimationView>},
    {Christmas15AnimationView::kTypeId, &MakeView<Christmas15AnimationView>},
    {MotavoAnimationView::kTypeId, &MakeView<MotavoAnimationView>},
    {MotavoAnimationView::kSecondTypeId, &MakeView<MotavoAnimationView>},
    {MinoVortexAnimationView::kTypeId, &MakeView<MinoVortexAnimationView>},
    {TrevalleVortexAnimationView::kTypeId, &MakeView<TrevalleVortexAnimationView>},
    // The small power-up views: time add, insta-frenzy, Flying Vuxo, frost bite, line savings.
    {TimeAddAnimationView::kTypeId, &MakeView<TimeAddAnimationView>},
    {TimeAddAnimationView::kLongTypeId, &MakeLongTimeAddView},
    {FrenzyAnimationView::kTypeId, &MakeView<FrenzyAnimationView>},
    {FlyingVuxoAnimationView::kTypeId, &MakeView<FlyingVuxoAnimationView>},
    {FrostBiteAnimationView::kTypeId, &MakeView<FrostBiteAnimationView>},
    {LineSavingsTrevalleAnimationView::kTypeId, &MakeView<LineSavingsTrevalleAnimationView>},
    // The falling, collecting and coin views.
    {MeteorAnimationView::kTypeId, &MakeView<MeteorAnimationView>},
    {Lucky7TailAnimationView::kTypeId, &MakeView<Lucky7TailAnimationView>},
    {TripleITailAnimationView::kPowerUpType, &MakeView<TripleITailAnimationView>},
    {WildCardAnimationView::kTypeId, &MakeView<WildCardAnimationView>},
    {JulyFourthAnimationView::kTypeId, &MakeView<JulyFourthAnimationView>},
    {GoldenMinoAnimationView::kTypeId, &MakeView<GoldenMinoAnimationView>},
    // The destruction views and their children.
    {NukeAnimationView::kTypeId, &MakeView<NukeAnimationView>},
    {DoniraPowerupAnimationView::kTypeId, &MakeView<DoniraPowerupAnimationView>},
    {QuakeAnimationView::kTypeId, &MakeView<QuakeAnimationView>},
    {LasersAnimationView::kTypeId, &MakeView<LasersAnimationView>},
    {MagnetAnimationView::kTypeId, &MakeView<MagnetAnimationView>},
    {GroundSwellAnimationView::kTypeId, &MakeView<GroundSwellAnimationView>},
    {NarrowMatrixAnimationView::kTypeId, &MakeView<NarrowMatrixAnimationView>},
};

// The view of every name of the finisher table.
constexpr TypeMaker kFinisherMakers[] = {
    {InversionAnimationView::kTypeId, &MakeView<InversionAnimationView>},
    {MinoTreeAnimationView::kTypeId, &MakeView<MinoTreeAnimationView>},
    {PopcornAnimationView::kTypeId, &MakeView<PopcornAnimationView>},
    {BirthdayCakeAnimationView::kTypeId, &MakeView<BirthdayCakeAnimationView>},
    {SponseredFinisherAnimationView::kTypeId, &MakeView<SponseredFinisherAnimationView>},
    {DoniraFinisherAnimationView::kTypeId, &MakeView<DoniraFinisherAnimationView>},
    {RewindAnimationView::kTypeId, &MakeView<RewindAnimationView>},
    {MinoRainAnimationView::kTypeId, &MakeView<MinoRainAnimationView>},
    {PowerShowerAnimationView::kTypeId, &MakeView<PowerShowerAnimationView>},
};

// The readers of every class an effect scene file names, known to the object factory once.
void RegisterEffectSceneReaders() {
    RegisterPowerUpLayerReaders();
    RegisterSuperNovaSceneReaders();
    // A function-local static is built on the first call and kept until the program ends, so later
    // loads do not register the reader again.
    static const palo2d::ObjectFactory::TypeEntry bolt("PaloScenePowerUpBoltReader", &PaloScenePowerUpBoltReader::createInstance);
}

// The array is taken by reference so that its length is deduced. A type without an entry, such as
// power-up 9, gives null.
template <size_t N>
const char* FindName(const TypeView (&table)[N], int32_t type) {
    for (const TypeView& entry : table) {
        if (entry.mType == type) return entry.mName;
    }
    return nullptr;
}

} // namespace

CoPowerUpAnimationView::CoPowerUpAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
    : mEngine(engine), mMatrixViewManager(manager) {}

CoPowerUpAnimationView::~CoPowerUpAnimationView() {
    Subscribe(false);
    // A host torn down without its release still lets go of its layers.
    for (BasePowerUpPaloAnimationView* layer : mPaloLayers) layer->release();
}

void CoPowerUpAnimationView::Subscribe(bool on) {
    if (on == mSubscribed) return;
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        if (on) {
            engine->AddHandler(this, RivoriCore::kMsgFinisherDeployBegins, false, 0);
            engine->AddHandler(this, RivoriCore::kMsgGameStartEnds, false, 0);
        } else {
            engine->RemoveHandler(this, RivoriCore::kMsgFinisherDeployBegins, Messaging::Server::kAnyPriority);
            engine->RemoveHandler(this, RivoriCore::kMsgGameStartEnds, Messaging::Server::kAnyPriority);
        }
    }
    if (Messaging::Server* game = GameFoundation::GameMessaging::GetServer()) {
        if (on) {
            game->AddHandler(this, kGameMsgShowEffectLayer, false, 0);
        } else {
            game->RemoveHandler(this, kGameMsgShowEffectLayer, Messaging::Server::kAnyPriority);
        }
    }
    mSubscribed = on;
}

bool CoPowerUpAnimationView::Init() {
    CoBaseView::Init();
    for (BasePowerUpPaloAnimationView* layer : mPaloLayers) layer->Init();
    // From here on a new layer has missed the loop above, and whoever adds it must call Init and
    // Subscribe on it.
    mLayersStarted = true;
    return true;
}

bool CoPowerUpAnimationView::Activate() {
    CoBaseView::Activate();
    Subscribe(true);
    for (BasePowerUpPaloAnimationView* layer : mPaloLayers) layer->Subscribe();
    return true;
}

bool CoPowerUpAnimationView::Deactivate() {
    CoBaseView::Deactivate();
    Subscribe(false);
    for (BasePowerUpPaloAnimationView* layer : mPaloLayers) layer->Unsubscribe();
    return true;
}

bool CoPowerUpAnimationView::Release() {
    CoBaseView::Release();
    for (BasePowerUpPaloAnimationView* layer : mPaloLayers) {
        // Remove comes first because release may give up the last reference, after which the layer
        // must not be touched.
        layer->Remove();
        layer->release();
    }
    mPaloLayers.clear();
    mLayersStarted = false;
    return true;
}

void CoPowerUpAnimationView::ShowEffectLayer(void* node) {
    // The payload arrives untyped, so the sender has to pass a pointer that was a palo2d::Node*
    // when it became void*.
    auto* layer = static_cast<palo2d::Node*>(node);
    palo2d::Scene* scene = BasePowerUpPaloAnimationView::OverBoardScene();
    if (!layer || !scene) return;
    // A layer that the in-game scene has taken in already stays where it is.
    if (!layer->getParent()) {
        scene->addChild(layer);
        // Centred on the matrix: the layer's middle is where its effect is drawn.
        const palo2d::Size size = layer->getContentSize();
        // A scene without a height of its own falls back to the layout's portrait height.
        const float height = scene->getContentSize().height > 0.0f ? scene->getContentSize().height
                                                                    : static_cast<float>(Layout::GetPortraitHeight());
        // The layout's y is subtracted from the height because it runs the opposite way to the
        // scene's. Half the layer's size then leads from the centre to its corner. With height
        // 960, a matrix centre of (320, 500) and a 200 by 100 layer, the position is (220, 410),
        // which puts the layer's middle at (320, 460).
        layer->setPosition(palo2d::Vec2(static_cast<float>(Layout::GetCenterX()) - size.width * 0.5f,
                                        height - static_cast<float>(Layout::GetMatrixCenterY()) - size.height * 0.5f));
    }
    layer->setVisible(true);
}

bool CoPowerUpAnimationView::HandleMessage(unsigned int id, void* data) {
    if (id == kGameMsgShowEffectLayer) {
        ShowEffectLayer(data);
        return false;
    }
    if (id == RivoriCore::kMsgGameStartEnds) {
        // The engine has drawn the wild card's power-ups from the game's seed.
        MakeWildCardViews();
        return false;
    }
    if (id != RivoriCore::kMsgFinisherDeployBegins) return false;
    // Without an engine this counts as no finisher equipped.
    const int32_t equipped = mEngine ? mEngine->GetEndSequence().GetSelectedFinisherId() : kNoFinisher;
    // An equipped finisher was already handled by BuildView, and making it here would double it.
    // The payload is read as the type of the finisher being deployed, so without one there is
    // nothing to make.
    if (equipped != kNoFinisher || !data) return true;
    MakeFinisherView(*static_cast<const int32_t*>(data), true);
    return true;
}

// Children are later cast back to BasePowerUpAnimationView unchecked, so they must be added
// through here, where the parameter type ensures it. The same pointer is returned to let callers
// make and append in one expression.
BasePowerUpAnimationView* CoPowerUpAnimationView::Append(BasePowerUpAnimationView* view) {
    AddChild(view);
    return view;
}

void CoPowerUpAnimationView::BuildView() {
    OnBuildView();
    VududaDezor::FervoGameSession* session = mEngine ? mEngine->GetSession() : nullptr;
    const int32_t mode = session ? session->GetGameMode() : 0;
    // The views of the game's own events, made for every game in this order.
    Append(new LineClearAnimationView(mEngine, mMatrixViewManager));
    Append(new MultiplierAnimationView(mEngine, mMatrixViewManager));
    Append(new TimeUpAnimationView(mEngine, mMatrixViewManager));
    Append(new TopOutAnimationView(mEngine, mMatrixViewManager));
    if (mode != kGameModeNoScoring) Append(new ScoringAnimationView(mEngine, mMatrixViewManager));
    Append(new LastHurrahAnimationView(mEngine, mMatrixViewManager));
    // Without a session the fixed views are all there is. Past this point mEngine is known to be
    // set, because the session came from it.
    if (!session) return;
    bool first = true;
    PowerUpHUDView* hud = nullptr;
    for (int32_t slot = 0; slot < VududaDezor::FervoGameSession::kPowerUpSlotCount; ++slot) {
        const VududaDezor::FervoHelper* helper = session->GetPowerUpInSlot(slot);
        if (!helper || !helper->IsPowerUp()) continue;
        // The clear view and the row are made once, at the first slot that holds a power-up, and
        // come before that power-up's own view. A game with empty slots gets neither.
        if (first) {
            Append(new PowerUpClearAnimationView(mEngine, mMatrixViewManager));
            // The row of power-ups between the top bar and the matrix, where the screen has room.
            if (Layout::GetTopHudSize() != 0) {
                hud = new PowerUpHUDView(mEngine, mMatrixViewManager);
                Append(hud);
            }
            first = false;
        }
        MakePowerUpView(helper->GetTypeId());
        // The id goes to the row even if no view was made. With slots 38, 9 and 4, the first loads
        // a layer, the second makes nothing and the third appends a view, yet the row gets all
        // three.
        if (hud && Layout::GetTopHudSize() != 0) hud->AddPowerUpId(helper->GetTypeId());
    }
    if (session->GetGoldGame() != 0) MakePowerUpView(kGoldenMinoType);
    // With nothing equipped the id is -1, which no table holds, so the call makes nothing. The
    // finisher is not late here: the host's own Init and Activate are still to come.
    if (mode != kGameModeNoFinisher) MakeFinisherView(mEngine->GetEndSequence().GetSelectedFinisherId(), false);
}

// Scenes are tried first, then the name table, then the makers. Null therefore has two meanings:
// the type is drawn by a layer, as 38 and 39 are, or nothing was made for it. A caller that must
// tell them apart has to look at mPaloLayers, as MakeWildCardViews does.
BasePowerUpAnimationView* CoPowerUpAnimationView::MakePowerUpView(int32_t type) {
    for (const SceneFiles& scene : kPowerUpScenes) {
        if (scene.mType != type) continue;
        AddLayer(scene.mPlist, scene.mCsb);
        return nullptr;
    }
    const char* name = FindName(kPowerUpViews, type);
    if (!name) return nullptr;
    for (const TypeMaker& maker : kPowerUpMakers) {
        if (maker.mType == type) return Append(maker.mMake(mEngine, mMatrixViewManager));
    }
    return nullptr;
}

// Type 9 is the scene finisher, although power-up type 9 has no view at all; the two number ranges
// must not be mixed. As with power-ups, a finisher drawn by a layer returns null.
BasePowerUpAnimationView* CoPowerUpAnimationView::MakeFinisherView(int32_t type, bool late) {
    if (type == kSuperNovaScene.mType) {
        AddLayer(kSuperNovaScene.mPlist, kSuperNovaScene.mCsb);
        if (late && !mPaloLayers.empty() && mLayersStarted) {
            mPaloLayers.back()->Init();
            mPaloLayers.back()->Subscribe();
        }
        return nullptr;
    }
    const char* name = FindName(kFinisherViews, type);
    if (!name) return nullptr;
    BasePowerUpAnimationView* view = nullptr;
    for (const TypeMaker& maker : kFinisherMakers) {
        // The loop goes on after a match, so each type may stand in the maker table just once; a
        // second entry would append a second view.
        if (maker.mType == type) view = Append(maker.mMake(mEngine, mMatrixViewManager));
    }
    if (!view) return nullptr;
    if (late) StartLate(view);
    return view;
}

void CoPowerUpAnimationView::MakeWildCardViews() {
    // If the wild card's own view was not made, the card is not in play and its bag is of no
    // interest.
    if (!mEngine || !FindView(kPowerUp, VududaDezor::MatrixAnimatorManager::kWildCardTypeId))
        return;
    const VududaDezor::WildCardBag* bag = mEngine->GetAnimatorManager() ? mEngine->GetAnimatorManager()->GetWildCardBag() : nullptr;
    if (!bag) return;
    for (int32_t i = 0; i < VududaDezor::WildCardBag::kSize; ++i) {
        const int32_t id = bag->GetEntry(i);
        // Negative entries name no power-up. The two lookups keep a type from being made twice,
        // whether it is already equipped or came up earlier in the bag: for 4, 38, 4 the first
        // makes a view, the second a layer, and the third is found and skipped. Both are needed
        // because a type lives either among the children or among the layers.
        if (id < 0 || FindView(kPowerUp, id) ||
            FindLayer(kPowerUp, id))
            continue;
        // MakePowerUpView returns null for a layer and for a failed load alike, so growth of the
        // list is the proof that a layer was added. With one layer before and a failed load, 1 > 1
        // is false and the older layer is not initialised again.
        const size_t layers = mPaloLayers.size();
        BasePowerUpAnimationView* view = MakePowerUpView(id);
        // If the host has not run its Init yet, that call will reach the new layer with the
        // others.
        if (mPaloLayers.size() > layers && mLayersStarted) {
            mPaloLayers.back()->Init();
            mPaloLayers.back()->Subscribe();
        }
        if (view) StartLate(view);
    }
}

void CoPowerUpAnimationView::StartLate(BasePowerUpAnimationView* view) {
    view->Init();
    // The board's merged meshes were built with the scene: the late view's quads join them
    // before they take their images, as the board's own views do.
    if (MeshManager::HasInstance()) MeshManager::GetInstance()->Prepare();
    // Activation subscribes the view to the request message; without it the effect would start and
    // find no view listening.
    view->Activate();
}

// A failed load adds nothing and is not reported. On success the reference taken by
// LoadPowerUpLayer passes to mPaloLayers and is given back in Release or the destructor. The
// engine is set before the layer is listed, so it is there when Init runs.
void CoPowerUpAnimationView::AddLayer(const char* plist, const char* csb) {
    if (BasePowerUpPaloAnimationView* layer = LoadPowerUpLayer(plist, csb)) {
        layer->SetEngine(mEngine);
        mPaloLayers.push_back(layer);
    }
}

BasePowerUpPaloAnimationView* CoPowerUpAnimationView::LoadPowerUpLayer(const char* plist, const char* csb) {
    if (!plist || !csb) return nullptr;
    // The readers must be known before the scene file is read, since the file refers to its
    // classes by name.
    RegisterEffectSceneReaders();
    palo2d::SpriteFrameCache* frames = palo2d::SpriteFrameCache::getInstance();
    if (frames) frames->addSpriteFramesWithMultipartFile(plist);
    // Collects the nodes with a life cycle while the tree is being built, so it has to exist
    // before the load. It belongs to this function until SetHelperView hands it to the layer, and
    // the failure path deletes it.
    auto* helperView = new BaseHelperPaloView();
    palo2d::Node* root = palo2d::CSLoader::createNodeWithCallback(csb, [helperView](palo2d::Ref* object) {
        // The callback sees objects of many classes; those without the life-cycle interface cast
        // to null and are passed over.
        auto* node = dynamic_cast<IPaloViewLifeCycle*>(object);
        // The root comes twice: once built, once more at the end.
        if (node && std::find(helperView->mNodes.begin(), helperView->mNodes.end(), node) == helperView->mNodes.end())
            helperView->mNodes.push_back(node);
    });
    // Casting a null root also gives null, so a file that could not be loaded and one whose root
    // is of another class take the same way out, which undoes the helper and the sprite sheet.
    auto* layer = dynamic_cast<BasePowerUpPaloAnimationView*>(root);
    if (!layer) {
        delete helperView;
        if (frames) frames->removeSpriteFramesFromMultipartFile(plist);
        return nullptr;
    }
    layer->SetHelperView(helperView);
    // The scene file comes first here, the reverse of this function's own parameters; both are
    // plain strings, so a swap would compile.
    layer->SetSceneFiles(csb, plist);
    // The layer has no parent yet, so this reference is what keeps it alive for the caller, who
    // must match it with a release.
    layer->retain();
    return layer;
}

// The kind is compared as well, since a power-up and a finisher can share a type number.
BasePowerUpPaloAnimationView* CoPowerUpAnimationView::FindLayer(int32_t kind, int32_t typeId) const {
    for (BasePowerUpPaloAnimationView* layer : mPaloLayers) {
        if (layer->GetHelperKind() == kind && layer->GetTypeId() == typeId) return layer;
    }
    return nullptr;
}

// The views of the game's own events are children too and are asked for their kind and type like
// the rest; the first match in child order wins.
BasePowerUpAnimationView* CoPowerUpAnimationView::FindView(int32_t kind, int32_t typeId) const {
    for (CoBaseView* child : GetChildren()) {
        auto* view = static_cast<BasePowerUpAnimationView*>(child);
        if (view->GetCategory() == kind && view->GetTypeId() == typeId) return view;
    }
    return nullptr;
}

bool CoPowerUpAnimationView::TakesRequest(VududaDezor::MatrixAnimatorBase* animator) const {
    if (!animator) return false;
    if (FindLayer(animator->GetKind(), animator->GetTypeId())) return true;
    for (CoBaseView* child : GetChildren()) {
        // Accepts is virtual, so a view may take more than its exact kind and type. Asking it,
        // rather than calling FindView, gives the same answer as the view's own handling of the
        // request.
        if (static_cast<BasePowerUpAnimationView*>(child)->Accepts(animator)) return true;
    }
    return false;
}

} // namespace Zazi::RivoriApp
