/*
 * Runs the picture print dialog. It shows a page preview in which the picture can be resized by a
 * slider, centred, or dragged, together with a caption that can be edited and dragged, and it
 * prints that layout on acceptance. The constructor wires the resource dialog's controls to
 * setters, and each setter changes preview-pixel rectangles (page, picture, caption) and then
 * repaints. paintPage draws those same rectangles on the preview at scale 1 and on the printer
 * through m_printScale, so the preview and the printout share one layout. layoutPage rebuilds
 * everything whenever the preview size or the printer page changes.
 */
#include "project/ui/PicturePrintDialog.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "project/ui/PaintArea.h"
#include "project/ui/ProjectPrintDialog.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

namespace camlyn {

namespace {

// PrintRect holds edges, while QRect takes an origin and a size.
QRect ToQRect(const PrintRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

void ShowSwatch(QPushButton* button, const QColor& colour)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, colour);
    // Text is white on dark colours (lightness below 128) and black on light ones, so the button
    // label stays readable.
    p.setColor(QPalette::ButtonText, colour.lightness() < 128 ? Qt::white : Qt::black);
    button->setPalette(p);
}

} // namespace

// Colour and font changes go into a copy straight away, while the text is read only after OK. The
// caller's caption is written only on acceptance. The lambdas capture locals by reference and are
// tied to the dialog, which is destroyed when this function returns.
bool RunCaptionDialog(QWidget* parent, PictureCaption* caption)
{
    std::unique_ptr<QDialog> dialog = ResDialog(131, parent);
    if (!dialog)
        return false;
    QDialog* d = dialog.get();
    d->setWindowTitle(kMessageCaption);
    PictureCaption edited = *caption;
    auto* text = FindControlAs<QLineEdit>(d, 1008);
    auto* fontButton = FindControlAs<QPushButton>(d, 1006);
    auto* colourButton = FindControlAs<QPushButton>(d, 1007);
    if (text)
        text->setText(edited.text);
    if (colourButton) {
        ShowSwatch(colourButton, edited.colour);
        QObject::connect(colourButton, &QPushButton::clicked, d, [&] {
            const QColor c = QColorDialog::getColor(edited.colour, d, kMessageCaption);
            if (c.isValid()) {
                edited.colour = c;
                ShowSwatch(colourButton, c);
            }
        });
    }
    if (fontButton)
        QObject::connect(fontButton, &QPushButton::clicked, d, [&] {
            bool ok = false;
            QFont chosen = edited.font;
            // 0.75 is 72 points per 96 pixels, so a 24-pixel caption font appears in the chooser
            // as 18 pt.
            chosen.setPointSizeF(edited.font.pixelSize() * 0.75);   // the chooser speaks points
            chosen = QFontDialog::getFont(&ok, chosen, d, kMessageCaption);
            if (ok) {
                // The reverse conversion turns 18 pt back into 24 px and never goes below 1 pixel.
                const int px = std::max(1, qRound(chosen.pointSizeF() / 0.75));
                edited.font = chosen;
                edited.font.setPixelSize(px);
            }
        });
    if (auto* ok = FindControlAs<QPushButton>(d, 1))
        QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    if (auto* cancel = FindControlAs<QPushButton>(d, 2))
        QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    // The raise is deferred until exec's event loop is running and the dialog is on screen.
    QTimer::singleShot(0, d, [d] { BringDialogToFront(d); });
    if (d->exec() != QDialog::Accepted)
        return false;
    if (text)
        edited.text = text->text();
    *caption = edited;
    return true;
}

