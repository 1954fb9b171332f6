// camlyn-resgen OUTDIR: draws the program's own small pictures (application icon, splash and
// about picture, the full-screen close button, the overlay surface bitmap) into OUTDIR.
// camlyn-resgen --desktop-icons OUTDIR: the application and project-file icons for the
// desktop's icon theme, into OUTDIR/hicolor.
// Run by the build; nothing here comes from another product.
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRadialGradient>
#include <QtCore/QDir>
#include <QtSvg/QSvgGenerator>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The camera-lens mark used by the icon and the splash.
void drawLensMark(QPainter& p, QRectF box)
{
    // Saving and restoring the painter keeps the pen, brush and hint changes from reaching the
    // caller; drawProjectMark depends on this. All sizes are proportional to box, so one drawing
    // serves 16 to 256 pixels.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The body is inset 4% at the sides, 18% at the top and 8% at the bottom. For a 256 box it
    // runs from y 46.08 to 235.52, and the hump (y 15.36 to 66.56) overlaps its top edge.
    QRectF body = box.adjusted(box.width() * 0.04, box.height() * 0.18, -box.width() * 0.04,
                               -box.height() * 0.08);
    QLinearGradient bodyFill(body.topLeft(), body.bottomLeft());
    bodyFill.setColorAt(0, QColor(0x3a, 0x44, 0x52));
    bodyFill.setColorAt(1, QColor(0x1c, 0x22, 0x2b));
    p.setPen(Qt::NoPen);
    p.setBrush(bodyFill);
    p.drawRoundedRect(body, body.height() * 0.18, body.height() * 0.18);
    QRectF hump(body.left() + body.width() * 0.3, box.top() + box.height() * 0.06,
                body.width() * 0.34, box.height() * 0.2);
    p.drawRoundedRect(hump, hump.height() * 0.3, hump.height() * 0.3);
    QPointF c = body.center();
    // The lens is centred on the body with a radius of 40% of the body's height: about 75.8 at
    // 256.
    double r = body.height() * 0.40;
    QRadialGradient ring(c, r);
    ring.setColorAt(0.0, QColor(0x7f, 0xd8, 0xff));
    ring.setColorAt(0.55, QColor(0x1f, 0x8f, 0xd8));
    ring.setColorAt(0.8, QColor(0x0b, 0x3d, 0x66));
    ring.setColorAt(1.0, QColor(0xd8, 0xe2, 0xea));
    p.setBrush(ring);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(0x06, 0x12, 0x1c));
    // The pupil is drawn over the ring at 42% of its radius, then a translucent highlight up and
    // to the left, then a small orange dot near the body's top right.
    p.drawEllipse(c, r * 0.42, r * 0.42);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(c + QPointF(-r * 0.22, -r * 0.22), r * 0.12, r * 0.12);
    p.setBrush(QColor(0xff, 0x8a, 0x1f));
    p.drawEllipse(QPointF(body.right() - body.width() * 0.12, body.top() + body.height() * 0.18),
                  body.height() * 0.06, body.height() * 0.06);
    p.restore();
}

QImage icon(int size)
{
    // The background is transparent ARGB, so only the drawn shapes are opaque.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawLensMark(p, QRectF(0, 0, size, size));
    return img;
}

