#pragma once
// CCamlynImageView: the scrolling view of the main window that shows the picture on show
// in the OpenPictureList at one of fifteen zoom levels. It keeps a selection (the crop and
// copy area), offers a two-point mouse tool whose rectangle is the crop rubber band, floats
// a pasted clipboard picture half-transparent until the next press or paste merges it,
// copies the selection to the clipboard and saves the picture under a new name. It holds
// no picture of its own except the floating overlay. Owned by the main window; UI thread.

#include "viewer/history/OpenPictureList.h"

#include <QtCore/QBasicTimer>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <memory>
#include <vector>

namespace camlyn {

class CCamlynImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kClipboardTimerMs = 200;

    explicit CCamlynImageView(OpenPictureList* pictures, QWidget* parent = nullptr);
    ~CCamlynImageView() override;

    // The list whose shown picture is drawn (it may be replaced, for tests).
    void setPictures(OpenPictureList* pictures);
    OpenPicture* shownPicture() const;
    bool hasPicture() const { return shownPicture() != nullptr; }

    int zoomLevel() const { return m_zoom; }
    // Levels outside -6 … 8 are ignored; the picture point at the client centre stays.
    void SetZoom(int level);
    // After every edit: selection = whole picture (or the floating overlay), scroll sizes.
    void RecalcLayout();
    // When another picture is shown: the overlay is dropped, selection = whole picture.
    void ResetForPicture();
    // The selection in picture pixels (top-down); empty without a picture.
    PictureRect GetSelection() const { return m_selection; }
    // Where the picture is drawn in viewport pixels.
    QRect pictureRect() const;

    // Copies the floating overlay (at its rectangle's size) or the selection's pixels.
    bool CopySelection();
    // Floats the clipboard's picture centred, or merges it at once when it is larger.
    bool PasteFromClipboard();
    // Merges a floating overlay into the picture; false when none floats or it fails.
    bool CommitOverlay();
    bool hasOverlay() const { return m_overlay != nullptr; }
    QRect overlayRect() const { return m_overlayRect; }
    // The clipboard held a picture at the last check (timer 200).
    bool clipboardHasPicture() const { return m_canPaste; }
    // The save dialog for the shown picture; true when it was saved.
    bool SaveAs();

    void setBackground(QColor colour);
    // Shown in the middle of the view while no picture is on show.
    void setEmptyText(QString text);
    // The last figure of the two-point tool, in picture pixels (top-down, normalised).
    bool hasFigure() const { return m_figureShown; }
    PictureRect figureRect() const;

    // What the view hands to its owner.
    std::function<void()> onEdited;                 // a paste was merged: refresh the commands
    std::function<void(QKeyEvent*)> onKey;          // keys go on to the storyboard
    std::function<void(int)> onCommand;             // zoom commands of the context menu
    std::function<void()> onFigure;                 // a rubber band was drawn: crop it
    std::function<void()> onClipboardChanged;       // paste availability changed

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Figure {
        QPointF start, end; // picture pixels
    };
    QSize displaySize() const;
    void updateScrollBars();
    void wholePictureSelection();
    QPointF toPicture(QPoint viewportPoint) const;
    QPoint toViewport(QPointF picturePoint) const;
    QRect toViewport(const QRect& pictureRect) const;
    void showContextMenu(QPoint viewportPoint);
    bool nearPoint(QPoint viewportPoint, QPointF picturePoint) const;
    void checkClipboard();

    OpenPictureList* m_pictures = nullptr;
    const CDibImage* m_layoutFor = nullptr; // the picture the layout was made for
    int m_zoom = 1;
    PictureRect m_selection;
    std::unique_ptr<CDibImage> m_overlay;
    QRect m_overlayRect; // picture pixels
    bool m_overlayBlended = true;
    Figure m_figure;
    std::vector<Figure> m_figures;
    bool m_figureShown = false;
    enum class Drag { None, NewFigure, StartPoint, EndPoint } m_drag = Drag::None;
    QPoint m_pressPoint;
    QColor m_background{0x12, 0x16, 0x1c};
    QString m_emptyText;
    QBasicTimer m_clipboardTimer;
    bool m_canPaste = false;
};

} // namespace camlyn
