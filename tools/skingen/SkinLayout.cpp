/*
 * Parses a plain-text layout file into a Layout, one line at a time. Blank lines and lines
 * starting with '#' are skipped, and every other line is split on " | " into fields. The first
 * field names the directive: window, font and property set window-wide values, panel, line, text
 * and image append DrawOps to the background in file order, and control appends a ControlSpec. The
 * first malformed line stops reading with a "path:line: usage" message, and a final check requires
 * a window line.
 */
#include "SkinLayout.h"

#include <QtCore/QFile>
#include <QtCore/QTextStream>

namespace skingen {

namespace {

// Succeeds only when the text holds exactly count space-separated integers. With count 2, "640
// 480" succeeds, while "640", "640 480 1" and "640.5 480" return false. On failure, out may
// already be partly filled.
bool ints(const QString& text, int* out, int count)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// "key value..." -> (key, value)
std::pair<QString, QString> option(const QString& field)
{
    // Splits at the first space only, so "fill #223344 #112233" gives ("fill", "#223344 #112233").
    // A bare "radius" gives an empty value, which toInt later reads as 0.
    const qsizetype space = field.indexOf(QLatin1Char(' '));
    if (space < 0)
        return {field, QString()};
    return {field.left(space), field.mid(space + 1).trimmed()};
}

} // namespace

bool ReadLayout(const QString& path, Layout* layout, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    QTextStream in(&file);
    // Counts every physical line, including blank and comment lines, so the error positions match
    // the file.
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only a pipe with a space on each side separates fields. Splitting a non-empty line
        // always yields at least one element, so f[0] exists.
        QStringList f = line.split(QStringLiteral(" | "));
        for (QString& s : f)
            s = s.trimmed();
        const QString& what = f[0];
        auto fail = [&](const char* why) {
            *error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(QLatin1String(why));
            return false;
        };
        int v[4];
        if (what == QLatin1String("window")) {
            if (f.size() < 3 || !ints(f[2], v, 2))
                return fail("window | name | width height");
            layout->name = f[1];
            layout->size = QSize(v[0], v[1]);
            // Trailing window options are optional. An unknown key, or a split value that is not
            // two integers, is ignored rather than failing.
            for (int i = 3; i < f.size(); ++i) {
                auto [key, value] = option(f[i]);
                if (key == QLatin1String("split") && ints(value, v, 2))
                    layout->split = QPoint(v[0], v[1]);
                else if (key == QLatin1String("radius"))
                    layout->radius = value.toInt();
            }
        } else if (what == QLatin1String("font") && f.size() == 2) {
            // A font or property line with the wrong field count matches no branch and ends in the
            // unknown-directive error.
            layout->font = f[1];
        } else if (what == QLatin1String("property") && f.size() == 3) {
            layout->properties.emplace_back(f[1], f[2]);
        } else if (what == QLatin1String("panel")) {
            DrawOp op;
            if (f.size() < 2 || !ints(f[1], v, 4))
                return fail("panel | x y w h | ...");
            op.rect = QRect(v[0], v[1], v[2], v[3]);
            for (int i = 2; i < f.size(); ++i) {
                auto [key, value] = option(f[i]);
                if (key == QLatin1String("radius"))
                    op.radius = value.toInt();
                else if (key == QLatin1String("fill")) {
                    // One colour gives a flat fill with top and bottom equal. An empty fill value
                    // leaves both colours invalid.
                    const QStringList c = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    op.fillTop = QColor(c.value(0));
                    op.fillBottom = c.size() > 1 ? QColor(c[1]) : op.fillTop;
                } else if (key == QLatin1String("border") && value != QLatin1String("none"))
                    op.border = QColor(value);
            }
            layout->background.push_back(op);
        } else if (what == QLatin1String("line")) {
            if (f.size() != 3 || !ints(f[1], v, 4))
                return fail("line | x1 y1 x2 y2 | colour");
            DrawOp op;
            op.kind = DrawOp::Line;
            op.rect = QRect(QPoint(v[0], v[1]), QPoint(v[2], v[3]));
            // Line and text ops keep their colour in border, which background() uses as the pen.
            op.border = QColor(f[2]);
            layout->background.push_back(op);
        } else if (what == QLatin1String("text")) {
            int s[2];
            if (f.size() != 5 || !ints(f[1], v, 4) || !ints(f[3], s, 2))
                return fail("text | x y w h | text | size weight | colour");
            DrawOp op;
            op.kind = DrawOp::Text;
            op.rect = QRect(v[0], v[1], v[2], v[3]);
            op.text = f[2];
            op.pixelSize = s[0];
            op.weight = s[1];
            op.border = QColor(f[4]);
            layout->background.push_back(op);
        } else if (what == QLatin1String("image")) {
            if (f.size() != 3 || !ints(f[1], v, 4))
                return fail("image | x y w h | svg");
            DrawOp op;
            op.kind = DrawOp::Image;
            op.rect = QRect(v[0], v[1], v[2], v[3]);
            // The SVG file name, relative to the icons folder, is kept in text.
            op.text = f[2];
            layout->background.push_back(op);
        } else if (what == QLatin1String("control")) {
            ControlSpec c;
            if (f.size() < 4 || !ints(f[3], v, 4))
                return fail("control | type | name | x y w h | ...");
            c.type = f[1].toInt();
            c.name = f[2];
            c.rect = QRect(v[0], v[1], v[2], v[3]);
            for (int i = 4; i < f.size(); ++i) {
                auto [key, value] = option(f[i]);
                // A repeated key keeps its last value, because insert replaces the earlier one.
                c.options.insert(key, value);
            }
            layout->controls.push_back(c);
        } else {
            return fail("unknown directive");
        }
    }
    // QSize::isEmpty is true when the width or height is zero or less, so a window line with a
    // non-positive size also fails here.
    if (layout->name.isEmpty() || layout->size.isEmpty()) {
        *error = QStringLiteral("%1: no window line").arg(path);
        return false;
    }
    return true;
}

} // namespace skingen
