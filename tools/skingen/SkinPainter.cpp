/*
 * Renders the skin's pictures from a Layout and the SVG files under the source folder.
 * background() replays the layout's DrawOps onto an opaque image. stateBitmap and shapedButton
 * start from that image and add buttons through drawButton, which chooses plates by the control's
 * "look" option and tints an SVG glyph through icon(). The state index 0 to 3 selects entries of
 * four-element colour tables, so it must stay in that range. WriteCursorFile and WriteBmp24 turn
 * the finished images into files.
 */
#include "SkinPainter.h"

#include <QtCore/QFile>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgRenderer>

namespace skingen {

namespace {

// Icon colours by state: normal, hover, pressed, disabled.
const QColor kIcon[4] = {QColor(0xC3, 0xC9, 0xD2), QColor(0xFF, 0xFF, 0xFF), QColor(0x8F, 0xC1, 0xFF),
                         QColor(0x4A, 0x51, 0x5B)};
const QColor kHoverPlate(0x2A, 0x30, 0x3A);
const QColor kPressedPlate(0x0E, 0x11, 0x15);
const QColor kAccent(0x2F, 0x7C, 0xF6);
const QColor kRecord(0xFF, 0x6B, 0x6E);
const QColor kClose(0xE5, 0x48, 0x4D);

QPainterPath rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// With a valid border, the rectangle is inset by half a pixel so the 1-pixel pen covers whole
// pixels instead of blurring across two. A default, invalid border draws no outline.
void plate(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& border = QColor())
{
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(rounded(border.isValid() ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r, radius));
}

} // namespace

// Keeps only a reference to the layout, so the Layout must outlive the painter. File paths are
// built by appending to sourceFolder, so it needs a trailing slash.
SkinPainter::SkinPainter(const Layout& layout, const QString& sourceFolder)
    : m_layout(layout), m_folder(sourceFolder)
{
}

QImage SkinPainter::icon(const QString& name, int size, QColor colour) const
{
    // Rendered at four times the size and scaled down, for even strokes at small sizes.
    const int big = size * 4;
    QImage img(big, big, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer svg(m_folder + QStringLiteral("icons/") + name + QStringLiteral(".svg"));
    // A missing or unreadable SVG yields a null image rather than an empty square.
    if (!svg.isValid())
        return {};
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, big, big));
    // SourceIn keeps the alpha the SVG left and replaces every colour with the given one, which
    // turns any SVG into a single-colour glyph.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), colour);
    p.end();
    // For size 20, the 80 x 80 picture is smoothed down to 20 x 20.
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage SkinPainter::background() const
{
    QImage img(m_layout.size, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const DrawOp& op : m_layout.background) {
        switch (op.kind) {
        case DrawOp::Panel: {
            // The gradient runs from the rect's top edge to its bottom edge, so fillTop shades
            // into fillBottom. Equal colours give a flat panel.
            QLinearGradient g(op.rect.topLeft(), op.rect.bottomLeft());
            g.setColorAt(0, op.fillTop);
            g.setColorAt(1, op.fillBottom);
            p.setPen(op.border.isValid() ? QPen(op.border, 1) : Qt::NoPen);
            p.setBrush(g);
            const QRectF r = op.border.isValid() ? QRectF(op.rect).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(op.rect);
            if (op.radius > 0)
                p.drawRoundedRect(r, op.radius, op.radius);
            else
                p.drawRect(r);
            break;
        }
        case DrawOp::Line:
            // Antialiasing is switched off so a 1-pixel line stays one crisp pixel wide, then
            // switched back on for the ops that follow.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(op.border, 1));
            p.drawLine(op.rect.topLeft(), op.rect.bottomRight());
            p.setRenderHint(QPainter::Antialiasing, true);
            break;
        case DrawOp::Text: {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(op.pixelSize);
            f.setWeight(QFont::Weight(op.weight));
            // Text equal to its upper-case form, such as a caption in capitals or digits only,
            // gets 1.2 pixels of extra letter spacing.
            if (op.text == op.text.toUpper())
                f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
            p.setFont(f);
            p.setPen(op.border);
            p.drawText(op.rect, Qt::AlignLeft | Qt::AlignVCenter, op.text);
            break;
        }
        case DrawOp::Image: {
            QSvgRenderer svg(m_folder + QStringLiteral("icons/") + op.text);
            svg.render(&p, QRectF(op.rect));
            break;
        }
        }
    }
    return img;
}

void SkinPainter::drawButton(QPainter& p, const ControlSpec& c, int state) const
{
    const QRectF r(c.rect);
    // Without a look option the button is drawn as a tool button, and without iconsize the glyph
    // is 20 pixels.
    const QString look = c.option(QStringLiteral("look"), QStringLiteral("tool"));
    const int size = c.option(QStringLiteral("iconsize"), QStringLiteral("20")).toInt();
    QColor ink = kIcon[state];
    const bool window = look == QLatin1String("window") || look == QLatin1String("close");
    const qreal radius = window ? 6 : 8;

    // Primary buttons are always plated. The accent blue lightens on hover, darkens when pressed
    // and turns grey when disabled, and the glyph is white except when disabled.
    if (look == QLatin1String("primary")) {
        const QColor fills[4] = {kAccent, kAccent.lighter(118), kAccent.darker(125), QColor(0x26, 0x2B, 0x33)};
        plate(p, r.adjusted(1, 1, -1, -1), 10, fills[state]);
        ink = state == 3 ? kIcon[3] : Qt::white;
    } else if (look == QLatin1String("nav")) {
        const QColor fills[4] = {QColor(0x22, 0x26, 0x2E), QColor(0x2E, 0x34, 0x3E), kPressedPlate, QColor(0x1E, 0x21, 0x27)};
        plate(p, r, 6, fills[state]);
    } else if (look == QLatin1String("close") && (state == 1 || state == 2)) {
        plate(p, r, radius, state == 1 ? kClose : kClose.darker(125));
        ink = Qt::white;
    } else if (state == 1) {
        plate(p, r.adjusted(1, 1, -1, -1), radius, kHoverPlate);
    } else if (state == 2) {
        plate(p, r.adjusted(1, 1, -1, -1), radius, kPressedPlate, QColor(0x2F, 0x7C, 0xF6, 150));
    }
    // A record glyph stays red, brighter on hover. When pressed or disabled it takes the usual
    // state colour.
    if (look == QLatin1String("record") && state <= 1)
        ink = state == 0 ? kRecord : kRecord.lighter(112);

    const QImage glyph = icon(c.option(QStringLiteral("icon")), size, ink);
    // Centres the glyph. A 40 x 40 rect at (100, 8) with size 20 puts it at (110, 18), and the
    // pressed state moves it down one pixel to (110, 19).
    const QPointF at(r.left() + (r.width() - size) / 2.0, r.top() + (r.height() - size) / 2.0 + (state == 2 ? 1 : 0));
    p.drawImage(at.toPoint(), glyph);
}

QImage SkinPainter::stateBitmap(int state) const
{
    QImage img = background();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Only type 2 controls are drawn. Shaped type 6 buttons are left as the background shows them.
    for (const ControlSpec& c : m_layout.controls)
        if (c.type == 2)
            drawButton(p, c, state);
    return img;
}

QImage SkinPainter::shapedButton(const ControlSpec& c, int state) const
{
    const QRect r(QPoint(0, 0), c.rect.size());
    // The picture is the background under the control, with the control's top-left as the origin.
    QImage img = background().copy(c.rect);
    const QString plateColour = c.option(QStringLiteral("plate"));
    if (plateColour.isEmpty()) {
        // A window button drawn like its type 2 neighbours.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The copy is moved to the origin because drawButton draws at c.rect, and the original
        // position would fall outside the cut-out.
        ControlSpec local = c;
        local.rect = r;
        drawButton(p, local, state);
        return img;
    }
    const QColor base(plateColour);
    // Hover lightens and press darkens the plate colour, and the disabled state uses a fixed grey.
    const QColor fills[4] = {base, base.lighter(115), base.darker(120), QColor(0x2A, 0x2F, 0x37)};
    const QRectF plateRect = QRectF(r).adjusted(1, 1, -1, -1);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        plate(p, plateRect, 10, fills[state]);
        const int size = c.option(QStringLiteral("iconsize"), QStringLiteral("20")).toInt();
        const QImage glyph = icon(c.option(QStringLiteral("icon")), size, state == 3 ? QColor(0x59, 0x60, 0x6B) : Qt::white);
        p.drawImage(QPoint((r.width() - size) / 2, (r.height() - size) / 2 + (state == 2 ? 1 : 0)), glyph);
    }
    // Everything outside the plate (its aliased outline) is transparent magenta.
    QImage outline(r.size(), QImage::Format_ARGB32);
    // The plate shape, half a pixel larger and drawn without antialiasing, is painted into an
    // empty mask. Any pixel it leaves untouched lies outside the plate.
    outline.fill(Qt::transparent);
    {
        QPainter p(&outline);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(rounded(plateRect.adjusted(-0.5, -0.5, 0.5, 0.5), 10));
    }
    // Those pixels become magenta, whatever the cut-out held there.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(outline.pixel(x, y)) == 0)
                img.setPixel(x, y, kMagenta);
    return img;
}

