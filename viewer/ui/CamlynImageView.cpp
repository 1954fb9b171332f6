// The image view: zoomed drawing, scrolling, the two-point tool, the floating paste,
// copy and the context menu.

#include "viewer/ui/CamlynImageView.h"

#include "base/ui/ResourceLibrary.h"
#include "imaging/qt/DibImageQt.h"
#include "viewer/ops/PictureOps.h"
#include "viewer/ui/ViewGeometry.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

namespace camlyn {

namespace {

// Pen colour of the two-point tool's rectangle; the crop dialog outlines its rectangle with the
// same RGB values.
constexpr QRgb kFigureColour = qRgb(50, 90, 168);
// A press grabs an existing figure end when it lies within this many viewport pixels of it on both
// axes, a 9 x 9 square, as nearPoint checks.
constexpr int kGrabPixels = 4;
// Alpha used for the floating overlay while m_overlayBlended is set, so it shows about half
// opaque; 255 is used otherwise.
constexpr int kOverlayAlpha = 128;
// Menu resource read by showContextMenu; only the children of its first top-level item become the
// context menu.
constexpr int kMenuSelection = 147;
// Command ids matched against the menu items' ids to decide which entries are enabled and what
// choosing one does.
constexpr int kCmdViewZoomIn = 40003;
constexpr int kCmdViewZoomOut = 40004;
constexpr int kCmdViewCopy = 40014;
constexpr int kCmdViewPaste = 40015;

QRect ToQRect(const PictureRect& r)
{
    // PictureRect is half-open (right and bottom excluded) while QRect's right()/bottom() are
    // inclusive, hence the minus one; e.g. {2, 3, 10, 8} gives a QRect at (2, 3) sized 8 x 5.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// A picture on the clipboard with its transparency laid on white, as it would print.
QImage ClipboardPicture()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard object the result is a null image, which PasteFromClipboard treats as
    // nothing to paste.
    if (!clipboard)
        return {};
    QImage image = clipboard->image();
    // Null and opaque images pass through unchanged; only images with an alpha channel are
    // flattened.
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    // Drawing onto an opaque white RGB32 canvas blends each pixel by its alpha, so transparent
    // areas come out white.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

} // namespace

CCamlynImageView::CCamlynImageView(OpenPictureList* pictures, QWidget* parent)
    : QAbstractScrollArea(parent), m_pictures(pictures)
{
    setObjectName("View Area");
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::ArrowCursor);
    // paintEvent covers every repainted pixel itself, the margins with the background colour and
    // the picture through Draw, so Qt need not erase the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Drops are left to the main window, which adds the files to the project.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // The clipboard is polled: each tick reaches timerEvent, which calls checkClipboard; the
    // immediate call sets m_canPaste before the first tick.
    m_clipboardTimer.start(kClipboardTimerMs, this);
    checkClipboard();
    // Starts with no overlay or figure and the scroll at the origin, then lays out for whatever
    // picture the list shows, if any.
    ResetForPicture();
}

CCamlynImageView::~CCamlynImageView() = default;

void CCamlynImageView::setPictures(OpenPictureList* pictures)
{
    m_pictures = pictures;
    // The new list may show another picture, so overlay, figure and scroll position belonging to
    // the old one are dropped.
    ResetForPicture();
}

OpenPicture* CCamlynImageView::shownPicture() const
{
    // A null list and a list showing nothing both give null; callers check this before using
    // Current().
    return m_pictures ? m_pictures->Shown() : nullptr;
}

void CCamlynImageView::setBackground(QColor colour)
{
    m_background = colour;
    viewport()->update();
}

void CCamlynImageView::setEmptyText(QString text)
{
    m_emptyText = std::move(text);
    viewport()->update();
}

QSize CCamlynImageView::displaySize() const
{
    const OpenPicture* shown = shownPicture();
    if (!shown)
        return {0, 0};
    const CDibImage* picture = shown->Current();
    // Each side is zoomed by ZoomedLength at the current level; the {0, 0} returned without a
    // picture makes both scroll ranges zero.
    return {ZoomedLength(picture->Width(), m_zoom), ZoomedLength(picture->Height(), m_zoom)};
}

void CCamlynImageView::updateScrollBars()
{
    const QSize display = displaySize();
    const QSize client = viewport()->size();
    // The range is how far the zoomed picture overhangs the viewport; a picture no larger than the
    // viewport gives 0, so that bar cannot scroll.
    horizontalScrollBar()->setRange(0, std::max(0, display.width() - client.width()));
    // A page step moves by one screen, a single step by 16 viewport pixels.
    horizontalScrollBar()->setPageStep(client.width());
    horizontalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setRange(0, std::max(0, display.height() - client.height()));
    verticalScrollBar()->setPageStep(client.height());
    verticalScrollBar()->setSingleStep(16);
}

QRect CCamlynImageView::pictureRect() const
{
    const QSize display = displaySize();
    const QSize client = viewport()->size();
    // The picture's origin is the margin from ViewMargin minus the scroll offset, so scrolling n
    // pixels shifts the picture n pixels the other way.
    const int left = ViewMargin(client.width(), display.width());
    const int top = ViewMargin(client.height(), display.height());
    return QRect(QPoint(left - horizontalScrollBar()->value(), top - verticalScrollBar()->value()), display);
}

QPointF CCamlynImageView::toPicture(QPoint p) const
{
    const QRect r = pictureRect();
    // Inverse of toViewport: the offset from the picture's on-screen origin converted by
    // DisplayToPicture, giving fractional picture coordinates that lie outside the picture when
    // the point is in a margin.
    return {DisplayToPicture(p.x() - r.left(), m_zoom), DisplayToPicture(p.y() - r.top(), m_zoom)};
}

QPoint CCamlynImageView::toViewport(QPointF p) const
{
    const QRect r = pictureRect();
    // Rounded to the nearest viewport pixel.
    return QPoint(r.left() + int(std::lround(PictureToDisplay(p.x(), m_zoom))),
                  r.top() + int(std::lround(PictureToDisplay(p.y(), m_zoom))));
}

QRect CCamlynImageView::toViewport(const QRect& rect) const
{
    // The second corner is the one just past the bottom-right pixel, and QRect(QPoint, QPoint)
    // counts it as inclusive, so the result is one pixel wider and taller than the mapped extent;
    // paintEvent takes that pixel off when outlining the figure.
    return QRect(toViewport(QPointF(rect.left(), rect.top())),
                 toViewport(QPointF(rect.left() + rect.width(), rect.top() + rect.height())));
}

void CCamlynImageView::wholePictureSelection()
{
    const OpenPicture* shown = shownPicture();
    // Cleared first so that without a picture the selection stays empty.
    m_selection = {};
    if (!shown)
        return;
    const CDibImage* picture = shown->Current();
    const QRect whole(0, 0, picture->Width(), picture->Height());
    // A floating overlay, cut to the picture's bounds, becomes the selection; an overlay lying
    // wholly outside falls back to the whole picture.
    if (m_overlay) {
        const QRect clamped = m_overlayRect.intersected(whole);
        if (!clamped.isEmpty()) {
            // Back from QRect's inclusive right/bottom to PictureRect's exclusive edges.
            m_selection = {clamped.left(), clamped.top(), clamped.right() + 1, clamped.bottom() + 1};
            return;
        }
    }
    m_selection = {0, 0, picture->Width(), picture->Height()};
}

void CCamlynImageView::SetZoom(int level)
{
    // Out-of-range levels are ignored without touching any state.
    if (level < kViewZoomMin || level > kViewZoomMax)
        return;
    const OpenPicture* shown = shownPicture();
    const int old = m_zoom;
    m_zoom = level;
    if (!shown) {
        updateScrollBars();
        viewport()->update();
        return;
    }
    const CDibImage* picture = shown->Current();
    const QSize client = viewport()->size();
    // Both offsets are computed from the current scroll values before updateScrollBars changes the
    // ranges, and set only afterwards, so setValue clamps them to the new zoom's range rather than
    // the old one.
    const int x = ScrollAfterZoom(picture->Width(), client.width(), horizontalScrollBar()->value(), old, level);
    const int y = ScrollAfterZoom(picture->Height(), client.height(), verticalScrollBar()->value(), old, level);
    updateScrollBars();
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    viewport()->update();
}

void CCamlynImageView::RecalcLayout()
{
    const OpenPicture* shown = shownPicture();
    // Remembers the picture object this layout fits; paintEvent compares against it to notice
    // edits made without a RecalcLayout call.
    m_layoutFor = shown ? shown->Current() : nullptr;
    // Every relayout resets the selection and hides the figure, so a crop rectangle never outlives
    // the picture it was drawn on.
    wholePictureSelection();
    m_figureShown = false;
    updateScrollBars();
    viewport()->update();
}

void CCamlynImageView::ResetForPicture()
{
    m_overlay.reset();
    m_overlayRect = {};
    m_figureShown = false;
    m_drag = Drag::None;
    // Scrolled to the origin before RecalcLayout recomputes the ranges for the new picture.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    RecalcLayout();
}

PictureRect CCamlynImageView::figureRect() const
{
    // Normalised so either drag direction works, then widened to whole pixels, floor for the near
    // edges and ceil for the far ones; e.g. start (3.4, 7.9) to end (1.2, 2.5) gives {1, 2, 4, 8}.
    const QRectF r = QRectF(m_figure.start, m_figure.end).normalized();
    return {int(std::floor(r.left())), int(std::floor(r.top())), int(std::ceil(r.right())),
            int(std::ceil(r.bottom()))};
}

// ---- painting ------------------------------------------------------------------------------

void CCamlynImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const OpenPicture* shown = shownPicture();
    if (!shown) {
        painter.fillRect(viewport()->rect(), m_background);
        if (!m_emptyText.isEmpty()) {
            painter.setPen(QColor(0x6f, 0x7c, 0x8a));
            QFont f = font();
            f.setPointSize(11);
            painter.setFont(f);
            painter.drawText(viewport()->rect(), Qt::AlignCenter, m_emptyText);
        }
        return;
    }
    // An edit made elsewhere (another caller of the history) changes the picture's size.
    if (shown->Current() != m_layoutFor)
        RecalcLayout();
    const QRect target = pictureRect();
    // The margins are the viewport minus the picture rectangle; filling only them leaves the
    // picture area to Draw, so no pixel is painted twice.
    QRegion margins(viewport()->rect());
    margins -= target;
    for (const QRect& r : margins)
        painter.fillRect(r, m_background);
    // Only the part under the repaint area is drawn, so high zoom levels stay cheap.
    const QRect clip = event->rect().intersected(target);
    // Nothing is drawn when the repaint area lies entirely in the margins.
    if (!clip.isEmpty())
        Draw(*shown->Current(), painter, target, &clip);
    if (m_overlay) {
        const QRect overlay = toViewport(m_overlayRect);
        // The overlay is mapped from picture pixels to the viewport on each paint, so it follows
        // zoom and scrolling.
        DrawBlended(*m_overlay, painter, overlay, m_overlayBlended ? kOverlayAlpha : 255);
    }
    // The figure shows after a release that kept it, and also throughout any drag of the tool, so
    // the band follows the mouse before it is taken.
    if (m_figureShown || m_drag == Drag::NewFigure || m_drag == Drag::StartPoint || m_drag == Drag::EndPoint) {
        const PictureRect f = figureRect();
        // PictureRect is half-open, so right minus left is the width in pixels; the -1 adjustment
        // keeps the outline on the area's last row and column.
        const QRect onScreen = toViewport(QRect(f.left, f.top, f.right - f.left, f.bottom - f.top));
        painter.setPen(QPen(QColor(kFigureColour), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(onScreen.adjusted(0, 0, -1, -1));
    }
}

void CCamlynImageView::resizeEvent(QResizeEvent* event)
{
    // The base class lays out the viewport first, so the ranges use its new size.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CCamlynImageView::scrollContentsBy(int, int)
{
    // pictureRect reads the scroll values, so a full repaint puts the picture at its new offset;
    // nothing is scrolled pixel by pixel.
    viewport()->update();
}

// ---- the two-point tool ------------------------------------------------------------------------

bool CCamlynImageView::nearPoint(QPoint p, QPointF picturePoint) const
{
    const QPoint at = toViewport(picturePoint);
    // Compared in viewport pixels, so the grab area has the same size on screen at any zoom.
    return std::abs(at.x() - p.x()) <= kGrabPixels && std::abs(at.y() - p.y()) <= kGrabPixels;
}

void CCamlynImageView::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a shown picture drives the tool; everything else goes to the scroll
    // area.
    if (event->button() != Qt::LeftButton || !hasPicture())
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    // Kept so the release can tell a click from a drag.
    m_pressPoint = p;
    // Existing ends are checked before a new figure starts, the start first, so when both are
    // within reach the start is grabbed.
    if (m_figureShown && nearPoint(p, m_figure.start)) {
        m_drag = Drag::StartPoint;
        return;
    }
    if (m_figureShown && nearPoint(p, m_figure.end)) {
        m_drag = Drag::EndPoint;
        return;
    }
    // Any floating paste is merged before a new figure starts; the merge relayouts, resetting the
    // selection.
    CommitOverlay();
    m_figureShown = false;
    // Both ends start at the press point, so a click without movement gives an empty figure.
    m_figure.start = m_figure.end = toPicture(p);
    m_drag = Drag::NewFigure;
    viewport()->update();
}

void CCamlynImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Drag::None)
        return QAbstractScrollArea::mouseMoveEvent(event);
    // Moving only repaints the band; the figure is taken on release.
    const QPointF at = toPicture(event->position().toPoint());
    (m_drag == Drag::StartPoint ? m_figure.start : m_figure.end) = at;
    viewport()->update();
}

