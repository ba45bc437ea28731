#pragma once
// A quad that shows an image named at run time (art that arrives with downloaded asset packs)
// rather than an atlas image. Its fragment keeps placement, size, colour and visibility but is
// never drawn: while visible, the quad draws the image itself with the video driver when the
// draw pass reaches its layer (the layer draw hook), with a placeholder until the image is
// found. Image names are plain file names inside the bundle's Static folder or an asset pack.
#include "board/BoardLayers.h"
#include "board/Quad.h"
#include "runtime/IHandler.h"
#include "runtime/kelvstl/string.h"

namespace irr::video {
class ITexture;
}

namespace Zazi::RivoriApp::UI {

class UrlQuad : public Quad, public Messaging::IHandler {
public:
    UrlQuad() = default;
    ~UrlQuad() override;

    void ApplyVisibility(bool visible) override;
    void InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip, IGraphicalObject* parent) override;
    void Init(const irr::core::stringc& texture, int32_t anchor, float x, float y) override;
    void Release() override;
    // The second argument fits the quad to the image once it is loaded.
    void SetTexture(const irr::core::stringc& name, bool fitToImage) override;
    bool HandleMessage(unsigned int id, void* data) override;

    void SetClipRect(int32_t left, int32_t right, int32_t top, int32_t bottom);
    float GetImageHalfWidth();
    float GetImageHalfHeight();
    void FitToImage();
    void SetPlaceholder(const char* name);

    irr::video::ITexture* GetImage() const { return mImage; }
    const kelvstl::string& GetBundlePath() const { return mBundlePath; }
    // A name that can only reach a file directly inside its folder.
    static bool IsPlainFileName(const char* name);

private:
    void LoadImage();
    void DrawImage(irr::video::ITexture* texture);
    void DropImage();
    void DropPlaceholder();
    void Unsubscribe();

    irr::video::ITexture* mImage = nullptr;
    bool mFitToImage = false;
    bool mClipEnabled = false;
    int32_t mClipLeft = 0;
    int32_t mClipTop = 0;
    int32_t mClipRight = 0;
    int32_t mClipBottom = 0;
    kelvstl::string mImageName;
    kelvstl::string mBundlePath;
    irr::video::ITexture* mPlaceholder = nullptr;
    kelvstl::string mPlaceholderPath;
    bool mSubscribed = false;
    // The missing picture of the current name was reported.
    bool mMissReported = false;
};

} // namespace Zazi::RivoriApp::UI
