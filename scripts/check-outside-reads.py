#!/usr/bin/env python3
"""Fails when the product's code reads an outside number at less than its full width.

Every file, save, download and server answer the product reads is outside data, and its numbers
pass the one rule's typed reads (data/json/OutsideAmount.h and the data store's Read/Get forms):
a gain, a balance or record field, a factor, a moment, a count, each read at full width and kept
within its kind's range. The reads that keep an integer's low 32 bits say so in their names
(...Truncating) and are refused here wherever the product calls them, as is a cast that narrows
a JSON integer node's value by hand. Tests, fuzz targets, benchmarks and tools may call anything.

Usage: check-outside-reads.py [repository root]   (exit status 1 on any finding, each named by
file and line)
"""
import os
import re
import sys

# Folders that hold no product code.
NOT_PRODUCT = {"tests", "fuzz", "bench", "tools", "docs", "scripts", "assets", "cmake", "build", ".git", ".ci"}

# The truncating reads themselves, which their own files define.
DEFINERS = {
    os.path.join("data", "json", "JsonUtil.h"),
    os.path.join("data", "json", "JsonUtil.cpp"),
    os.path.join("profile", "store", "JsonSettingsStore.h"),
    os.path.join("profile", "store", "JsonSettingsStore.cpp"),
}

# The rule reads the node's full value and narrows it only after the range check.
NODE_READERS = {
    os.path.join("data", "json", "OutsideAmount.cpp"),
}

# Files whose reads are still being moved to the typed reads; each leaves this list when it is
# moved, and a listed file that no longer needs its place is a finding too, so the list only
# shrinks.
PENDING = {
    "animations/RewardItem.cpp",
    "animations/scenes/PaloLayerSuperNovaSlotMachine.cpp",
    "animations/standard/MultiplierAnimationView.cpp",
    "animations/standard/ScoringAnimationView.cpp",
    "animations/views/AmplifierAnimationView.cpp",
    "animations/views/NukeAnimationView.cpp",
    "animations/views/PowerUpClearAnimationView.cpp",
    "app/KillSwitches.cpp",
    "app/LanguageConfig.cpp",
    "audio/AudioManager.cpp",
    "board/CoBaseView.cpp",
    "devtools/LastGameReplay.cpp",
    "game/core/CustomRules.cpp",
    "game/core/FervoScore.cpp",
    "game/core/OneInputControlFallingState.cpp",
    "game/core/OneInputTimeLimits.cpp",
    "game/core/Rules.cpp",
    "game/core/ScoreCalculator.cpp",
    "game/fervo/FervoBoardLayouts.cpp",
    "game/fervo/FervoDebugManager.cpp",
    "game/fervo/FervoEndSequence.cpp",
    "game/play/HeadlessGameRunner.cpp",
    "game/powerups/FervoHelperManager.cpp",
    "game/powerups/FervoPowerUpBag.cpp",
    "game/powerups/MatrixAnimatorBase.cpp",
    "game/powerups/PowerUpAmplifier.cpp",
    "game/powerups/PowerUpChime.cpp",
    "game/powerups/PowerUpGoldenMino.cpp",
    "game/powerups/SuperNovaRewards.cpp",
    "profile/leveling/LevelingManager.cpp",
    "profile/player/NetworkUserProfile.cpp",
    "profile/player/NetworkUserProfileGoals.cpp",
    "profile/player/NetworkUserProfileReplace.cpp",
    "profile/player/NetworkUserProfileSpending.cpp",
    "profile/player/PlayerExperience.cpp",
    "profile/player/PlayerGameEnd.cpp",
    "profile/player/PlayerIdentity.cpp",
    "profile/player/PlayerUnlocks.cpp",
    "profile/player/PlayerWalletCounters.cpp",
    "profile/player/ProfilePicManager.cpp",
    "profile/player/Requirement.cpp",
    "profile/player/StatsDailyChallenge.cpp",
    "profile/player/StatsManager.cpp",
    "profile/player/TournamentStanding.cpp",
    "profile/player/UserProfile.cpp",
    "profile/player/UserProfileDeviceSettings.cpp",
    "profile/player/VersionManager.cpp",
    "screens/battles/Battle.cpp",
    "screens/battles/BattleLeaderBoardManager.cpp",
    "screens/battles/BattleLists.cpp",
    "screens/battles/BattleReading.cpp",
    "screens/battles/BattleTier.cpp",
    "screens/battles/BattleTierManager.cpp",
    "screens/battles/DailyBattleQuestManager.cpp",
    "screens/battles/PaloLayerBattlesWrapPlayerProfile.cpp",
    "screens/battles/PaloSceneWrapBattles.cpp",
    "screens/bonus/BonusFervoManager.cpp",
    "screens/bonus/BonusFervoSpins.cpp",
    "screens/bonus/BonusFervoTimers.cpp",
    "screens/bonus/PaloBonusFervoBoardView.cpp",
    "screens/framework/PaloCustomNodeAttributes.cpp",
    "screens/framework/PaloSceneHelpersPlayer.cpp",
    "screens/framework/ViralPopupManager.cpp",
    "screens/goals/DailyChallengesFlow.cpp",
    "screens/goals/GoalManager.cpp",
    "screens/goals/PaloLayerDailyChallengeView.cpp",
    "screens/hud/BasePowerUpPaloAnimationView.cpp",
    "screens/hud/GoldRushRules.cpp",
    "screens/hud/PaloLayerEndOfGameFinisher.cpp",
    "screens/menus/MenuScreenSupport.cpp",
    "screens/menus/PaloSceneLoading.cpp",
    "screens/menus/PaloSceneSplashView.cpp",
    "screens/powerups/PaloPowerUpSelectionPowerUpElement.cpp",
    "screens/results/SinglePlayerLeaderboardManager.cpp",
    "screens/results/leaderboard/SinglePlayerLeaderboardEntry.cpp",
    "screens/results/leaderboard/SinglePlayerLeaderboardJsonHelper.cpp",
    "screens/tournaments/PaloSceneTournamentStandingsView.cpp",
    "screens/tournaments/PaloSceneTournamentsView.cpp",
    "screens/tutorial/TutorialFlowRules.cpp",
    "server/AssetIndex.cpp",
    "server/ClientFileDownloader.cpp",
    "server/CommandBase.cpp",
    "server/GetMessagesCommand.cpp",
    "server/GetPlayerProfileCommand.cpp",
    "server/InboxManager.cpp",
    "server/InboxMessageVm.cpp",
    "server/RefundInterruptedGameCommand.cpp",
    "server/RivoriFinisherRequests.cpp",
    "server/StoreGameDataCommand.cpp",
    "server/UpdateBattleCommand.cpp",
    "server/UpdatePlayerInventoryCommand.cpp",
    "server/UpdateTournamentCommand.cpp",
    "services/ads/AdConfigHelper.cpp",
    "services/ads/BannerAdConfigHelper.cpp",
    "services/ads/InterstitialAdconfigHelper.cpp",
    "services/ads/NotificationManager.cpp",
    "services/ads/SuperSonicAdj.cpp",
    "services/ads/SuperSonicAwards.cpp",
    "services/ads/UpsightManager.cpp",
    "services/social/FacebookManager.cpp",
    "services/social/RivoriSPManager.cpp",
    "services/store/BonusBoardPrize.cpp",
    "services/store/FinisherManager.cpp",
    "services/store/GlobalRewardsManager.cpp",
    "services/store/InventoryRefundManager.cpp",
    "services/store/PrizeItem.cpp",
    "services/store/PrizeManager.cpp",
    "services/store/RivoriServiceMessageListener.cpp",
    "services/store/ShopItemData.cpp",
    "services/store/SuggestedComboJsonHelper.cpp",
    "services/telemetry/AnalyticsCommandFactory.cpp",
    "services/telemetry/AnalyticsCommandSweeper.cpp",
    "services/telemetry/AnalyticsCommands.cpp",
    "services/telemetry/RivoriTelemetryCoordinator.cpp",
    "services/telemetry/RivoriTelemetryPlayerEvents.cpp",
    "shell/GstGamePlayState.cpp",
    "shell/HouseAdSandbox.cpp",
    "tutorial/GamePlayScript.cpp",
    "tutorial/ScriptDecisions.cpp",
}

