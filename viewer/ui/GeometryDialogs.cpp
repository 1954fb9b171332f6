// The resize (106), free-rotation (135) and crop (138) dialogs.

#include "viewer/ui/AdjustDialogs.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "viewer/history/RenderStage.h"
#include "viewer/ui/PreviewPainter.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <cmath>

namespace camlyn {

namespace {

// Control ids of the templates' OK and Cancel buttons.
constexpr int kCtlOk = 1;
constexpr int kCtlCancel = 2;
// Message ids of CheckResize's refusals.
constexpr int kStrWidthRange = 31028;
constexpr int kStrPercentRange = 31030;
constexpr int kStrHeightRange = 31039;

// Runs a template dialog modally: OK accepts only when acceptable() returns true, so a refused
// value keeps the dialog open as it is; Cancel rejects; buttons the template lacks are left
// unwired. Returns exec()'s result.
int RunTemplate(QDialog* dialog, const std::function<bool()>& acceptable)
{
    if (auto* ok = FindControlAs<QPushButton>(dialog, kCtlOk))
        QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, acceptable] {
            if (acceptable())
                dialog->accept();
        });
    if (auto* cancel = FindControlAs<QPushButton>(dialog, kCtlCancel))
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The zero-delay timer fires only once exec has entered its event loop, so the dialog is
    // raised after it is shown.
    QTimer::singleShot(0, dialog, [dialog] { BringDialogToFront(dialog); });
    return dialog->exec();
}

} // namespace

int ProportionalSide(int percent, int side)
{
    // Rounded half up by adding 0.5 before truncation; e.g. 33 % of 1001 is 330.33 → 330, and 50 %
    // of 3 is 1.5 → 2.
    return int(percent * double(side) * 0.01 + 0.5);
}

std::optional<ResizeRefusal> CheckResize(bool proportions, int percent, int width, int height, int sourceWidth,
                                         int sourceHeight)
{
    auto inRange = [](int side) { return side >= 1 && side <= kMaxEditSide; };
    const std::string limit = std::to_string(kMaxEditSide);
    // Width is checked before height, so only the first side out of range is reported.
    if (!proportions) {
        if (!inRange(width))
            return ResizeRefusal{kStrWidthRange, {limit}};
        if (!inRange(height))
            return ResizeRefusal{kStrHeightRange, {limit}};
        return std::nullopt;
    }
    // With proportions kept, the typed sides are ignored; only the sides derived from the
    // percentage count.
    if (inRange(ProportionalSide(percent, sourceWidth)) && inRange(ProportionalSide(percent, sourceHeight)))
        return std::nullopt;
    // max(1, …) keeps the divisions below from dividing by zero for a zero side.
    const int smaller = std::max(1, std::min(sourceWidth, sourceHeight));
    const int larger = std::max(1, std::max(sourceWidth, sourceHeight));
    // e.g. for 640 x 480: lowest = (100 + 479) / 480 = 1 and highest = kMaxEditSide × 100 / 640,
    // truncated.
    const int lowest = (100 + smaller - 1) / smaller;
    // The product is taken in 64 bits so it cannot overflow int.
    const int highest = int(int64_t(kMaxEditSide) * 100 / larger);
    return ResizeRefusal{kStrPercentRange, {std::to_string(lowest), std::to_string(highest)}};
}

std::optional<ResizeValues> RunResizeDialog(QWidget* parent, int width, int height)
{
    std::unique_ptr<QDialog> dialog = ResDialog(106, parent);
    // A missing template or control gives the same result as Cancel.
    if (!dialog)
        return std::nullopt;
    auto* keep = FindControlAs<QCheckBox>(dialog.get(), 1022);
    auto* percent = FindControlAs<QSpinBox>(dialog.get(), 1023);
    auto* widthBox = FindControlAs<QSpinBox>(dialog.get(), 1024);
    auto* heightBox = FindControlAs<QSpinBox>(dialog.get(), 1025);
    if (!keep || !percent || !widthBox || !heightBox)
        return std::nullopt;
    keep->setChecked(true);
    percent->setValue(100);
    widthBox->setValue(width);
    heightBox->setValue(height);
    // Guards against feedback: setting the sides from the percentage fires fromSide, which would
    // set the percentage again.
    bool updating = false;
    auto fromPercent = [&] {
        if (updating || !keep->isChecked())
            return;
        updating = true;
        widthBox->setValue(ProportionalSide(percent->value(), width));
        heightBox->setValue(ProportionalSide(percent->value(), height));
        updating = false;
    };
    // With proportions kept, a side typed in sets the percentage (and so the other side).
    auto fromSide = [&](int side, int source) {
        if (updating || !keep->isChecked())
            return;
        // Rounded to a whole percent; e.g. typing 500 for a 640-wide picture gives 78.125 → 78,
        // and that change recomputes both sides through fromPercent, making the width 499.
        percent->setValue(int(side * 100.0 / source + 0.5));
    };
    QObject::connect(percent, &QSpinBox::valueChanged, dialog.get(), fromPercent);
    QObject::connect(widthBox, &QSpinBox::valueChanged, dialog.get(), [&](int v) { fromSide(v, width); });
    QObject::connect(heightBox, &QSpinBox::valueChanged, dialog.get(), [&](int v) { fromSide(v, height); });
    // Turning proportions on re-derives both sides from the percentage; turning them off only
    // disables the percentage box.
    QObject::connect(keep, &QCheckBox::toggled, dialog.get(), [&](bool on) {
        percent->setEnabled(on);
        fromPercent();
    });
    // A refusal shows its message over the dialog with its arguments and OK does nothing.
    auto acceptable = [&] {
        const auto refusal = CheckResize(keep->isChecked(), percent->value(), widthBox->value(),
                                         heightBox->value(), width, height);
        if (!refusal)
            return true;
        QStringList args;
        for (const std::string& a : refusal->args)
            args << QString::fromStdString(a);
        ShowMessage(refusal->messageId, dialog.get(), args);
        return false;
    };
    if (RunTemplate(dialog.get(), acceptable) != QDialog::Accepted)
        return std::nullopt;
    // Read after exec returns; the dialog is still alive here.
    return ResizeValues{widthBox->value(), heightBox->value(), percent->value()};
}