void CCamlynImageView::mouseReleaseEvent(QMouseEvent* event)
{
    // Right-button releases open the context menu and end here.
    if (event->button() == Qt::RightButton) {
        showContextMenu(event->position().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    // The drag kind is copied and cleared first so every path below leaves the tool idle.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    const QPoint p = event->position().toPoint();
    // A plain click on a new figure takes nothing: the figure stays hidden and the repaint removes
    // the band.
    if (p == m_pressPoint && drag == Drag::NewFigure) {
        viewport()->update();
        return;
    }
    const OpenPicture* shown = shownPicture();
    // A drag only starts in mousePressEvent after hasPicture() was true, so shown is used here
    // without a check.
    const QRectF whole(0, 0, shown->Current()->Width(), shown->Current()->Height());
    // Ends are clamped to 0 … width and 0 … height, the picture's outer edges, so a drag past the
    // picture reaches its border; e.g. on a 640-wide picture an end at x = 700.3 becomes 640.
    auto clampPoint = [&](QPointF q) {
        return QPointF(std::clamp(q.x(), 0.0, whole.width()), std::clamp(q.y(), 0.0, whole.height()));
    };
    (drag == Drag::StartPoint ? m_figure.start : m_figure.end) = toPicture(p);
    m_figure.start = clampPoint(m_figure.start);
    m_figure.end = clampPoint(m_figure.end);
    m_figures.push_back(m_figure);
    const PictureRect r = figureRect();
    viewport()->update();
    // A figure under one pixel wide or high does not become the selection and onFigure is not
    // called; e.g. x from 3.2 to 3.8 gives left 3, right 4 and passes, while 3.0 to 3.0 gives
    // width 0.
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return;
    m_figureShown = true;
    // The figure becomes the selection that copy and the context menu act on; onFigure lets the
    // owner act on it.
    m_selection = r;
    if (onFigure)
        onFigure();
}

// ---- clipboard -------------------------------------------------------------------------------

bool CCamlynImageView::CopySelection()
{
    const OpenPicture* shown = shownPicture();
    // An empty or inverted selection copies nothing.
    if (!shown || m_selection.right <= m_selection.left || m_selection.bottom <= m_selection.top)
        return false;
    // A floating overlay is not yet part of Current(), so cropping the picture would miss it; it
    // is taken from the overlay itself.
    std::unique_ptr<CDibImage> copy =
        m_overlay ? ResamplePicture(m_overlay.get(), m_overlayRect.width(), m_overlayRect.height())
                  : CropPicture(shown->Current(), m_selection);
    if (!copy)
        return false;
    QGuiApplication::clipboard()->setImage(DibImageToQImage(*copy));
    // Re-checked at once so paste is offered without waiting for the next timer tick.
    checkClipboard();
    return true;
}

bool CCamlynImageView::PasteFromClipboard()
{
    OpenPicture* shown = shownPicture();
    if (!shown)
        return false;
    const QImage image = ClipboardPicture();
    if (image.isNull())
        return false;
    // An earlier float is merged first so only one overlay exists at a time; this happens before
    // conversion, so even a failed conversion below leaves that earlier paste merged.
    CommitOverlay();
    std::unique_ptr<CDibImage> overlay = DibImageFromQImage(image);
    if (!overlay)
        return false;
    const CDibImage* picture = shown->Current();
    // Larger than the picture on either side means it cannot float inside it; e.g. a 300 x 50
    // paste on a 200 x 400 picture is merged at once.
    if (overlay->Width() > picture->Width() || overlay->Height() > picture->Height()) {
        // Too large to float: it goes in at once at the top-left corner.
        const bool merged = shown->Paste(*overlay, 0, 0);
        // The merge changes the picture object, so the layout is rebuilt.
        RecalcLayout();
        if (merged && onEdited)
            onEdited();
        return merged;
    }
    // Centred by integer division, so an odd difference leaves the extra pixel right and below;
    // e.g. 101 x 80 on 200 x 100 floats at (49, 10).
    m_overlayRect = QRect((picture->Width() - overlay->Width()) / 2, (picture->Height() - overlay->Height()) / 2,
                          overlay->Width(), overlay->Height());
    m_overlay = std::move(overlay);
    m_overlayBlended = true;
    m_figureShown = false;
    // Makes the overlay's rectangle the selection.
    wholePictureSelection();
    viewport()->update();
    return true;
}

bool CCamlynImageView::CommitOverlay()
{
    OpenPicture* shown = shownPicture();
    if (!m_overlay || !shown)
        return false;
    // Resampled to its rectangle's size, then pasted at that rectangle's top-left in picture
    // pixels.
    std::unique_ptr<CDibImage> sized = ResamplePicture(m_overlay.get(), m_overlayRect.width(), m_overlayRect.height());
    const bool merged = sized && shown->Paste(*sized, m_overlayRect.left(), m_overlayRect.top());
    // The overlay is dropped whether or not the merge succeeded.
    m_overlay.reset();
    m_overlayRect = {};
    RecalcLayout();
    if (merged && onEdited)
        onEdited();
    return merged;
}

void CCamlynImageView::checkClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const bool can = clipboard && clipboard->mimeData() && clipboard->mimeData()->hasImage();
    // Only a change of availability is reported, so the poll does not call onClipboardChanged on
    // every tick.
    if (can != m_canPaste) {
        m_canPaste = can;
        if (onClipboardChanged)
            onClipboardChanged();
    }
}

void CCamlynImageView::timerEvent(QTimerEvent* event)
{
    // Only this view's clipboard timer is handled here; other timers go to the base class.
    if (event->timerId() == m_clipboardTimer.timerId()) {
        checkClipboard();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

// ---- keys and the context menu ---------------------------------------------------------------

void CCamlynImageView::keyPressEvent(QKeyEvent* event)
{
    // When the owner takes keys, none reach the scroll area, so its own arrow-key scrolling does
    // not happen.
    if (onKey) {
        onKey(event);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CCamlynImageView::showContextMenu(QPoint p)
{
    if (!hasPicture())
        return;
    // ToQRect ends on the selection's last pixel; adjusting by one puts the far edges back one
    // past it, so a right click anywhere on the last zoomed pixel still opens the menu.
    const QRect selection = toViewport(ToQRect(m_selection).adjusted(0, 0, 1, 1));
    if (!selection.contains(p))
        return;
    // A missing or empty menu resource opens no menu.
    const std::vector<ResMenuItem> items = ResMenu(kMenuSelection);
    if (items.empty())
        return;
    QMenu menu(this);
    for (const ResMenuItem& item : items.front().children) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        // Items other than the four known commands stay disabled.
        bool enabled = false;
        switch (item.id) {
        case kCmdViewZoomIn: enabled = m_zoom < kViewZoomMax; break;
        case kCmdViewZoomOut: enabled = m_zoom >= kViewZoomMin + 1; break;
        case kCmdViewCopy: enabled = m_overlay != nullptr; break;
        case kCmdViewPaste: enabled = m_canPaste; break;
        default: break;
        }
        action->setEnabled(enabled);
    }
    // exec blocks until the user picks an entry or dismisses the menu; null means dismissed.
    QAction* chosen = menu.exec(viewport()->mapToGlobal(p));
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case kCmdViewCopy: CopySelection(); break;
    case kCmdViewPaste: PasteFromClipboard(); break;
    case kCmdViewZoomIn:
    case kCmdViewZoomOut:
        // Zoom changes go through the owner rather than calling SetZoom here.
        if (onCommand)
            onCommand(chosen->data().toInt());
        break;
    default: break;
    }
}

} // namespace camlyn
