#pragma once
// The picture print dialog (template 130) with its caption dialog (131): the shown picture
// on one page at a chosen size and place, with an optional caption in a chosen font and
// colour. Rectangles are kept in preview pixels and converted to printer pixels by the page's
// scale when printing. UI thread, modal.

#include "project/print/PrintLayout.h"
#include "project/ui/PrintSupport.h"
#include "project/ui/SheetPrinter.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <memory>

class QCheckBox;
class QDialog;
class QSlider;
class QWidget;

namespace camlyn {

class PaintArea;

struct PictureCaption {
    QString text;
    QFont font;       // pixel size in preview pixels
    QColor colour = Qt::black;
};

class CPicturePrintDialog : public QObject {
public:
    // `picture` may be null: the dialog then shows an empty page and no size slider.
    CPicturePrintDialog(QWidget* parent, PrinterState printer, QImage picture);
    ~CPicturePrintDialog() override;

    bool exec();
    QDialog* dialog() const { return m_dialog.get(); }
    PrinterState& printer() { return m_printer; }
    const PrintRect& pageRect() const { return m_pageRect; }
    const PrintRect& pictureRect() const { return m_pictureRect; }
    const PrintRect& captionRect() const { return m_captionRect; }
    void setCaption(const PictureCaption& caption);
    void setCentred(bool centred);
    void setPercent(int percent);
    // Moves by a drag from `from` to `to` (preview pixels), as the mouse does.
    void drag(QPoint from, QPoint to);
    // One document, a page per copy.
    PrintResult printNow();

private:
    void layoutPage();
    void placeCaption(bool keepCorner);
    void paintPreview(QPainter& painter);
    void paintPage(QPainter& painter, double scale, QPoint origin);
    void setupPrinter();
    void editCaption();
    void showPrintPreview();

    std::unique_ptr<QDialog> m_dialog;
    PrinterState m_printer;
    QImage m_picture;
    PaintArea* m_area = nullptr;
    QSlider* m_slider = nullptr;
    QCheckBox* m_centredBox = nullptr;
    PrintRect m_pageRect, m_baseRect, m_pictureRect, m_captionRect;
    double m_printScale = 1.0;
    int m_percent = 100;
    bool m_centred = false;
    PictureCaption m_caption;
    enum class DragTarget { None, Picture, Caption } m_dragTarget = DragTarget::None;
    QPoint m_dragFrom;
};

// The caption dialog; true on OK with the new caption.
bool RunCaptionDialog(QWidget* parent, PictureCaption* caption);

} // namespace camlyn