QImage splash()
{
    // The image has no alpha and its content starts undefined, so the gradient fills every pixel
    // before anything else is drawn.
    QImage img(350, 230, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 350, 230);
    bg.setColorAt(0, QColor(0x16, 0x1d, 0x27));
    bg.setColorAt(1, QColor(0x0d, 0x3b, 0x5e));
    p.fillRect(img.rect(), bg);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // This draws faint rings centred at (300, 40) with radii 40, 66, … 378: fourteen rings, most
    // of them cut off by the edges.
    for (int r = 40; r < 400; r += 26)
        p.drawEllipse(QPointF(300, 40), r, r);
    drawLensMark(p, QRectF(24, 40, 110, 110));
    QFont title("DejaVu Sans", 30, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(146, 62, 200, 44), Qt::AlignLeft | Qt::AlignVCenter, "Camlyn");
    QFont sub("DejaVu Sans", 9);
    p.setFont(sub);
    p.setPen(QColor(0x9f, 0xd6, 0xf5));
    p.drawText(QRectF(148, 106, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, "Solvex Camlyn");
    p.setPen(QColor(0xc8, 0xd3, 0xdd));
    p.drawText(QRectF(148, 126, 190, 20), Qt::AlignLeft | Qt::AlignVCenter,
               "For webcams and microscopes");
    p.setPen(QColor(255, 255, 255, 120));
    QFont small("DejaVu Sans", 8);
    p.setFont(small);
    p.drawText(QRectF(24, 196, 310, 20), Qt::AlignLeft | Qt::AlignVCenter,
               "Version 1.0  \u2022  Starting\u2026");
    // A 4-pixel bar covers the last rows, 226 to 229.
    p.fillRect(QRectF(0, 226, 350, 4), QColor(0xff, 0x8a, 0x1f));
    return img;
}

// The full-screen close button: 22 x 22, normal, hover and pressed.
QImage closeButton(QColor face, QColor cross)
{
    QImage img(22, 22, QImage::Format_RGB888);
    // The dark fill shows at the rounded face's corners and its 1-pixel border, since the RGB888
    // image has no transparency.
    img.fill(QColor(0x10, 0x10, 0x10));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(QRectF(1, 1, 20, 20), 4, 4);
    p.setPen(QPen(cross, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Two strokes from (7,7) to (15,15) and from (15,7) to (7,15) form a cross centred on the
    // 22-pixel face.
    p.drawLine(QPointF(7, 7), QPointF(15, 15));
    p.drawLine(QPointF(15, 7), QPointF(7, 15));
    return img;
}

// Failures are reported on stderr with the path. The bool result lets main chain saves with &&.
bool save(const QImage& img, const QString& path, const char* format)
{
    if (img.save(path, format))
        return true;
    std::fprintf(stderr, "camlyn-resgen: cannot write %s\n", qPrintable(path));
    return false;
}

// The project file's icon: a page with a folded corner carrying the lens mark.
void drawProjectMark(QPainter& p, QRectF box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The fold is 24% of the box width. The sheet's outline cuts the page's top-right corner on a
    // diagonal, and the corner triangle drawn next fills that cut in a darker shade.
    const double w = box.width(), h = box.height(), fold = w * 0.24;
    QRectF page = box.adjusted(w * 0.14, h * 0.04, -w * 0.14, -h * 0.04);
    QPainterPath sheet;
    sheet.moveTo(page.topLeft());
    sheet.lineTo(page.right() - fold, page.top());
    sheet.lineTo(page.right(), page.top() + fold);
    sheet.lineTo(page.bottomRight());
    sheet.lineTo(page.bottomLeft());
    sheet.closeSubpath();
    // The pen is at least 1 pixel wide. Otherwise it is w / 48, about 5.3 at 256.
    p.setPen(QPen(QColor(0x8a, 0x96, 0xa3), std::max(1.0, w / 48)));
    p.setBrush(QColor(0xf7, 0xf9, 0xfb));
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(0xd5, 0xdc, 0xe3));
    p.drawPath(corner);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x8a, 0x1f));
    // The bars start at 12%, 39% and 66% of the page width and are 22% wide each, so the last one
    // ends at 88%.
    for (int i = 0; i < 3; ++i)   // the storyboard strip
        p.drawRoundedRect(QRectF(page.left() + page.width() * (0.12 + i * 0.27), page.bottom() - h * 0.2,
                                 page.width() * 0.22, h * 0.12), w / 64, w / 64);
    // The painter is restored before drawLensMark, which saves and restores on its own. The lens
    // box is a square 80% of the page's width on both sides.
    p.restore();
    drawLensMark(p, QRectF(page.left() + page.width() * 0.1, page.top() + h * 0.22, page.width() * 0.8,
                           page.width() * 0.8));
}

using Drawing = void (*)(QPainter&, QRectF);

// The desktop's icon theme: PNGs at the usual sizes and a scalable SVG of the same drawing.
bool saveThemeIcon(const QString& theme, const char* context, const QString& name, Drawing draw)
{
    // Each size is drawn afresh, not scaled down, into theme/NxN/context/name.png. The first
    // failure returns false and leaves the files already written in place.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = theme + QStringLiteral("/%1x%1/").arg(size) + context;
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        draw(p, QRectF(0, 0, size, size));
        p.end();
        if (!QDir().mkpath(dir) || !save(img, dir + "/" + name + ".png", "PNG"))
            return false;
    }
    const QString dir = theme + "/scalable/" + context;
    if (!QDir().mkpath(dir))
        return false;
    QSvgGenerator svg;
    svg.setFileName(dir + "/" + name + ".svg");
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRectF(0, 0, 256, 256));
    svg.setTitle(name);
    QPainter p;
    // begin fails when the SVG file cannot be opened for writing.
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "camlyn-resgen: cannot write %s\n", qPrintable(svg.fileName()));
        return false;
    }
    draw(p, QRectF(0, 0, 256, 256));
    // The result of end() is the result of the whole theme write.
    return p.end();
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be set before QGuiApplication is built, since it is chosen at
    // construction. The offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--desktop-icons") == 0) {
        const QString theme = QString::fromLocal8Bit(argv[2]) + "/hicolor";
        // The project-file icon is attempted only if the application icon succeeded. The exit
        // status is 0 or 1.
        return saveThemeIcon(theme, "apps", "io.github.camlyn.Camlyn", drawLensMark) &&
                       saveThemeIcon(theme, "mimetypes", "application-x-camlyn-project", drawProjectMark)
                   ? 0
                   : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: camlyn-resgen OUTDIR | camlyn-resgen --desktop-icons OUTDIR\n");
        return 2;
    }
    // The trailing slash lets each file name be appended directly.
    const QString out = QString::fromLocal8Bit(argv[1]) + "/";
    QImage surface(800, 600, QImage::Format_RGB888);
    surface.fill(Qt::white);
    // && stops at the first failed save, so later files are not written. The three close-button
    // calls differ only in face and cross colours.
    bool ok = save(icon(256), out + "icon128.png", "PNG") &&
              save(surface, out + "bitmap159.png", "PNG") &&
              save(splash(), out + "splash157.bmp", "BMP") &&
              save(closeButton(QColor(0x3a, 0x40, 0x48), Qt::white), out + "close119.bmp", "BMP") &&
              save(closeButton(QColor(0xd9, 0x3b, 0x30), Qt::white), out + "close131.bmp", "BMP") &&
              save(closeButton(QColor(0x9e, 0x24, 0x1c), QColor(0xee, 0xee, 0xee)), out + "close118.bmp", "BMP");
    return ok ? 0 : 1;
}
