#pragma once
// A one-line text of single-byte characters drawn from a character-map texture: the texture
// holds tiles of equal size in code order from a start character, row by row, and each
// character of the text becomes one quad of the atlas node, side by side from (0, 0). The
// director's statistics display is made of these.
#include "palo/scene/AtlasNode.h"
#include "palo/scene/LabelProtocol.h"

namespace palo2d {

class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // Not initialised yet: initWithString follows.
    static LabelAtlas* create();

    ~LabelAtlas() override;

    // False when the atlas node cannot be made for the texture.
    bool initWithString(const kelvstl::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);

    kelvstl::string getDescription() const override;
    void updateAtlasValues() override;
    void updateColor() override;
    // The characters are the map's bytes: there is nothing to look up, so the flag is ignored.
    void setString(const kelvstl::string& text, bool raw) override;
    void setString(const kelvstl::string& text) { setString(text, true); }
    const kelvstl::string& getString() const override { return mString; }
    int getMapStartChar() const { return mMapStartChar; }

protected:
    LabelAtlas() = default;

    kelvstl::string mString;
    int mMapStartChar = 0;
};

} // namespace palo2d