std::optional<float> RunRotateDialog(QWidget* parent, const CDibImage& source)
{
    std::unique_ptr<QDialog> dialog = ResDialog(135, parent);
    if (!dialog)
        return std::nullopt;
    auto* angle = FindControlAs<QDoubleSpinBox>(dialog.get(), 1019);
    QWidget* frame = FindControl(dialog.get(), 1017);
    if (!angle || !frame)
        return std::nullopt;
    // One-decimal angles from -360 to 360, starting at 90.
    angle->setRange(-360, 360);
    angle->setDecimals(1);
    angle->setSingleStep(0.1);
    angle->setValue(90);
    // The layout is activated so the frame has its final size before PaintedCopy is given it.
    dialog->layout()->activate();
    std::unique_ptr<CDibImage> small = PaintedCopy(source, frame);
    std::unique_ptr<CDibImage> turned;
    auto* painter = new PreviewPainter(frame);
    // Coalesces changes: however many arrive before the event loop runs, one zero-delay timer
    // recomputes the preview once, with the latest angle.
    bool pending = false;
    auto recompute = [&] {
        pending = false;
        if (!small)
            return;
        // Only the small preview copy is rotated, with white fill; if the transform fails the
        // previous preview stays.
        if (auto result = TransformPicture(small.get(), RotationMatrix(float(angle->value())), kWhite)) {
            turned = std::move(result);
            // The result is kept in turned before being shown, as setPicture receives only a raw
            // pointer.
            painter->setPicture(turned.get());
        }
    };
    recompute();
    QObject::connect(angle, &QDoubleSpinBox::valueChanged, dialog.get(), [&] {
        if (!pending) {
            pending = true;
            QTimer::singleShot(0, dialog.get(), recompute);
        }
    });
    // Any angle in the spin box's range is accepted.
    if (RunTemplate(dialog.get(), [] { return true; }) != QDialog::Accepted)
        return std::nullopt;
    return float(angle->value());
}

namespace {

// Dragging in the picture preview of the crop dialog sets the rectangle.
class CropDrag : public QObject {
public:
    // Parented to the preview frame and installed as its event filter, so it lives as long as the
    // frame.
    CropDrag(PreviewPainter* painter, QSize picture, std::function<void(QRect)> onRect)
        : QObject(painter->frame()), m_painter(painter), m_picture(picture), m_onRect(std::move(onRect))
    {
        painter->frame()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Non-mouse events pass through to the frame.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove &&
            event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = toPicture(mouse->position());
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            m_start = at;
        }
        // While dragging, every position away from the start reports the normalised rectangle
        // between them; a press alone reports nothing.
        if (m_dragging && at != m_start)
            m_onRect(QRect(m_start, at).normalized());
        if (event->type() == QEvent::MouseButtonRelease)
            m_dragging = false;
        // Every mouse event on the frame is consumed, whatever the button.
        return true;
    }

private:
    QPoint toPicture(QPointF p) const
    {
        // Maps through the rectangle the preview is fitted into, then clamps to 0 … width /
        // height; e.g. a 200-wide fitted area at left 10 for a 4000-wide picture maps x 110 to
        // 2000.
        const QRect r = m_painter->fitted(m_picture);
        if (r.isEmpty())
            return {};
        const int x = int(std::lround((p.x() - r.left()) * m_picture.width() / double(r.width())));
        const int y = int(std::lround((p.y() - r.top()) * m_picture.height() / double(r.height())));
        return {std::clamp(x, 0, m_picture.width()), std::clamp(y, 0, m_picture.height())};
    }

    PreviewPainter* m_painter;
    QSize m_picture;
    std::function<void(QRect)> m_onRect;
    QPoint m_start;
    bool m_dragging = false;
};

} // namespace