QImage SkinPainter::windowMask() const
{
    QImage mask(m_layout.size, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter p(&mask);
    // No antialiasing is set, so the mask holds only pure black and white pixels. A radius of 0
    // gives a plain rectangle and an all-white mask.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(rounded(QRectF(QPoint(0, 0), m_layout.size), m_layout.radius));
    return mask;
}

QImage SkinPainter::thumbnailFrame() const
{
    // The storyboard paints RGB(185, 202, 224) around the frames; the corners match it.
    QImage img(86, 66, QImage::Format_RGB32);
    img.fill(QColor(185, 202, 224));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    plate(p, QRectF(img.rect()), 5, QColor(0x2B, 0x31, 0x3A), QColor(0x8E, 0xA3, 0xBF));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x16, 0x19, 0x1E));
    // The 80 x 60 dark inner area sits 3 pixels in from each edge of the 86 x 66 frame.
    p.drawRect(QRectF(3, 3, 80, 60));
    return img;
}

QImage SkinPainter::span() const
{
    // A plain strip in the frame's surround colour, as tall as the thumbnail frame.
    QImage img(11, 66, QImage::Format_RGB32);
    img.fill(QColor(185, 202, 224));
    return img;
}

QImage SkinPainter::cursor(const QString& svgName) const
{
    // Starting transparent lets the alpha the SVG leaves become the cursor's shape.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QSvgRenderer svg(m_folder + QStringLiteral("cursors/") + svgName);
    if (!svg.isValid())
        return {};
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, 32, 32));
    return img;
}

