/*
 * Turns a file path into registered armature, animation and texture data. A load lists the path,
 * derives the base folder, reads the bytes and picks a reader by extension; the reader gathers
 * records and hands them to registerRecords, which passes them to the data manager. When a reader
 * returns false, the path is taken off the list again. The free functions at the end hold the
 * timing, skew and file name steps that the binary and JSON readers both call, so a change there
 * alters how both forms load.
 */
#include "palo/armature/DataReaderHelper.h"

#include "palo/armature/ArmatureDataManager.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/Data.h"
#include "palo/runtime/FileUtils.h"

#include <algorithm>

namespace palostudio {

DataReaderHelper* DataReaderHelper::getInstance() {
    static DataReaderHelper* const instance = new DataReaderHelper();
    return instance;
}

bool DataReaderHelper::addDataFromFile(const kelvstl::string& filePath) {
    if (std::find(mConfigFileList.begin(), mConfigFileList.end(), filePath) != mConfigFileList.end()) return true;
    // Listed before the read, so the failure branch below must take the path off again; otherwise
    // the next call would return true at the check above with nothing loaded.
    mConfigFileList.push_back(filePath);

    DataLoadContext context;
    context.fileName = filePath;
    const size_t slash = filePath.find_last_of('/');
    // "ui/hero/hero.csb" gives "ui/hero/"; a path without a slash leaves basePath empty.
    if (slash != kelvstl::string::npos) context.basePath = filePath.substr(0, slash + 1);

    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const kelvstl::string extension = files->getFileExtension(filePath);
    const kelvstl::string fullPath = files->fullPathForFilename(filePath);
    palo2d::Data bytes;
    {
        std::lock_guard<std::mutex> lock(mFileLock);
        bytes = files->getDataFromFile(fullPath);
    }
    const char* text = reinterpret_cast<const char*>(bytes.getBytes());
    const size_t length = bytes.isNull() ? 0 : static_cast<size_t>(bytes.getSize());

    bool loaded = true;
    if (extension == ".xml") loaded = addDataFromXml(text, length, &context);
    else if (extension == ".json" || extension == ".exportjson") loaded = addDataFromJson(text, length, &context);
    else if (extension == ".csb") loaded = addDataFromBinary(text, length, &context);
    // Any other extension is listed as loaded and adds nothing.
    if (!loaded) {
        // A file that failed stays loadable: a repaired or downloaded copy can be read later.
        removeConfigFile(filePath);
        palo2d::log("Armature data file %s refused", filePath.c_str());
    }
    return loaded;
}

void DataReaderHelper::removeConfigFile(const kelvstl::string& configFile) {
    const auto found = std::find(mConfigFileList.rbegin(), mConfigFileList.rend(), configFile);
    // base() points one past the element that a reverse iterator stands for, so stepping on by one
    // first yields the match itself. With a, b, a in the list, removing a erases the last entry.
    if (found != mConfigFileList.rend()) mConfigFileList.erase(std::next(found).base());
}

void DataReaderHelper::registerRecords(const DataLoadRecords& records, const DataLoadContext& context) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    for (ArmatureData* armature : records.armatures) manager->addArmatureData(armature->name, armature, context.fileName);
    for (AnimationData* animation : records.animations) {
        manager->addAnimationData(animation->name, animation, context.fileName);
    }
    for (TextureData* texture : records.textures) manager->addTextureData(texture->name, texture, context.fileName);
    if (!manager->isAutoLoadSpriteFile()) return;
    for (const auto& sheet : records.spriteSheets) {
        manager->addSpriteFrameFromFile(sheet.first, sheet.second, context.fileName);
    }
}

int32_t ArmatureFrameIndex(double frames) {
    if (!(frames == frames)) return 0;
    // The limits are tested before the cast because converting a double outside the integer's
    // range is undefined in C++.
    if (frames >= 2147483647.0) return 2147483647;
    if (frames <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(frames);
}

void MakeTrackSkewsContinuous(MovementBoneData* track) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr float kTwoPi = 6.2831855f;
    // With no frame or a single one the condition fails at once.
    for (size_t i = track->getFrames().size(); i-- > 1;) {
        FrameData* frame = track->getFrameData(i);
        FrameData* previous = track->getFrameData(i - 1);
        const double changeX = static_cast<double>(frame->skewX) - previous->skewX;
        // Skews of 3.0 and then -3.0 change by -6.0, so the earlier one becomes about -3.28 and
        // the step shrinks to 0.28. Going backwards lets that shift count when the frame before is
        // compared.
        if (changeX < -kPi || changeX > kPi) previous->skewX += changeX < 0 ? -kTwoPi : kTwoPi;
        const double changeY = static_cast<double>(frame->skewY) - previous->skewY;
        if (changeY < -kPi || changeY > kPi) previous->skewY += changeY < 0 ? -kTwoPi : kTwoPi;
    }
}

void AddClosingFrame(MovementBoneData* track) {
    if (track->getFrames().empty()) return;
    auto* closing = new FrameData();
    closing->copy(track->getFrameData(track->getFrames().size() - 1));
    closing->frameIndex = ArmatureFrameIndex(track->duration);
    track->addFrameData(closing);
    closing->release();
}

void ArmatureFileRefused(const DataLoadContext& context, const char* reason) {
    palo2d::log("Armature data file %s is damaged: %s", context.fileName.c_str(), reason);
}

kelvstl::string ArmatureFileStem(const kelvstl::string& name) {
    const size_t dot = name.find_last_of('.');
    if (dot == kelvstl::string::npos) return name;
    return name.substr(0, dot);
}

bool ArmatureNameLeavesFolder(const kelvstl::string& name) {
    return !name.empty() && !palo2d::FileUtils::isConfinedName(name);
}

} // namespace palostudio