// Without the resource dialog, the constructor stops after setting the default 24-pixel font; all
// control pointers stay null and exec returns false.
CPicturePrintDialog::CPicturePrintDialog(QWidget* parent, PrinterState printer, QImage picture)
    : m_dialog(ResDialog(130, parent)), m_printer(std::move(printer)), m_picture(std::move(picture))
{
    m_caption.font = QFont(InterfaceFontFamily());
    m_caption.font.setPixelSize(24);
    if (!m_dialog)
        return;
    QDialog* d = m_dialog.get();
    d->setWindowTitle(kMessageCaption);
    m_slider = FindControlAs<QSlider>(d, 1023);
    m_centredBox = FindControlAs<QCheckBox>(d, 1002);
    if (QWidget* place = FindControl(d, 1025)) {
        m_area = InstallPaintArea(place);
        m_area->setMinimumSize(place->minimumSize());
        m_area->onPaint = [this](QPainter& p) { paintPreview(p); };
        m_area->onPress = [this](QMouseEvent* e) {
            const QPoint at = e->position().toPoint();
            // The caption takes precedence where the two overlap, and a centred picture is never a
            // drag target.
            m_dragTarget = m_captionRect.contains(at.x(), at.y())                  ? DragTarget::Caption
                           : !m_centred && m_pictureRect.contains(at.x(), at.y()) ? DragTarget::Picture
                                                                                  : DragTarget::None;
            m_dragFrom = at;
            if (m_dragTarget != DragTarget::None)
                m_area->setCursor(Qt::SizeAllCursor);
        };
        m_area->onMove = [this](QMouseEvent* e) {
            if (m_dragTarget == DragTarget::None)
                return;
            const QPoint at = e->position().toPoint();
            drag(m_dragFrom, at);
            // Moving m_dragFrom forward on each event makes drag receive step deltas rather than
            // the total distance from the press.
            m_dragFrom = at;
        };
        m_area->onRelease = [this](QMouseEvent*) {
            m_dragTarget = DragTarget::None;
            m_area->setCursor(Qt::ArrowCursor);
        };
    }
    if (m_slider)
        connect(m_slider, &QSlider::valueChanged, this, [this](int v) { setPercent(v); });
    if (m_centredBox)
        connect(m_centredBox, &QCheckBox::toggled, this, [this](bool on) { setCentred(on); });
    if (auto* b = FindControlAs<QPushButton>(d, 1003))
        connect(b, &QPushButton::clicked, this, [this] { editCaption(); });
    if (auto* b = FindControlAs<QPushButton>(d, 1001))
        connect(b, &QPushButton::clicked, this, [this] { setupPrinter(); });
    if (auto* b = FindControlAs<QPushButton>(d, 1004))
        connect(b, &QPushButton::clicked, this, [this] { showPrintPreview(); });
    if (auto* b = FindControlAs<QPushButton>(d, 1000))
        connect(b, &QPushButton::clicked, d, &QDialog::accept);
    if (auto* b = FindControlAs<QPushButton>(d, 2))
        connect(b, &QPushButton::clicked, d, &QDialog::reject);
    layoutPage();
}

CPicturePrintDialog::~CPicturePrintDialog() = default;

// Before the dialog is shown the area's size is not final, so its minimum size is used.
// m_printScale is printer pixels per preview pixel: a 4960-pixel page width shown 248 pixels wide
// gives 20.
void CPicturePrintDialog::layoutPage()
{
    QSize area(1, 1);
    if (m_area)
        area = m_area->isVisible() ? m_area->size() : m_area->minimumSize();
    m_pageRect = PicturePageRect(area.width(), area.height(), m_printer.pageWidth, m_printer.pageHeight);
    m_printScale = m_pageRect.width() > 0 ? double(m_printer.pageWidth) / m_pageRect.width() : 1.0;
    if (m_picture.isNull()) {
        if (m_slider)
            m_slider->setEnabled(false);
        m_pictureRect = m_baseRect = {};
    } else {
        m_baseRect = PictureBaseRect(m_pageRect, m_picture.width(), m_picture.height(), m_printer.pageWidth,
                                     m_printer.pageHeight);
        // The slider runs from 10 to at least 10, even when the picture cannot grow, and the
        // current percent is clamped into that range.
        const int most = std::max(10, PictureMaxPercent(m_pageRect, m_baseRect));
        m_percent = std::clamp(m_percent, 10, most);
        m_pictureRect = ResizePicture(m_baseRect, m_baseRect, m_percent, m_pageRect);
        if (m_centred)
            m_pictureRect = CentreIn(m_pictureRect, m_pageRect);
        if (m_slider) {
            // The blocker stops setRange and setValue from calling setPercent back in the middle
            // of the layout.
            const QSignalBlocker quiet(m_slider);
            m_slider->setRange(10, most);
            m_slider->setValue(m_percent);
        }
    }
    // After a relayout the caption is recentred at the top of the page instead of keeping its
    // corner.
    placeCaption(false);
    if (m_area)
        m_area->update();
}