TRUNCATING_CALL = re.compile(r"\b(?:Get|TryGet)Int(?:Narrow)?Truncating\s*\(")
# A JSON integer's value cast by hand to a type narrower than 64 bits.
NARROWING_CAST = re.compile(
    r"static_cast<\s*(?:std::)?(?:u?int(?:8|16|32)_t|int|unsigned|short|long\s+int|char)\s*>\s*\("
    r"[^;]*(?:JsonDomInteger|GetInt64\s*\()")

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".inl")


def strip_comment(line):
    at = line.find("//")
    return line if at < 0 else line[:at]


def product_files(root):
    for top in sorted(os.listdir(root)):
        if top in NOT_PRODUCT or top.startswith(".") or top.startswith("build"):
            continue
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root), path


def check(root):
    findings = []
    pending_seen = set()
    for relative, path in product_files(root):
        if relative in DEFINERS:
            continue
        if relative in PENDING:
            pending_seen.add(relative)
            with open(path, encoding="utf-8", errors="replace") as handle:
                if not any(TRUNCATING_CALL.search(strip_comment(line)) or NARROWING_CAST.search(strip_comment(line))
                           for line in handle):
                    findings.append(f"{relative}:1: reads nothing narrow any more; take it off the pending list")
            continue
        with open(path, encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                code = strip_comment(line)
                if TRUNCATING_CALL.search(code):
                    findings.append(f"{relative}:{number}: a truncating read of outside data; read it through "
                                    "the rule's typed reads (data/json/OutsideAmount.h)")
                elif relative not in NODE_READERS and NARROWING_CAST.search(code):
                    findings.append(f"{relative}:{number}: an outside integer narrowed by a cast; read it through "
                                    "the rule's typed reads (data/json/OutsideAmount.h)")
    for relative in sorted(PENDING - pending_seen):
        findings.append(f"{relative}:1: is on the pending list but is gone; take it off the list")
    return findings


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} narrow read(s) of outside numbers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
