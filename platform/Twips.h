#pragma once

#include <QRect>
#include <QtGlobal>

/** Stored geometry and the grid's coordinates are in twips: 15 to a pixel at 96 dots per inch. */
namespace Twips {

inline constexpr int PerPixel = 15;

constexpr int toPixels(int twips)
{
    // Round to nearest so that a round trip through pixels keeps whole-pixel values.
    return twips >= 0 ? (twips + PerPixel / 2) / PerPixel : -((-twips + PerPixel / 2) / PerPixel);
}

constexpr qreal toPixelsF(qreal twips)
{
    return twips / PerPixel;
}

constexpr int fromPixels(int pixels)
{
    return pixels * PerPixel;
}

/** A design rectangle in twips, in pixels. */
constexpr QRect rect(int left, int top, int width, int height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

} // namespace Twips