// The width is the text's advance, plus a quarter of the average character width for italic
// overhang, capped to the page. Empty text or a zero size clears the rectangle. With keepCorner
// set and a caption already placed, the top-left corner is kept and the rectangle is pushed back
// inside the page; otherwise it is centred along the top edge.
void CPicturePrintDialog::placeCaption(bool keepCorner)
{
    if (m_caption.text.isEmpty()) {
        m_captionRect = {};
        return;
    }
    const QFontMetrics metrics(m_caption.font);
    int w = metrics.horizontalAdvance(m_caption.text);
    if (m_caption.font.italic())
        w += metrics.averageCharWidth() / 4;
    w = std::min(w, m_pageRect.width());
    const int h = std::min(metrics.height(), m_pageRect.height());
    if (w <= 0 || h <= 0) {
        m_captionRect = {};
        return;
    }
    if (keepCorner && m_captionRect.width() > 0) {
        m_captionRect = MoveInside({m_captionRect.left, m_captionRect.top, m_captionRect.left + w, m_captionRect.top + h},
                                   0, 0, m_pageRect);
        return;
    }
    const int left = m_pageRect.left + (m_pageRect.width() - w) / 2;
    m_captionRect = {left, m_pageRect.top, left + w, m_pageRect.top + h};
}

void CPicturePrintDialog::setCaption(const PictureCaption& caption)
{
    // The old position is kept only when a caption existed before this edit.
    const bool existing = !m_caption.text.isEmpty();
    m_caption = caption;
    placeCaption(existing);
    if (m_area)
        m_area->update();
}

void CPicturePrintDialog::setCentred(bool centred)
{
    m_centred = centred;
    // Unchecking leaves the picture where centring put it.
    if (centred)
        m_pictureRect = CentreIn(m_pictureRect, m_pageRect);
    if (m_area)
        m_area->update();
}

void CPicturePrintDialog::setPercent(int percent)
{
    if (m_picture.isNull())
        return;
    m_percent = percent;
    // The current rectangle is passed in, together with the base size and the page, so a resize
    // can start from where the picture has been dragged.
    m_pictureRect = ResizePicture(m_pictureRect, m_baseRect, percent, m_pageRect);
    if (m_centred)
        m_pictureRect = CentreIn(m_pictureRect, m_pageRect);
    if (m_area)
        m_area->update();
}

void CPicturePrintDialog::drag(QPoint from, QPoint to)
{
    const QPoint d = to - from;
    // The caption is tested first, the same precedence as the press handler.
    if (m_captionRect.width() > 0 && m_captionRect.contains(from.x(), from.y()))
        m_captionRect = MoveInside(m_captionRect, d.x(), d.y(), m_pageRect);
    else if (!m_centred && m_pictureRect.contains(from.x(), from.y()))
        m_pictureRect = MoveInside(m_pictureRect, d.x(), d.y(), m_pageRect);
    if (m_area)
        m_area->update();
}