std::optional<PictureRect> RunCropDialog(QWidget* parent, const CDibImage& source, int pictureWidth,
                                         int pictureHeight, const PictureRect& start)
{
    std::unique_ptr<QDialog> dialog = ResDialog(138, parent);
    // Pictures without at least one pixel on each side are refused.
    if (!dialog || pictureWidth < 1 || pictureHeight < 1)
        return std::nullopt;
    // The boxes hold left, top, right and bottom, the order rect() reads them in.
    QSpinBox* boxes[4] = {FindControlAs<QSpinBox>(dialog.get(), 1035), FindControlAs<QSpinBox>(dialog.get(), 1032),
                          FindControlAs<QSpinBox>(dialog.get(), 1034), FindControlAs<QSpinBox>(dialog.get(), 1033)};
    QWidget* pictureFrame = FindControl(dialog.get(), 1036);
    QWidget* partFrame = FindControl(dialog.get(), 1037);
    if (!boxes[0] || !boxes[1] || !boxes[2] || !boxes[3] || !pictureFrame || !partFrame)
        return std::nullopt;
    // The boxes count the displayed picture's pixels, whatever size the preview copy has.
    boxes[0]->setRange(0, pictureWidth - 1);
    boxes[1]->setRange(0, pictureHeight - 1);
    // Right and bottom are exclusive edges, so they run 1 … size while left and top run 0 … size -
    // 1.
    boxes[2]->setRange(1, pictureWidth);
    boxes[3]->setRange(1, pictureHeight);
    // A start rectangle without area falls back to the whole picture.
    const bool usable = start.right > start.left && start.bottom > start.top;
    boxes[0]->setValue(usable ? start.left : 0);
    boxes[1]->setValue(usable ? start.top : 0);
    boxes[2]->setValue(usable ? start.right : pictureWidth);
    boxes[3]->setValue(usable ? start.bottom : pictureHeight);
    // Reads the boxes as they stand; nothing keeps right above left, so the result may have no
    // area.
    auto rect = [&] {
        return PictureRect{boxes[0]->value(), boxes[1]->value(), boxes[2]->value(), boxes[3]->value()};
    };
    dialog->layout()->activate();
    // Scale from picture to preview-copy pixels; e.g. an 800-wide preview of a 4000-wide picture
    // gives sx = 0.2.
    const double sx = double(source.Width()) / pictureWidth, sy = double(source.Height()) / pictureHeight;
    auto* whole = new PreviewPainter(pictureFrame);
    whole->setPicture(&source);
    // The outline is scaled from picture pixels to the frame's target, one pixel smaller so the
    // stroke stays inside.
    whole->setDecoration([&](QPainter& p, const QRect& target) {
        const PictureRect r = rect();
        const double kx = double(target.width()) / pictureWidth, ky = double(target.height()) / pictureHeight;
        p.setPen(QPen(QColor(50, 90, 168), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(target.left() + r.left * kx, target.top() + r.top * ky, (r.right - r.left) * kx - 1,
                          (r.bottom - r.top) * ky - 1));
    });
    auto* part = new PreviewPainter(partFrame);
    std::unique_ptr<CDibImage> cut;
    auto update = [&] {
        const PictureRect r = rect();
        // Scaled into the preview copy by truncation, each far edge kept at least one past the
        // near edge; e.g. with sx 0.2, left 1000 and right 1003 give 200 and max(201, 200) = 201.
        const PictureRect scaled{int(r.left * sx), int(r.top * sy), std::max(int(r.left * sx) + 1, int(r.right * sx)),
                                 std::max(int(r.top * sy) + 1, int(r.bottom * sy))};
        // When the boxes have no area the last valid cut stays on show (none before the first).
        if (r.right > r.left && r.bottom > r.top)
            cut = CropPicture(&source, scaled);
        part->setPicture(cut.get());
        // Repaints the whole preview so its outline follows the boxes.
        pictureFrame->update();
    };
    update();
    // Every box change recomputes the cut and the outline.
    for (QSpinBox* box : boxes)
        QObject::connect(box, &QSpinBox::valueChanged, dialog.get(), update);
    // Parented to the picture frame; its callback captures the boxes by reference and runs only
    // while the dialog exists.
    new CropDrag(whole, QSize(pictureWidth, pictureHeight), [&](QRect r) {
        boxes[0]->setValue(r.left());
        boxes[1]->setValue(r.top());
        // QRect's right()/bottom() are inclusive, so one is added for the exclusive edge; max
        // keeps at least one pixel.
        boxes[2]->setValue(std::max(r.left() + 1, r.right() + 1));
        boxes[3]->setValue(std::max(r.top() + 1, r.bottom() + 1));
    });
    // OK is refused without a message while the area is empty.
    auto acceptable = [&] {
        const PictureRect r = rect();
        return r.right > r.left && r.bottom > r.top;
    };
    if (RunTemplate(dialog.get(), acceptable) != QDialog::Accepted)
        return std::nullopt;
    // In the displayed picture's pixels, not the preview copy's.
    return rect();
}

} // namespace camlyn
