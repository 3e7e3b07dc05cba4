#pragma once

#include "picture/Raster.h"

namespace corvalen {

// Told by a decoder as it fills the raster from the top, so that a reader on
// another thread can start on the first rows before the last are decoded. A
// decoder that fills rows in another order tells the whole raster at the end.
class RowsDecoded {
public:
    virtual ~RowsDecoded() = default;

    // The raster has its final size; none of its pixels is final yet. A
    // decoder that tells rows before its end marks the raster as one that
    // may hold transparency (Raster::noteTransparency) before this, since the
    // reader decides how to draw from that mark as it starts.
    virtual void sized(const Raster& raster) = 0;
    // Its first `rows` rows hold their final pixels.
    virtual void decoded(int rows) = 0;
    // The file ended before the picture did: `wholeRows` rows came whole from
    // it, and the pixels it never reached are opaque white. Told before the
    // last decoded().
    virtual void cutShort(int wholeRows) { (void)wholeRows; }
};

// For a decoder that does not fill the raster from the top: tells `told`
// (when given) of the raster once every row of it is final.
inline void tellWhole(RowsDecoded* told, const Raster& raster)
{
    if (!told)
        return;
    told->sized(raster);
    told->decoded(raster.height());
}

} // namespace corvalen
