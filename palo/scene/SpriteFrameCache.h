#pragma once
// The process-wide registry of named sprite frames. Frames come from sprite sheets: property
// lists (layouts 0 to 3) that name a texture and list the pictures packed into it, read from the
// file system or from the host's packs, whole or split into numbered parts (name0.plist,
// name1.plist, ...). The first frame loaded under a name wins; loading a sheet a second time adds
// nothing until it is removed.
//
// Sheets are data: a texture name a sheet gives must be a confined name (no absolute path, no
// ".." segment), looked up beside the sheet; a polygon frame whose lists do not fit together
// (texture coordinates missing, an index past the vertices, no texture size) keeps its plain
// rectangle.
#include "palo/runtime/Ref.h"
#include "palo/runtime/Value.h"
#include "runtime/kelvstl/containers.h"

namespace palo2d {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The texture is the one the sheet names, else the sheet's name with ".png".
    void addSpriteFramesWithFile(const kelvstl::string& plist);
    void addSpriteFramesWithFile(const kelvstl::string& plist, const kelvstl::string& textureFileName);
    // Sheet and texture both from the host's packs; nothing is marked loaded without the texture.
    void addSpriteFramesWithFileFromArchive(const kelvstl::string& plist);
    // The sheet itself when the file system has it, else its numbered parts from 0 on, from the
    // packs or the file system, up to the first missing number.
    void addSpriteFramesWithMultipartFile(const kelvstl::string& plist);
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, const kelvstl::string& textureFileName);
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    // Starts decoding the sheet's texture on the texture cache's worker, in the sheet's pixel
    // format, so that loading the sheet later finds it decoded (or waits for the rest of it).
    void prefetchSheetTexture(const kelvstl::string& plist);

    void removeSpriteFramesFromFile(const kelvstl::string& plist);
    void removeSpriteFramesFromMultipartFile(const kelvstl::string& plist);
    void removeSpriteFramesFromDictionary(const ValueMap& dictionary);
    // Frames that only the cache holds; then every sheet may load again.
    void removeUnusedSpriteFrames();
    // The sheet, its frames and its texture, when nothing but the cache holds any of them (no
    // sprite shows a frame of it, nothing keeps its texture): it loads again when next asked for.
    // False, and nothing removed, when the sheet is not loaded or something still holds a part.
    bool removeSpriteFramesFromFileIfUnused(const kelvstl::string& plist);

    // Gives back the GL storage of the loaded sheet's texture (of each of its numbered parts)
    // when it loads at its draws: the sheet's last shown user has gone. Its frames stay; the
    // next draw of one loads the texture again. False when nothing was released.
    bool releaseSheetPixels(const kelvstl::string& plist);

    // By name, else by alias; null when neither is known.
    SpriteFrame* getSpriteFrameByName(const kelvstl::string& name) const;
    // Stores a frame under a name (retained), replacing one stored before.
    void addSpriteFrame(SpriteFrame* frame, const kelvstl::string& name);
    bool isSpriteFramesWithFileLoaded(const kelvstl::string& plist) const;

protected:
    ~SpriteFrameCache() override;

private:
    SpriteFrameCache();

    // The texture beside the sheet: the sheet's "metadata"/"textureFileName" when it has one
    // (empty when that name is not confined), else the sheet's name up to its last '.' with
    // ".png" (empty when it has no '.').
    kelvstl::string textureFileNameFor(const ValueMap& dictionary, const kelvstl::string& plist) const;
    // The sheet's texture through the texture cache, in the pixel format the sheet names.
    Texture2D* loadSheetTexture(const ValueMap& dictionary, const kelvstl::string& textureFileName);
    void addParts(const kelvstl::string& plist, bool fromArchive);

    kelvstl::map<kelvstl::string, SpriteFrame*> mSpriteFrames;
    ValueMap mSpriteFramesAliases;
    kelvstl::set<kelvstl::string>* mLoadedFileNames = nullptr;
    // The texture each loaded sheet (each part) took, by the texture cache's key.
    kelvstl::map<kelvstl::string, kelvstl::string> mSheetTextures;
};

} // namespace palo2d
