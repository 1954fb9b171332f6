// The colour dialogs: one value with a live preview (139, 143, 140, 142) and the four
// values together (149).

#include "viewer/ui/AdjustDialogs.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "viewer/history/OpenPicture.h"
#include "viewer/ui/PreviewPainter.h"

#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <functional>
#include <vector>

namespace camlyn {

namespace {

constexpr int kCtlOk = 1;
constexpr int kCtlCancel = 2;
constexpr int kCtlSource = 1043;
constexpr int kCtlResult = 1039;
constexpr int kCtlValue = 1040;
constexpr int kCtlReset = 1060;
constexpr int kLargePreviewWidth = 1600;
constexpr int kLargePreviewHeight = 1200;
constexpr int kThumbnailBox = 100;

// A slider and its value box kept in step.
struct ValueControl {
    // start is the value BindValue sets on both controls and the reset button restores.
    QSlider* slider = nullptr;
    QSpinBox* box = nullptr;
    int start = 0;
};

// The before and after previews of a colour dialog; only the latest value is computed.
class ColourPreview : public QObject {
public:
    using Compute = std::function<std::unique_ptr<CDibImage>(const CDibImage&)>;

    // The layout is activated before the preview controls are looked up and their copies made. The
    // constructor ends with one recompute, so the after preview shows the starting value at once.
    ColourPreview(QDialog* dialog, const CDibImage& source, Compute compute)
        : QObject(dialog), m_compute(std::move(compute))
    {
        dialog->layout()->activate();
        QWidget* before = FindControl(dialog, kCtlSource);
        QWidget* after = FindControl(dialog, kCtlResult);
        if (before) {
            m_before = PaintedCopy(source, before);
            (new PreviewPainter(before))->setPicture(m_before.get());
        }
        if (after) {
            m_afterSource = PaintedCopy(source, after);
            m_after = new PreviewPainter(after);
        }
        recompute();
    }

    // Many value changes before the event loop runs produce one recompute. Because the compute
    // reads the controls when it runs, that one recompute uses the latest values.
    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        // The timer takes this as its context, so it is dropped if the preview is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            recompute();
        });
    }

    void recompute()
    {
        // Without an after control there is nothing to show, so nothing is computed.
        if (!m_afterSource || !m_after)
            return;
        // A preview that cannot be made keeps the previous one.
        if (auto result = m_compute(*m_afterSource)) {
            m_result = std::move(result);
            m_after->setPicture(m_result.get());
        }
    }

    const CDibImage* result() const { return m_result.get(); }

private:
    Compute m_compute;
    std::unique_ptr<CDibImage> m_before, m_afterSource, m_result;
    PreviewPainter* m_after = nullptr;
    bool m_pending = false;
};

// The box takes the slider's range, then each follows the other. Qt emits valueChanged only when
// the value changes, so the two connections do not loop. Returns false when either control is
// missing.
bool BindValue(QDialog* dialog, int sliderId, int boxId, int start, ValueControl* out)
{
    out->slider = FindControlAs<QSlider>(dialog, sliderId);
    out->box = FindControlAs<QSpinBox>(dialog, boxId);
    out->start = start;
    if (!out->slider || !out->box)
        return false;
    out->box->setRange(out->slider->minimum(), out->slider->maximum());
    out->slider->setValue(start);
    out->box->setValue(start);
    QObject::connect(out->slider, &QSlider::valueChanged, out->box, &QSpinBox::setValue);
    QObject::connect(out->box, &QSpinBox::valueChanged, out->slider, &QSlider::setValue);
    return true;
}

void BindButtons(QDialog* dialog)
{
    if (auto* ok = FindControlAs<QPushButton>(dialog, kCtlOk))
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    if (auto* cancel = FindControlAs<QPushButton>(dialog, kCtlCancel))
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

int RunModal(QDialog* dialog)
{
    // The zero-delay timer runs once exec has started its event loop, so the dialog is brought
    // forward after it is shown.
    QTimer::singleShot(0, dialog, [dialog] { BringDialogToFront(dialog); });
    return dialog->exec();
}

struct SingleRow {
    int templateId;
    int sliderId;
    int start;
    std::unique_ptr<CDibImage> (*op)(const CDibImage*, int, PictureError*);
};

// The return after the switch covers a value outside the four cases.
SingleRow RowFor(ColourAdjustment kind)
{
    switch (kind) {
    case ColourAdjustment::Brightness: return {139, 1031, 0, &Brightness};
    // Contrast starts at 50, the value that leaves the picture unchanged.
    case ColourAdjustment::Contrast: return {143, 1053, 50, &Contrast};
    case ColourAdjustment::Hue: return {140, 1031, 0, &Hue};
    case ColourAdjustment::Saturation: return {142, 1031, 0, &Saturation};
    }
    return {139, 1031, 0, &Brightness};
}

} // namespace