bool WriteCursorFile(const QString& path, const QImage& source, QPoint hot)
{
    // Any input is forced to 32 x 32 ARGB. scaled ignores the aspect ratio, so a non-square source
    // is stretched.
    const QImage img = source.convertToFormat(QImage::Format_ARGB32).scaled(32, 32);
    const int w = 32, h = 32;
    const int maskRow = 4; // 32 pixels, 1 bit each, padded to 32 bits
    // The bitmap size after the directory: a 40-byte header, 32 x 32 x 4 = 4096 colour bytes and 4
    // x 32 = 128 mask bytes, 4264 in all.
    const quint32 imageBytes = 40 + w * h * 4 + maskRow * h;
    QByteArray out;
    auto u16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) { u16(quint16(v & 0xFFFF)); u16(quint16(v >> 16)); };
    u16(0); u16(2); u16(1);                       // reserved, cursor, one image
    out.append(char(w)).append(char(h)).append(char(0)).append(char(0));
    u16(quint16(hot.x())); u16(quint16(hot.y())); // hot spot
    // The bitmap starts at byte 22, after the 6-byte directory header and the single 16-byte
    // entry.
    u32(imageBytes); u32(22);
    // The header declares twice the height because the colour rows and the AND-mask rows are
    // stored one after the other. It uses 32 bits per pixel with no compression.
    u32(40); u32(w); u32(h * 2); u16(1); u16(32); u32(0); u32(w * h * 4 + maskRow * h);
    u32(0); u32(0); u32(0); u32(0);
    // Rows go out bottom row first, as bitmaps store them, with each pixel written as blue, green,
    // red, alpha.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(qAlpha(c)));
        }
    for (int y = h - 1; y >= 0; --y) {
        quint32 bits = 0;
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) == 0)
                bits |= 1u << (31 - x);
        // Most significant bit first, so the row goes out big-endian.
        for (int b = 3; b >= 0; --b)
            out.append(char((bits >> (b * 8)) & 0xFF));
    }
    QFile f(path);
    // Fails if the file can't be opened, or if fewer bytes are written than were built.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size();
}

bool WriteBmp24(const QString& path, const QImage& image)
{
    // Qt writes 24 bits per pixel for images without alpha.
    return image.convertToFormat(QImage::Format_RGB32).save(path, "BMP");
}

} // namespace skingen
