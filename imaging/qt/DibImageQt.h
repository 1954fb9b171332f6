#pragma once
// The bridge between CDibImage and Qt's painting: drawing a picture with a QPainter
// (whole, clipped, or with constant opacity), a QImage view of a picture's pixels that
// copies nothing, and a CDibImage made from a QImage. User-interface thread only where a
// painter on a widget is involved; the conversions themselves may run on any thread.

#include "imaging/DibImage.h"

#include <QtCore/QRect>
#include <QtGui/QImage>

#include <memory>

class QPainter;

namespace camlyn {

// The picture's buffer as a QImage, rows in memory order, i.e. upside down: Format_RGB32
// (32 bits), Format_BGR888 (24) or Format_Grayscale8 (8). It shares the buffer, so it is
// valid only while the picture lives and unchanged. A null QImage for an invalid picture.
QImage DibImageView(const CDibImage& picture);
// An upright copy as a QImage of its own (Format_RGB32 for 32-bit pictures).
QImage DibImageToQImage(const CDibImage& picture);

// A 32-bit picture with the image's pixels (alpha dropped, fourth bytes 0). Null for a
// null image or one over the size caps.
std::unique_ptr<CDibImage> DibImageFromQImage(const QImage& image);

// Draws the picture into destRect without smoothing. With a clip rectangle inside
// destRect only the part of the picture under it is drawn (the clip enlarged by one pixel
// to the right and bottom, so neighbouring clips meet). False for an empty destRect or an
// invalid picture.
bool Draw(const CDibImage& picture, QPainter& painter, const QRect& destRect, const QRect* clipRect);
// Draws the whole picture into destRect at constant opacity alpha (0-255).
bool DrawBlended(const CDibImage& picture, QPainter& painter, const QRect& destRect, int alpha);

enum class DrawMode { Plain, Blended };
bool Draw(const CDibImage& picture, QPainter& painter, const QRect& destRect, const QRect* clipRect,
          DrawMode mode, int alpha);

} // namespace camlyn
