#pragma once
// The one entry point that loads armature data files: each file once until it is removed, its
// bytes read under a lock, then handed to the reader of its form by the extension (".xml", ".json"
// and ".exportjson", or the binary JSON form ".csb"). Everything runs on the calling thread.
//
// Armature files come from outside: a reader checks every count, index and name it follows and
// refuses a damaged file whole, with a log line. Records reach the data manager only once the
// whole file has been read, so a refused file registers nothing.
#include "palo/armature/ArmatureData.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

namespace palostudio {

// The state of one file load that every read step shares.
struct DataLoadContext {
    // Applied to positions by the JSON and binary readers.
    float contentScale = 1.0f;
    // As the caller gave it; every record is registered under it.
    kelvstl::string fileName;
    // The file name up to and including its last "/"; relative names in the file hang off it.
    kelvstl::string basePath;
    // The XML root's version; from 2.0 positions and pivots are read from "palo2d_" attributes.
    float toolVersion = 0.0f;
    // Set by each armature of a JSON or binary file. Animations read before any armature (a file
    // of animations only) are read as an armature without a version would be.
    float dataVersion = 0.1f;
};

// What one file holds, in the order read.
struct DataLoadRecords {
    RetainedList<ArmatureData> armatures;
    RetainedList<AnimationData> animations;
    RetainedList<TextureData> textures;
    // Sheet description and image paths.
    kelvstl::vector<std::pair<kelvstl::string, kelvstl::string>> spriteSheets;
};

class DataReaderHelper : public palo2d::Ref {
public:
    static DataReaderHelper* getInstance();

    // Loads the file unless it is loaded already (true then). False, with a log line, when it
    // cannot be read or is damaged; it is then not counted as loaded.
    bool addDataFromFile(const kelvstl::string& filePath);
    // The file may be loaded again.
    void removeConfigFile(const kelvstl::string& configFile);

    // The readers of the three forms: each reads the whole file and registers its records with
    // the data manager, or refuses it (false, nothing registered).
    static bool addDataFromXml(const char* text, size_t length, DataLoadContext* context);
    static bool addDataFromJson(const char* text, size_t length, DataLoadContext* context);
    static bool addDataFromBinary(const void* bytes, size_t length, DataLoadContext* context);

private:
    DataReaderHelper() = default;

    static void registerRecords(const DataLoadRecords& records, const DataLoadContext& context);

    std::mutex mFileLock;
    kelvstl::vector<kelvstl::string> mConfigFileList;
};

// Steps that the readers of every form share.
// A frame count from a file as a frame index: truncated, held within 32 bits, and 0 when not a
// number.
int32_t ArmatureFrameIndex(double frames);
// From the last key frame down to the second: where a frame's skew lies more than half a turn
// from the one before, the earlier frame turns by a whole turn towards it, so that the tween
// between them takes the short way.
void MakeTrackSkewsContinuous(MovementBoneData* track);
// A last key frame at the track's end that holds the last pose; nothing for an empty track.
void AddClosingFrame(MovementBoneData* track);
// The log line of a refused file.
void ArmatureFileRefused(const DataLoadContext& context, const char* reason);

// A name from the file without its extension: everything before its last "." (all of it
// without one).
kelvstl::string ArmatureFileStem(const kelvstl::string& name);
// Names in a file are looked up beside it: one that is absolute or climbs out with ".." would
// reach anywhere on the file system, and makes the file damaged. An empty name stays put.
bool ArmatureNameLeavesFolder(const kelvstl::string& name);

} // namespace palostudio
