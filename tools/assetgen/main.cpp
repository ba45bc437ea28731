// The asset generator: makes every generated file of the asset folder from the sources in the
// repository and the Debian packages the project installs.
#include "tools/assetgen/FontAssets.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen ASSET_ROOT\n");
        return 2;
    }
    return Zazi::AssetGen::WriteFontAssets(argv[1]) ? 0 : 1;
}
