// camlyn-skingen SOURCE_DIR HELP_DIR: renders the skin described by SOURCE_DIR/*.layout and
// its SVG drawings into HELP_DIR: the four state bitmaps and the mask of the window group,
// the shaped buttons, "TBN.BMP", "Span.BMP", the cursors, and the description "Camlyn.jpg"
// with a valid integrity key. Every picture is a 24-bit BMP.
#include "SkinLayout.h"
#include "SkinPainter.h"

#include "base/DataFileKey.h"
#include "skin/model/SkinDescription.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>

#include <cstdio>

namespace {

// QColor accepts names such as "white" as well as #rrggbb. An empty or unreadable option keeps the
// fallback, which callers pass as the template's own value.
camlyn::SkinColor skinColour(const QString& text, camlyn::SkinColor fallback)
{
    const QColor c(text);
    return c.isValid() ? camlyn::SkinRgb(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue())) : fallback;
}

camlyn::SkinDescription describe(const skingen::Layout& layout)
{
    camlyn::SkinGroup g;
    g.name = layout.name.toStdString();
    // Without a split option, (-1, -1) is passed on.
    g.q = {layout.split.x(), layout.split.y()};
    if (!layout.font.isEmpty())
        g.properties["Font"] = layout.font.toStdString();
    for (const auto& [name, value] : layout.properties) {
        QString v = value;
        // Only values that start with '#' and parse as colours are rewritten, always as lower-case
        // six-digit hex, so "#ABC" becomes "#aabbcc". Other values, colour names included, pass
        // through unchanged.
        if (const QColor c(value); value.startsWith(QLatin1Char('#')) && c.isValid())
            v = QString::asprintf("#%02x%02x%02x", c.red(), c.green(), c.blue());
        g.properties[name.toStdString()] = v.toStdString();
    }
    for (const skingen::ControlSpec& c : layout.controls) {
        camlyn::SkinControlTemplate t;
        t.type = c.type;
        t.name = c.name.toStdString();
        // Stored as left, top, right, bottom, with right and bottom one past the last pixel: x 10
        // and width 30 give 10 and 40, where QRect::right() would give 39.
        t.rect = {c.rect.left(), c.rect.top(), c.rect.left() + c.rect.width(), c.rect.top() + c.rect.height()};
        t.v = c.option(QStringLiteral("anchor"), QStringLiteral("0")).toInt();
        t.w = c.option(QStringLiteral("stretch"), QStringLiteral("0")).toInt();
        t.text = c.option(QStringLiteral("text"), c.type == 5 ? QString() : QString()).toStdString();
        // The fg option sets both color1 and textColor.
        t.color1 = skinColour(c.option(QStringLiteral("fg")), t.color1);
        t.color2 = skinColour(c.option(QStringLiteral("bg")), t.color2);
        t.textColor = skinColour(c.option(QStringLiteral("fg")), t.textColor);
        t.highlightTextColor = skinColour(c.option(QStringLiteral("hifg")), t.highlightTextColor);
        t.highlightColor = skinColour(c.option(QStringLiteral("hibg")), t.highlightColor);
        t.alignment = c.option(QStringLiteral("align"), QStringLiteral("0")).toInt();
        t.paintOffset = c.option(QStringLiteral("offset"), QStringLiteral("0")).toInt();
        g.controls.push_back(t);
    }
    // The caption control carries the window's title as its text.
    for (auto& t : g.controls)
        if (t.name == "Solvex Camlyn")
            t.text = t.name;
    camlyn::SkinDescription d;
    d.groups().push_back(std::move(g));
    return d;
}

int fail(const QString& what)
{
    std::fprintf(stderr, "camlyn-skingen: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool run without a display. It has to be set before
    // QGuiApplication starts, and a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return fail(QStringLiteral("usage: camlyn-skingen SOURCE_DIR HELP_DIR"));
    QString source = QString::fromLocal8Bit(argv[1]);
    QString out = QString::fromLocal8Bit(argv[2]);
    // Later paths are built by appending file names, so both folders get a trailing slash.
    if (!source.endsWith(QLatin1Char('/')))
        source += QLatin1Char('/');
    if (!out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    if (!QDir().mkpath(out))
        return fail(QStringLiteral("cannot create %1").arg(out));

    // Zero or several .layout files stop the run before any picture is written.
    const QStringList layouts = QDir(source).entryList({QStringLiteral("*.layout")}, QDir::Files);
    if (layouts.size() != 1)
        return fail(QStringLiteral("%1 must hold exactly one .layout file").arg(source));
    skingen::Layout layout;
    QString error;
    if (!skingen::ReadLayout(source + layouts.front(), &layout, &error))
        return fail(error);

    const skingen::SkinPainter painter(layout, source);
    auto write = [&](const QString& name, const QImage& img) {
        // A null image counts as a failure, so no file is written for a picture that couldn't be
        // made.
        if (img.isNull() || !skingen::WriteBmp24(out + name, img)) {
            std::fprintf(stderr, "camlyn-skingen: cannot write %s\n", qPrintable(out + name));
            return false;
        }
        return true;
    };
    const QString n = layout.name;
    // Indexed by state, so file s holds stateBitmap(s): normal, hover, pressed, disabled.
    const char* states[4] = {"_1.BMP", "_1_2.BMP", "_1_3.BMP", "_1_4.BMP"};
    for (int s = 0; s < 4; ++s)
        if (!write(n + QLatin1String(states[s]), painter.stateBitmap(s)))
            return 1;
    if (!write(n + QStringLiteral("_Base_Mask.BMP"), painter.windowMask()) ||
        !write(QStringLiteral("TBN.BMP"), painter.thumbnailFrame()) ||
        !write(QStringLiteral("Span.BMP"), painter.span()))
        return 1;
    // Shaped buttons: up, down, hover, disabled.
    const std::pair<const char*, int> files[4] = {{"U.bmp", 0}, {"D.bmp", 2}, {"H.bmp", 1}, {"X.bmp", 3}};
    for (const skingen::ControlSpec& c : layout.controls)
        if (c.type == 6)
            for (const auto& [suffix, state] : files)
                if (!write(c.name + QLatin1String(suffix), painter.shapedButton(c, state)))
                    return 1;

    const struct { const char* file; const char* svg; QPoint hot; } cursors[] = {
        {"Hand.cur", "hand.svg", {11, 3}},
        {"Hand_H.cur", "hand_h.svg", {16, 16}},
        {"Hand_V.cur", "hand_v.svg", {16, 16}},
        {"Shuttle_CW.cur", "shuttle_cw.svg", {16, 16}},
        {"Shuttle_CCW.cur", "shuttle_ccw.svg", {16, 16}},
    };
    for (const auto& c : cursors) {
        const QImage img = painter.cursor(QLatin1String(c.svg));
        if (img.isNull() || !skingen::WriteCursorFile(out + QLatin1String(c.file), img, c.hot))
            return fail(QStringLiteral("cannot write the cursor %1").arg(QLatin1String(c.file)));
    }

    // The description, including the initKey entry, is written and closed before StampDataFileKey
    // gets its path, so the finished contents are on disk by then.
    camlyn::CIniFile ini;
    describe(layout).toIni(ini);
    ini.setValue("initKey", "initKey", "KEY0000000000000000");
    const std::string path = (out + QLatin1String(camlyn::kSkinFileName)).toStdString();
    std::string why;
    if (!ini.openForWrite(path) || !ini.close())
        return fail(QStringLiteral("cannot write %1").arg(QString::fromStdString(path)));
    if (!camlyn::StampDataFileKey(path, &why))
        return fail(QString::fromStdString(path + ": " + why));
    return 0;
}
