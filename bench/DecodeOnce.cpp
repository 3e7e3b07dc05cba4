// Decodes one picture file, as the converter reads it, and ends: with the
// process around it, what bench/png-vs-pngtopnm.sh times against Netpbm.
// Usage: corvalen_decode_once PICTURE
#include <cstdio>

#include "common/Error.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: corvalen_decode_once PICTURE\n", stderr);
        return 2;
    }
    try {
        corvalen::Raster raster;
        if (!corvalen::loadPicture(raster, argv[1], corvalen::pictureExtension(argv[1]))) {
            std::fputs("not a picture this program reads\n", stderr);
            return 1;
        }
        std::printf("%d x %d\n", raster.width(), raster.height());
    } catch (const corvalen::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
