#include "game/powerups/MatrixAnimatorFactory.h"

#include "game/powerups/EffectFamilies.h"
#include "game/powerups/MatrixAnimatorBase.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "runtime/Trace.h"

// The effect classes join the program through their families (EffectFamilies.h): each family
// answers for its type ids with the creation function of its class.

namespace Zazi::VududaDezor {

namespace {

// Creation numbers are process-wide and never reset, so an id names one animator for the whole
// run (logs, views and recordings can tell two animators of the same type apart).
int32_t sNextAnimatorId = 0;

constexpr const char* kFinisherClassNames[MatrixAnimatorFactory::kFinisherTypeCount] = {
    "FinisherInversion",   "FinisherMinoRain",      "FinisherRewind",      "FinisherSponsered",
    "FinisherDonira",      "FinisherMinoTree",      "FinisherPopcorn",     "FinisherBirthdayCake",
    "FinisherPowerShower", "FinisherSuperNova",
};

constexpr const char* kPowerUpClassNames[MatrixAnimatorFactory::kPowerUpTypeCount] = {
    "PowerUpQuake",          "PowerUpTimeAdd",       "PowerUpAllLeft",
    "PowerUpLasers",         "PowerUpBomb",          "PowerUpMeteor",
    "PowerUpBlockade",       "PowerUpLucky7",        "PowerUpTripleI",
    "PowerUpMultiplier",     "PowerUpNarrowMatrix",  "PowerUpCrusher8x8",
    "PowerUpAmplifier",      "PowerUpMotavo",        "PowerUpPiecemeal",
    "PowerUpColorShatter",   "PowerUpGroundSwell",   "PowerUpNuke",
    "PowerUpTimeAdd",        "PowerUpFrenzy",        "PowerUpMotavo",
    "PowerUpMotavo",         "PowerUpMultiplier",    "PowerUpDonira",
    "PowerUpFervoin",        "PowerUpFlyingVuxo",    "PowerUpWildCard",
    "PowerUpFrostBite",      "PowerUpLineSavingsTrevalle", "PowerUpChime",
    "PowerUpChargingRams",   "PowerUpMinoVortex",    "PowerUpJulyFourth",
    "PowerUpBoxClearTrevalle", "PowerUpChristmas15", "PowerUpTrevalleVortex",
    "PowerUpGoldenMino",     "PowerUpPellin",        "PowerUpRocket",
    "PowerUpBolt",
};

} // namespace

MatrixAnimatorFactory::CreateFunction MatrixAnimatorFactory::FindCreateFunction(int32_t kind, int32_t typeId) {
    // Only the ids of the two tables reach the families.
    if (!GetClassName(kind, typeId)) return nullptr;
    return FindEffect(kind, typeId).mCreate;
}

const char* MatrixAnimatorFactory::GetClassName(int32_t kind, int32_t typeId) {
    if (kind == MatrixAnimatorDetails::kKindPowerUp && typeId >= 0 && typeId < kPowerUpTypeCount)
        return kPowerUpClassNames[typeId];
    if (kind == MatrixAnimatorDetails::kKindFinisher && typeId >= 0 && typeId < kFinisherTypeCount)
        return kFinisherClassNames[typeId];
    return nullptr;
}

int32_t MatrixAnimatorFactory::PeekNextId() { return sNextAnimatorId; }

int32_t MatrixAnimatorFactory::TakeNextId() { return sNextAnimatorId++; }

MatrixAnimatorBase* MatrixAnimatorFactory::Create(const MatrixAnimatorDetails& details, IEffectEngine* engine) {
    CreateFunction create = FindCreateFunction(details.mKind, details.mTypeId);
    if (!create) return nullptr;
    // The number is only consumed once the object exists: a null result takes none.
    MatrixAnimatorBase* animator = create(sNextAnimatorId, engine, details);
    if (!animator) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "VududaDezor", 0, "MatrixAnimatorFactory: out of memory for %s",
                   GetClassName(details.mKind, details.mTypeId));
        return nullptr;
    }
    ++sNextAnimatorId;
    return animator;
}

void MatrixAnimatorFactory::Destroy(MatrixAnimatorBase* animator) { delete animator; }

} // namespace Zazi::VududaDezor