std::unique_ptr<CDibImage> ThumbnailPreviewSource(const CDibImage& picture)
{
    const int w = picture.Width(), h = picture.Height();
    if (w < 1 || h < 1)
        return nullptr;
    // Within the 100-pixel box, aspect kept, and never thinner than one pixel.
    int tw = kThumbnailBox, th = kThumbnailBox;
    // A 400 × 300 picture gives 100 × 75; a 10000 × 5 one gives 100 × 1 because of the lower
    // bound.
    if (h < w)
        th = std::max(1, int(int64_t(h) * kThumbnailBox / w));
    else
        tw = std::max(1, int(int64_t(w) * kThumbnailBox / h));
    return ScalePicture(&picture, tw, th);
}

std::unique_ptr<CDibImage> LargePreviewSource(const CDibImage& picture)
{
    // Only a picture larger on both sides is scaled, and then to exactly 1600 × 1200 whatever its
    // aspect; 2000 × 1000 is copied unchanged.
    if (picture.Width() > kLargePreviewWidth && picture.Height() > kLargePreviewHeight)
        return ScalePicture(&picture, kLargePreviewWidth, kLargePreviewHeight);
    return CopyPicture(&picture);
}

// The preview applies brightness, contrast, saturation and hue in that order. A failure at any
// stage gives null, and the intermediate pictures are released on return.
std::unique_ptr<CDibImage> ApplyFilter(const CDibImage& source, const FilterValues& v)
{
    auto b = Brightness(&source, v.brightness);
    auto c = b ? Contrast(b.get(), v.contrast) : nullptr;
    auto s = c ? Saturation(c.get(), v.saturation) : nullptr;
    return s ? Hue(s.get(), v.hue) : nullptr;
}

bool ApplyFilterEdits(OpenPicture& picture, const FilterValues& v)
{
    // Uses the same order as ApplyFilter. && stops at the first edit that fails, and the edits
    // before it are not undone here.
    return picture.AdjustBrightness(v.brightness) && picture.AdjustContrast(v.contrast) &&
           picture.AdjustSaturation(v.saturation) && picture.AdjustHue(v.hue);
}

std::optional<int> RunColourDialog(QWidget* parent, ColourAdjustment kind, const CDibImage& source)
{
    const SingleRow row = RowFor(kind);
    std::unique_ptr<QDialog> dialog = ResDialog(row.templateId, parent);
    ValueControl value;
    if (!dialog || !BindValue(dialog.get(), row.sliderId, kCtlValue, row.start, &value))
        return std::nullopt;
    BindButtons(dialog.get());
    // The compute reads the box at call time rather than capturing a value, so each scheduled
    // recompute sees the current setting.
    auto* preview = new ColourPreview(dialog.get(), source, [op = row.op, box = value.box](const CDibImage& s) {
        return op(&s, box->value(), nullptr);
    });
    QObject::connect(value.box, &QSpinBox::valueChanged, preview, &ColourPreview::schedule);
    if (RunModal(dialog.get()) != QDialog::Accepted)
        return std::nullopt;
    // The dialog still exists here, so the accepted value is read from its box.
    return value.box->value();
}

std::optional<FilterValues> RunFilterDialog(QWidget* parent, const CDibImage& source)
{
    std::unique_ptr<QDialog> dialog = ResDialog(149, parent);
    if (!dialog)
        return std::nullopt;
    ValueControl brightness, contrast, saturation, hue;
    // Each slider is paired with its box and start value; contrast starts at 50 as in the single
    // dialog. Any missing control ends the dialog with no result.
    if (!BindValue(dialog.get(), 1031, 1041, 0, &brightness) || !BindValue(dialog.get(), 1053, 1059, 50, &contrast) ||
        !BindValue(dialog.get(), 1054, 1045, 0, &saturation) || !BindValue(dialog.get(), 1055, 1042, 0, &hue))
        return std::nullopt;
    BindButtons(dialog.get());
    auto values = [&] {
        return FilterValues{brightness.box->value(), contrast.box->value(), saturation.box->value(), hue.box->value()};
    };
    auto* preview = new ColourPreview(dialog.get(), source, [values](const CDibImage& s) { return ApplyFilter(s, values()); });
    for (ValueControl* v : {&brightness, &contrast, &saturation, &hue})
        QObject::connect(v->box, &QSpinBox::valueChanged, preview, &ColourPreview::schedule);
    if (auto* reset = FindControlAs<QPushButton>(dialog.get(), kCtlReset))
        QObject::connect(reset, &QPushButton::clicked, dialog.get(), [&] {
            for (ValueControl* v : {&brightness, &contrast, &saturation, &hue})
                v->box->setValue(v->start);
        });
    if (RunModal(dialog.get()) != QDialog::Accepted)
        return std::nullopt;
    // The returned values are read from the boxes after the dialog was accepted.
    return values();
}

} // namespace camlyn
