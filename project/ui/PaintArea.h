#pragma once
// A plain widget whose painting and mouse handling belong to the dialog that owns it: the
// preview areas (control 1025) of the print dialogs. UI thread.

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <functional>

namespace camlyn {

class PaintArea : public QWidget {
public:
    using Paint = std::function<void(QPainter&)>;
    using Mouse = std::function<void(QMouseEvent*)>;

    explicit PaintArea(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    Paint onPaint;
    Mouse onPress, onMove, onRelease;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        if (onPaint)
            onPaint(painter);
    }
    void mousePressEvent(QMouseEvent* e) override { if (onPress) onPress(e); }
    void mouseMoveEvent(QMouseEvent* e) override { if (onMove) onMove(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { if (onRelease) onRelease(e); }
};

// Puts a PaintArea into the template's placeholder widget, filling it.
PaintArea* InstallPaintArea(QWidget* placeholder);

} // namespace camlyn
