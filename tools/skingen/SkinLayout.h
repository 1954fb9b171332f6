#pragma once
// The layout description of a skin source folder ("<name>.layout"): the window, its
// background drawing and its controls, as camlyn-skingen reads them.

#include <QtCore/QMap>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <vector>

namespace skingen {

struct DrawOp {
    enum Kind { Panel, Line, Text, Image } kind = Panel;
    QRect rect;            // Line: x1 y1 as topLeft, x2 y2 as bottomRight
    int radius = 0;
    QColor fillTop, fillBottom, border;
    QString text;          // Text: the text; Image: the SVG file
    int pixelSize = 12, weight = 400;
};

struct ControlSpec {
    int type = 0;
    QString name;
    QRect rect;
    QMap<QString, QString> options;
    QString option(const QString& key, const QString& fallback = {}) const
    {
        return options.value(key, fallback);
    }
};

struct Layout {
    QString name;
    QSize size;
    QPoint split{-1, -1};
    int radius = 0;
    QString font;
    std::vector<std::pair<QString, QString>> properties;
    std::vector<DrawOp> background;
    std::vector<ControlSpec> controls;
};

// False with a message in *error for a line it can't read.
bool ReadLayout(const QString& path, Layout* layout, QString* error);

} // namespace skingen
