// assetgen: writes the game's generated assets from the small sources in the repository.
//
//   assetgen <asset root>
//
// The build runs it into the asset folder; nothing it writes is kept in git. Files whose bytes
// did not change are left as they are.
#include "BoardAssets.h"
#include "EffectSceneSheets.h"
#include "FontAssets.h"
#include "FsmFileWriter.h"
#include "MeshAssets.h"
#include "ScreenAssets.h"
#include "BattleSheet.h"
#include "BonusBoardSheet.h"
#include "LeaderboardSheet.h"
#include "TournamentSheet.h"
#include "DailyChallengeSheet.h"
#include "SoundAssets.h"
#include "StringAssets.h"
#include "WhatsNewNotes.h"
#include "HelperPreviews.h"
#include "FileOutput.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: assetgen <asset root>\n", stderr);
        return 2;
    }
    const std::string root = argv[1];
    const std::string meshes = root + "/meshes";
    std::string messages;
    // Every file of the run is listed, so that the next run removes what it no longer writes. The
    // board's part, which the board's tests draw again and compare file for file, comes first: its
    // own list says which of the folder's files are that part's.
    std::vector<std::string> written;
    AssetGen::RecordWrittenPaths(&written);
    bool ok = AssetGen::WriteMeshFiles(meshes, &messages);
    ok = AssetGen::WriteEffectMeshPictures(meshes, &messages) && ok;
    ok = AssetGen::WriteBoardAssets(root, meshes, &messages) && ok;
    ok = ok && AssetGen::PackMeshDatabases(meshes, root, &messages);
    const std::vector<std::string> boardFiles = written;
    ok = ok && AssetGen::WritePathList(root + "/" + AssetGen::kBoardFileList, root, boardFiles, &messages);
    ok = Zazi::AssetGen::WriteFontAssets(root.c_str()) && ok;
    ok = AssetGen::WriteSoundAssets(root, &messages) && ok;
    ok = AssetGen::WriteStringAssets(root, &messages) && ok;
    ok = AssetGen::WriteScreenSheets(root, &messages) && ok;
    ok = AssetGen::WriteMascotStateFile(root, &messages) && ok;
    ok = AssetGen::WriteEffectSceneSheets(root, &messages) && ok;
    ok = AssetGen::WriteBattleSheet(root, &messages) && ok;
    ok = AssetGen::WriteBonusBoardSheet(root, &messages) && ok;
    ok = AssetGen::WriteLeaderboardSheet(root, &messages) && ok;
    ok = AssetGen::WriteTournamentSheet(root, &messages) && ok;
    ok = AssetGen::WriteDailyChallengeSheet(root, &messages) && ok;
    ok = AssetGen::WriteHelperPreviews(root, &messages) && ok;
    ok = AssetGen::WriteWhatsNewNotes(root, VUDUDA_VERSION, &messages) && ok;
    AssetGen::RecordWrittenPaths(nullptr);
    // Only a whole run knows what it no longer writes: a failed part wrote less than it owns.
    if (ok) {
        AssetGen::RemoveFilesNoLongerWritten(root, written, &messages);
        ok = AssetGen::WritePathList(root + "/" + AssetGen::kRunFileList, root, written, &messages);
    }
    if (!messages.empty()) std::fputs(messages.c_str(), stderr);
    return ok ? 0 : 1;
}
