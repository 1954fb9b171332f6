/*
 * Wraps a CDibImage's bottom-up pixel buffer in a QImage without copying and paints it with a
 * QPainter, turning rows upright at draw time rather than in memory. DibImageView is the common
 * starting point: both Draw overloads and DrawBlended pass its view to DrawFlipped.
 * DibImageToQImage and DibImageFromQImage copy rows in opposite directions and set the fourth byte
 * on the way. Drawing leaves the painter's state as it found it, through save and restore.
 */
#include "imaging/qt/DibImageQt.h"

#include <QtGui/QPainter>

#include <cstring>

namespace camlyn {
namespace {

// Draws memory rows [sourceRect] of the upside-down view into target, turning them upright.
void DrawFlipped(QPainter& painter, const QImage& view, const QRectF& target, const QRectF& sourceRect)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The origin moves to the target's bottom edge and y is then scaled by -1, so memory row 0
    // (the picture's bottom row) lands at the bottom of the target.
    painter.translate(target.left(), target.top() + target.height());
    painter.scale(1.0, -1.0);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), view, sourceRect);
    painter.restore();
}

} // namespace

QImage DibImageView(const CDibImage& picture)
{
    if (!picture.IsValid())
        return {};
    QImage::Format format;
    switch (picture.BitsPerPixel()) {
    case 32: format = QImage::Format_RGB32; break;
    case 24: format = QImage::Format_BGR888; break;
    case 8: format = QImage::Format_Grayscale8; break;
    default: return {};
    }
    // The QImage borrows GetBits with the picture's own row stride, so padded rows are read
    // correctly and no pixels are copied.
    return QImage(picture.GetBits(), picture.Width(), picture.Height(), picture.RowBytes(), format);
}

QImage DibImageToQImage(const CDibImage& picture)
{
    QImage view = DibImageView(picture);
    if (view.isNull())
        return {};
    // mirrored(false, true) flips vertically into a new buffer, so the result no longer depends on
    // the picture's memory.
    QImage upright = view.mirrored(false, true);
    if (upright.format() == QImage::Format_RGB32) {
        // RGB32 promises 0xFF in the unused byte; the picture keeps 0 there.
        for (int y = 0; y < upright.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(upright.scanLine(y));
            for (int x = 0; x < upright.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    }
    return upright;
}

std::unique_ptr<CDibImage> DibImageFromQImage(const QImage& image)
{
    if (image.isNull() || !IsAcceptablePictureSize(32, image.width(), image.height()))
        return nullptr;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    auto picture = std::make_unique<CDibImage>(32, rgb.width(), rgb.height());
    if (!picture->IsValid())
        return nullptr;
    const int h = rgb.height();
    for (int y = 0; y < h; ++y) {
        // Image row 0 is the top, while picture memory row 0 is the bottom: for h = 3, image row 0
        // goes to Row(2).
        uint8_t* out = picture->Row(h - 1 - y);
        std::memcpy(out, rgb.constScanLine(y), size_t(rgb.width()) * 4);
        // The 0xFF that Format_RGB32 puts in the fourth byte is cleared to the 0 that pictures
        // keep there.
        for (int x = 0; x < rgb.width(); ++x)
            out[4 * x + 3] = 0;
    }
    return picture;
}

bool Draw(const CDibImage& picture, QPainter& painter, const QRect& destRect, const QRect* clipRect)
{
    if (destRect.isEmpty() || !picture.IsValid())
        return false;
    const QImage view = DibImageView(picture);
    if (view.isNull())
        return false;
    const int width = picture.Width(), height = picture.Height();
    // With no clip, or with a clip that reaches outside destRect, the whole picture is stretched
    // over destRect.
    if (!clipRect || !destRect.contains(*clipRect)) {
        DrawFlipped(painter, view, QRectF(destRect), QRectF(0, 0, width, height));
        return true;
    }
    // Only the clip part: its source rectangle in bottom-up rows, measured from destRect.
    const double fx = double(width) / destRect.width();
    const double fy = double(height) / destRect.height();
    const int clipLeft = clipRect->left() - destRect.left();
    const int clipBottom = clipRect->top() + clipRect->height() - destRect.top();
    // Example: a 200 x 100 picture in destRect (10,20,400,200) with clip (110,70,40,20) gives fx =
    // fy = 0.5, clipLeft 100 and clipBottom 70. That makes srcLeft 50, srcRow int(100 - 35.5) =
    // 64, srcWidth 20 and srcHeight 10.
    const int srcLeft = int(fx * clipLeft);
    const int srcRow = int(height - (fy * clipBottom + 0.5));
    const int srcWidth = int(fx * clipRect->width() + 0.5);
    const int srcHeight = int(fy * clipRect->height() + 0.5);
    // The source rectangle is still in memory rows, so DrawFlipped turns it upright exactly as in
    // the full-picture case.
    const QRectF target(clipRect->left(), clipRect->top(), clipRect->width() + 1, clipRect->height() + 1);
    DrawFlipped(painter, view, target, QRectF(srcLeft, srcRow, srcWidth, srcHeight));
    return true;
}

bool DrawBlended(const CDibImage& picture, QPainter& painter, const QRect& destRect, int alpha)
{
    if (destRect.isEmpty() || !picture.IsValid())
        return false;
    const QImage view = DibImageView(picture);
    if (view.isNull())
        return false;
    painter.save();
    // alpha is clamped to 0-255 and mapped to 0.0-1.0, so 128 gives about 0.502. The restore below
    // undoes the opacity after drawing.
    painter.setOpacity(qBound(0, alpha, 255) / 255.0);
    DrawFlipped(painter, view, QRectF(destRect), QRectF(0, 0, picture.Width(), picture.Height()));
    painter.restore();
    return true;
}

bool Draw(const CDibImage& picture, QPainter& painter, const QRect& destRect, const QRect* clipRect,
          DrawMode mode, int alpha)
{
    // Every mode except Blended goes to the clipped Draw, which ignores alpha. Blended draws the
    // whole picture and ignores clipRect.
    return mode == DrawMode::Blended ? DrawBlended(picture, painter, destRect, alpha)
                                     : Draw(picture, painter, destRect, clipRect);
}

} // namespace camlyn
