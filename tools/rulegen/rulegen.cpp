// camlyn-rulegen RULERS.txt GENERATED_DIR RULE_DIR
// Draws the ruler pictures described in RULERS.txt: each as an 800 x 600 overlay bitmap
// (dark ink on white; white is the overlay's transparent colour) "ruler<id>.bmp" into
// GENERATED_DIR, and the first one, drawn to every recording size in pure red on white (the
// stamp colour of saved pictures), as "<w>_<h>.jpg" into RULE_DIR.
//
// Lines are drawn without anti-aliasing: a blended fringe would be neither ink nor the
// transparent white, and near-white fringes would show as a halo over the video.
#include "base/ResolutionTable.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <cstdio>
#include <vector>

namespace {

struct Ruler {
    int id = 0;
    double minorStep = 20, minorLength = 12, majorLength = 28, lineWidth = 2;
    int perMajor = 5, labelEvery = 1;
};

std::vector<Ruler> ReadRulers(const QString& path)
{
    std::vector<Ruler> rulers;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rulers;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        if (f.size() < 7)
            continue;
        Ruler r;
        r.id = f[0].toInt();
        r.minorStep = f[1].toDouble();
        r.perMajor = f[2].toInt();
        r.minorLength = f[3].toDouble();
        r.majorLength = f[4].toDouble();
        r.lineWidth = f[5].toDouble();
        r.labelEvery = f[6].toInt();
        if (r.minorStep > 0 && r.perMajor > 0 && r.labelEvery > 0)
            rulers.push_back(r);
    }
    return rulers;
}

// One scale along the top edge and one down the left edge, both starting at the centre's
// crossing lines, so the ruler can be laid with its centre on the thing to measure.
QImage Draw(const Ruler& r, int width, int height, QColor ink)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    const double sx = width / 800.0, sy = height / 600.0;
    const double s = std::min(sx, sy);
    const int line = std::max(1, static_cast<int>(r.lineWidth * s + 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    auto bar = [&](double x, double y, double w, double h) {
        p.drawRect(QRectF(x, y, std::max<double>(w, line), std::max<double>(h, line)).toAlignedRect());
    };
    const double cx = width / 2.0, cy = height / 2.0;
    bar(0, cy - line / 2.0, width, line);    // the horizontal axis
    bar(cx - line / 2.0, 0, line, height);   // the vertical axis
    QFont font;
    font.setPixelSize(std::max(8, static_cast<int>(11 * s)));
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    const double stepX = r.minorStep * sx, stepY = r.minorStep * sy;
    for (int dir : {-1, 1}) {
        for (int i = 1; cx + dir * i * stepX >= 0 && cx + dir * i * stepX <= width; ++i) {
            const bool major = i % r.perMajor == 0;
            const double len = (major ? r.majorLength : r.minorLength) * s;
            bar(cx + dir * i * stepX - line / 2.0, cy - len / 2, line, len);
            if (major && (i / r.perMajor) % r.labelEvery == 0) {
                p.setPen(ink);
                p.drawText(QPointF(cx + dir * i * stepX + 3 * s, cy - len / 2 - 2 * s), QString::number(i / r.perMajor));
                p.setPen(Qt::NoPen);
            }
        }
        for (int i = 1; cy + dir * i * stepY >= 0 && cy + dir * i * stepY <= height; ++i) {
            const bool major = i % r.perMajor == 0;
            const double len = (major ? r.majorLength : r.minorLength) * s;
            bar(cx - len / 2, cy + dir * i * stepY - line / 2.0, len, line);
            if (major && (i / r.perMajor) % r.labelEvery == 0) {
                p.setPen(ink);
                p.drawText(QPointF(cx + len / 2 + 3 * s, cy + dir * i * stepY - 2 * s), QString::number(i / r.perMajor));
                p.setPen(Qt::NoPen);
            }
        }
    }
    return image;
}

bool Save(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    QImageWriter writer(path, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "camlyn-rulegen: %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: camlyn-rulegen RULERS.txt GENERATED_DIR RULE_DIR\n");
        return 2;
    }
    const std::vector<Ruler> rulers = ReadRulers(QString::fromLocal8Bit(argv[1]));
    if (rulers.size() < 2) {
        std::fprintf(stderr, "camlyn-rulegen: %s describes fewer than two rulers\n", argv[1]);
        return 1;
    }
    const QString generated = QString::fromLocal8Bit(argv[2]) + "/";
    const QString ruleDir = QString::fromLocal8Bit(argv[3]) + "/";
    bool ok = true;
    // The overlay's ink: dark grey, far from the white key.
    const QColor overlayInk(0x20, 0x20, 0x20);
    for (const Ruler& r : rulers)
        ok = Save(Draw(r, 800, 600, overlayInk), generated + QString("ruler%1.bmp").arg(r.id), "BMP") && ok;
    // Saved pictures are stamped where the ruler is pure red; quality 100 keeps the ink
    // within the stamp's tolerance.
    for (const camlyn::ResolutionEntry& row : camlyn::ResolutionTable())
        ok = Save(Draw(rulers.front(), row.width, row.height, QColor(255, 0, 0)),
                  ruleDir + QString("%1_%2.jpg").arg(row.width).arg(row.height), "JPG", 100) && ok;
    return ok ? 0 : 1;
}