// The page in preview pixels; `scale` and `origin` map it to the target (printer pixels
// relative to the page's corner, or the preview itself).
void CPicturePrintDialog::paintPage(QPainter& painter, double scale, QPoint origin)
{
    auto map = [&](const PrintRect& r) {
        // At scale 1 the preview rectangles are used as they are; otherwise ToPrinter converts
        // them relative to the page's corner.
        return ToQRect(scale == 1.0 ? r : ToPrinter(r, m_pageRect, scale)).translated(origin);
    };
    if (!m_picture.isNull() && m_pictureRect.width() > 0) {
        const QRect target = map(m_pictureRect);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is scaled smoothly to the exact target size first, so drawImage does no
        // further stretching.
        painter.drawImage(target, m_picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    if (m_captionRect.width() > 0) {
        QFont font = m_caption.font;
        // The caption font grows with the page: 24 preview pixels at scale 20 become 480 printer
        // pixels.
        font.setPixelSize(std::max(1, qRound(m_caption.font.pixelSize() * scale)));
        painter.setFont(font);
        painter.setPen(m_caption.colour);
        painter.drawText(map(m_captionRect), Qt::AlignCenter | Qt::TextSingleLine, m_caption.text);
    }
}

void CPicturePrintDialog::paintPreview(QPainter& painter)
{
    // A resized preview no longer matches the stored page rectangle, so the whole layout is
    // rebuilt before painting.
    if (m_area && m_area->isVisible()) {
        const PrintRect expected = PicturePageRect(m_area->width(), m_area->height(), m_printer.pageWidth,
                                                   m_printer.pageHeight);
        if (expected.width() != m_pageRect.width() || expected.height() != m_pageRect.height())
            layoutPage();
    }
    painter.fillRect(ToQRect(m_pageRect), Qt::white);
    paintPage(painter, 1.0, QPoint());
    QPen dotted(Qt::black, 1, Qt::DotLine);
    painter.setPen(dotted);
    painter.setBrush(Qt::NoBrush);
    // The dotted outlines mark the drag targets on the preview only. A centred picture gets no
    // outline because it cannot be dragged.
    if (!m_centred && m_pictureRect.width() > 0)
        painter.drawRect(ToQRect(m_pictureRect).adjusted(0, 0, -1, -1));
    if (m_captionRect.width() > 0)
        painter.drawRect(ToQRect(m_captionRect).adjusted(0, 0, -1, -1));
}

void CPicturePrintDialog::editCaption()
{
    PictureCaption caption = m_caption;
    if (RunCaptionDialog(m_dialog.get(), &caption))
        setCaption(caption);
}

void CPicturePrintDialog::setupPrinter()
{
    if (!RunPrinterSetup(m_dialog.get(), &m_printer))
        return;
    layoutPage();
}

void CPicturePrintDialog::showPrintPreview()
{
    QPrintPreviewDialog preview(m_printer.printer.get(), m_dialog.get());
    preview.setWindowTitle(kMessageCaption);
    // The preview paints through the same paintPage path and scale as printNow.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        QPainter painter(printer);
        paintPage(painter, m_printScale, QPoint());
    });
    preview.exec();
    // The page settings may have been changed inside the preview, so they are read back and the
    // layout is rebuilt.
    ReadPrinterPage(&m_printer);
    layoutPage();
}

PrintResult CPicturePrintDialog::printNow()
{
    QPrinter& printer = *m_printer.printer;
    // Copies are painted here as separate pages, so the printer itself is set to one copy; 3
    // copies paint the page 3 times.
    printer.setCopyCount(1);
    printer.setDocName(QStringLiteral("Camlyn picture"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter;
    PrintResult result = PrintResult::Printed;
    if (!painter.begin(&printer)) {
        result = PrintResult::StartRefused;
    } else {
        for (int copy = 0; copy < std::max(1, m_printer.copies); ++copy) {
            // A failed new page aborts the job and ends the loop.
            if (copy > 0 && !printer.newPage()) {
                printer.abort();
                result = PrintResult::PageFailed;
                break;
            }
            paintPage(painter, m_printScale, QPoint());
        }
        // A failure in end is reported only when nothing failed earlier.
        if (!painter.end() && result == PrintResult::Printed)
            result = PrintResult::PageFailed;
    }
    QApplication::restoreOverrideCursor();
    return result;
}

bool CPicturePrintDialog::exec()
{
    if (!m_dialog)
        return false;
    QDialog* d = m_dialog.get();
    QTimer::singleShot(0, d, [d] { BringDialogToFront(d); });
    if (d->exec() != QDialog::Accepted)
        return false;
    // Returning false here means the user declined to choose a PDF file, so nothing is printed.
    if (!ChoosePdfFileIfNeeded(d->parentWidget(), &m_printer))
        return false;
    const PrintResult result = printNow();
    TellPrintResult(result, d->parentWidget());
    return result == PrintResult::Printed;
}

} // namespace camlyn
