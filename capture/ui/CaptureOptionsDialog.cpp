/*
 * Runs the capture options dialog built from resource template 148, reading and writing the
 * "Device" settings section. DoModal calls Initialise, which fills the lists in a fixed order: the
 * camera first (setting m_cameraIndex), then preview sizes from that camera (setting m_sizes),
 * then record sizes bounded by the widest entry of m_sizes, then series counts that depend on the
 * chosen preview size. Control signals wired in Connect re-run parts of that chain when the camera
 * or preview size changes. Ok writes every choice back, rebuilds the graph for a new preview size
 * and posts the stop message; Cancel and Escape post it through the rejected signal.
 */
#include "capture/ui/CaptureOptionsDialog.h"

#include "base/ResolutionTable.h"
#include "base/Settings.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/CameraMessages.h"
#include "capture/CaptureFolders.h"
#include "capture/CaptureGraph.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <algorithm>

namespace camlyn {

namespace {

// The quality label shows string 31068 + position for positions 0 to 2, and 31071 for any other
// position.
constexpr int kStrQualityLow = 31068;       // 31069, 31070 follow; 31071 any other value
constexpr int kStrRefreshFailed = 31077;
constexpr int kStrNoLimit = 31086;
// Series counts are offered from 3 upward: 3 + 8 entries gives "3" to "10".
constexpr int kCountEntries = 8;            // "3" ... "10"

QString Text(const std::string& s) { return QString::fromStdString(s); }
// Compared through QString so that the match ignores case, e.g. a stored "png" picks the "PNG"
// entry.
bool SameText(const std::string& a, const std::string& b)
{
    return Text(a).compare(Text(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CaptureOptionsDialog::CaptureOptionsDialog(QWidget* parent, CCaptureGraph* engine, QObject* controller)
    : m_dialog(ResDialog(148, parent)), m_engine(engine), m_controller(controller)
{
    // The default chooser is a directories-only native dialog parented to the options dialog;
    // tests replace it through SetFolderChooser.
    m_chooseFolder = [this](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(m_dialog.get(), title, start, QFileDialog::ShowDirsOnly);
    };
    // With no template m_dialog is null: nothing is connected and DoModal returns -1.
    if (m_dialog)
        Connect();
}

CaptureOptionsDialog::~CaptureOptionsDialog() = default;

void CaptureOptionsDialog::Connect()
{
    QDialog* d = m_dialog.get();
    // Each control is looked up by id, and a control missing from the template is simply left
    // unconnected.
    if (auto* camera = FindControlAs<QComboBox>(d, kCamera))
        QObject::connect(camera, &QComboBox::activated, d, [this](int index) { OnCameraChange(index); });
    if (auto* sizes = FindControlAs<QComboBox>(d, kPreviewSize))
        QObject::connect(sizes, &QComboBox::activated, d, [this] { OnPreviewSizeChange(); });
    if (auto* quality = FindControlAs<QSlider>(d, kQuality))
        QObject::connect(quality, &QSlider::valueChanged, d, [this](int v) { OnQualityMove(v); });
    if (auto* b = FindControlAs<QPushButton>(d, kPhotoFolderButton))
        QObject::connect(b, &QPushButton::clicked, d, [this] { ChooseFolder(false); });
    if (auto* b = FindControlAs<QPushButton>(d, kVideoFolderButton))
        QObject::connect(b, &QPushButton::clicked, d, [this] { ChooseFolder(true); });
    if (auto* b = FindControlAs<QPushButton>(d, kRefresh))
        QObject::connect(b, &QPushButton::clicked, d, [this] { RefreshCameras(); });
    if (auto* b = FindControlAs<QPushButton>(d, kOk))
        QObject::connect(b, &QPushButton::clicked, d, [this] { Ok(); });
    if (auto* b = FindControlAs<QPushButton>(d, kCancel))
        QObject::connect(b, &QPushButton::clicked, d, [this] { Cancel(); });
    // Escape and the window's close button cancel as the Cancel button does.
    QObject::connect(d, &QDialog::rejected, d, [this] {
        // Ok closes with done(Accepted), which does not emit rejected, so each way of closing
        // posts the stop message once.
        PostControllerMessage(m_controller, kMsgStopCameraActivity, 0, 3);
    });
}

int CaptureOptionsDialog::DoModal()
{
    if (!m_dialog)
        return -1;
    Initialise();
    QDialog* raw = m_dialog.get();
    // A zero-delay timer fires only once exec's event loop is running, that is after the dialog is
    // shown, so it can be raised.
    QTimer::singleShot(0, raw, [raw] { BringDialogToFront(raw); });
    return m_dialog->exec();
}

void CaptureOptionsDialog::Initialise()
{
    QDialog* d = m_dialog.get();
    d->setWindowIcon(ResIcon(128));
    // Without an engine there is no device list, so every control keeps its template state.
    if (!m_engine)
        return;
    FillCameras();
    FillPreviewSizes();
    FillRecordSizes();

    // A stored value outside 0..2, for example 5, falls back to 2.
    int quality = ReadSettingInt(kSectionDevice, "Video Record Quality", 2);
    if (quality < 0 || quality > 2)
        quality = 2;
    if (auto* slider = FindControlAs<QSlider>(d, kQuality)) {
        slider->setRange(0, 2);
        slider->setValue(quality);
    }
    // Called directly because setValue emits valueChanged only when the value changes, so a slider
    // already at the stored position would leave the label unset.
    OnQualityMove(quality);

    if (auto* format = FindControlAs<QComboBox>(d, kVideoFormat)) {
        format->clear();
        format->addItem(QStringLiteral("WMV"));
        // A stored "MPG" asks for an entry that is not offered: the one entry stays chosen.
        format->setCurrentIndex(0);
    }
    if (auto* rates = FindControlAs<QComboBox>(d, kFrameRate)) {
        rates->clear();
        for (const char* r : {"30", "25", "20", "15", "10", "5"})
            rates->addItem(QString::fromLatin1(r));
        const int index = ReadSettingInt(kSectionDevice, "Video Record FPS", 1);
        // The stored value is a list index, not a rate: a missing setting gives 1 ("25"), and an
        // index outside 0..5 gives 2 ("20").
        rates->setCurrentIndex(index >= 0 && index < rates->count() ? index : 2);
    }
    if (auto* pictures = FindControlAs<QComboBox>(d, kPictureFormat)) {
        pictures->clear();
        pictures->addItems({"JPG", "BMP", "PNG"});
        const std::string stored = ReadSettingString(kSectionDevice, "Image Format");
        int chosen = 0;
        for (int i = 0; i < pictures->count(); ++i)
            if (SameText(pictures->itemText(i).toStdString(), stored))
                chosen = i;
        // No match, including an empty setting, leaves index 0 ("JPG").
        pictures->setCurrentIndex(chosen);
    }
    // The folders live in members: Ok writes these, not the line-edit text, so only the folder
    // buttons change them.
    m_photoFolder = Text(PhotoFolder());
    m_videoFolder = Text(VideoFolder());
    if (auto* e = FindControlAs<QLineEdit>(d, kPhotoFolder))
        e->setText(m_photoFolder);
    if (auto* e = FindControlAs<QLineEdit>(d, kVideoFolder))
        e->setText(m_videoFolder);

    // Must follow FillPreviewSizes, because the count list drops its "no limit" entry for large
    // preview sizes.
    FillSeriesCounts();
    if (auto* intervals = FindControlAs<QComboBox>(d, kSeriesInterval)) {
        intervals->clear();
        intervals->addItems({"5", "10", "15", "30", "60"});
        const int index = ReadSettingInt(kSectionDevice, "Multi Images Duration", 0);
        // The stored interval is a list index; outside 0..4 it falls back to 0 ("5").
        intervals->setCurrentIndex(index >= 0 && index < intervals->count() ? index : 0);
    }
    if (auto* stamp = FindControlAs<QCheckBox>(d, kTimeLabel))
        stamp->setChecked(ReadSettingInt(kSectionDevice, "Add Time Lable", 0) != 0);
    // The ruler box is enabled only for a preview of at least 640 x 480, but its checked state is
    // still restored from the setting when it is disabled.
    UpdateRulerBox();
    if (auto* ruler = FindControlAs<QCheckBox>(d, kRuler))
        ruler->setChecked(ReadSettingInt(kSectionDevice, "Add Rule", 0) != 0);
}

void CaptureOptionsDialog::FillCameras()
{
    QDialog* d = m_dialog.get();
    auto* list = FindControlAs<QComboBox>(d, kCamera);
    const CaptureDevices& cameras = m_engine->Devices();
    const std::string vid = ReadSettingString(kSectionDevice, "Selected VID");
    const std::string pid = ReadSettingString(kSectionDevice, "Selected PID");
    m_cameraIndex = 0;
    // The camera is matched on both VID and PID, ignoring case; when nothing matches, the first
    // camera (index 0) is chosen.
    for (int i = 0; i < cameras.Count(); ++i)
        if (SameText(cameras.At(i).vid, vid) && SameText(cameras.At(i).pid, pid)) {
            m_cameraIndex = i;
            break;
        }
    if (list) {
        list->clear();
        for (int i = 0; i < cameras.Count(); ++i)
            list->addItem(Text(cameras.At(i).label));
        // With no camera, the list shows no selection and is disabled, and the "no camera" note
        // below is shown instead.
        list->setCurrentIndex(cameras.Count() ? m_cameraIndex : -1);
        list->setEnabled(cameras.Count() > 0);
    }
    if (QWidget* note = FindControl(d, kNoCamera)) {
        note->setVisible(cameras.Count() == 0);
        note->setEnabled(cameras.Count() == 0);
    }
}

void CaptureOptionsDialog::FillPreviewSizes()
{
    const CaptureDevices& cameras = m_engine->Devices();
    // An index outside the device list, such as -1 after an empty list, falls back to the sizes of
    // all devices together.
    m_sizes = m_cameraIndex >= 0 && m_cameraIndex < cameras.Count() ? cameras.At(m_cameraIndex).sizes
                                                                   : cameras.AllSizes();
    // Sorted by width only; the stable sort keeps sizes of equal width in device order, so
    // m_sizes.back() is the widest but not always the tallest.
    std::stable_sort(m_sizes.begin(), m_sizes.end(),
                     [](FrameSize a, FrameSize b) { return a.width < b.width; });
    auto* list = FindControlAs<QComboBox>(m_dialog.get(), kPreviewSize);
    if (!list)
        return;
    list->clear();
    if (cameras.Count() == 0)
        m_sizes.clear();
    const FrameSize stored{ReadSettingInt(kSectionDevice, "Video Preview CX", 320),
                           ReadSettingInt(kSectionDevice, "Video Preview CY", 240)};
    // The default choice is the last, widest size; a stored size (320 x 240 when unset) that is in
    // the list overrides it, and an empty list gives -1.
    int chosen = static_cast<int>(m_sizes.size()) - 1;
    for (size_t i = 0; i < m_sizes.size(); ++i) {
        list->addItem(QString::asprintf("%d x %d", m_sizes[i].width, m_sizes[i].height));
        if (m_sizes[i] == stored)
            chosen = static_cast<int>(i);
    }
    list->setCurrentIndex(chosen);
    list->setEnabled(cameras.Count() > 0);
}

void CaptureOptionsDialog::FillRecordSizes()
{
    auto* list = FindControlAs<QComboBox>(m_dialog.get(), kRecordSize);
    if (!list)
        return;
    list->clear();
    // A default FrameSize is used when there are no sizes, but then every table row is offered.
    const FrameSize largest = m_sizes.empty() ? FrameSize{} : m_sizes.back();
    // Each entry keeps its table row: the stored value is the row, also where rows are
    // skipped, so that the recording reads the size that was chosen.
    for (size_t row = 0; row < kResolutionCount; ++row) {
        const ResolutionEntry& entry = ResolutionTable()[row];
        // A row is offered only when it fits the widest preview size on both sides; for example,
        // with 1280 x 720 a 1920 x 1080 row is left out.
        if (m_sizes.empty() || (entry.width <= largest.width && entry.height <= largest.height))
            list->addItem(Text(std::string(entry.label)), static_cast<int>(row));
    }
    const int stored = ReadSettingInt(kSectionDevice, "Video Record Resolution", 5);
    // The setting holds a table row (default 5), found through the item data; a row no longer
    // offered selects the last, largest entry that is offered.
    const int found = list->findData(stored);
    list->setCurrentIndex(found >= 0 ? found : list->count() - 1);
}

void CaptureOptionsDialog::FillSeriesCounts()
{
    auto* list = FindControlAs<QComboBox>(m_dialog.get(), kSeriesCount);
    if (!list)
        return;
    list->clear();
    for (int n = 3; n < 3 + kCountEntries; ++n)
        list->addItem(QString::number(n));
    // An empty preview choice reads as a default FrameSize and keeps the "no limit" entry.
    const FrameSize size = ChosenPreviewSize();
    // Without a limit a large picture series soon fills the disk: not offered there.
    if (!(size.width > 800 || size.height > 600))
        list->addItem(ResString(kStrNoLimit));
    int index = ReadSettingInt(kSectionDevice, "Multi Images Count Selected", 0);
    // A stored index that no longer exists, such as 8 once "no limit" is dropped, becomes 0 ("3").
    if (index < 0 || index >= list->count())
        index = 0;
    list->setCurrentIndex(index);
    // The corrected index is written back at once, before OK, so the setting never points past the
    // list.
    WriteSettingInt(kSectionDevice, "Multi Images Count Selected", index);
}

FrameSize CaptureOptionsDialog::ChosenPreviewSize() const
{
    auto* list = FindControlAs<QComboBox>(m_dialog.get(), kPreviewSize);
    const int index = list ? list->currentIndex() : -1;
    // No selection, or an index past m_sizes, gives a default FrameSize.
    return index >= 0 && index < static_cast<int>(m_sizes.size()) ? m_sizes[static_cast<size_t>(index)]
                                                                  : FrameSize{};
}

void CaptureOptionsDialog::UpdateRulerBox()
{
    const FrameSize size = ChosenPreviewSize();
    if (auto* ruler = FindControlAs<QCheckBox>(m_dialog.get(), kRuler))
        ruler->setEnabled(size.width >= 640 && size.height >= 480);
}

void CaptureOptionsDialog::OnCameraChange(int index)
{
    // Only the two size lists are refilled here; the ruler box and the series counts keep their
    // state until the preview size list itself is changed.
    m_cameraIndex = index;
    FillPreviewSizes();
    FillRecordSizes();
}

void CaptureOptionsDialog::OnPreviewSizeChange()
{
    UpdateRulerBox();
    FillSeriesCounts();
}

void CaptureOptionsDialog::OnQualityMove(int position)
{
    if (auto* name = FindControlAs<QLabel>(m_dialog.get(), kQualityName))
        name->setText(ResString(position >= 0 && position <= 2 ? kStrQualityLow + position : 31071));
}

void CaptureOptionsDialog::ChooseFolder(bool video)
{
    QString& folder = video ? m_videoFolder : m_photoFolder;
    const QString chosen = m_chooseFolder(video ? QStringLiteral("Select Video Folder Path")
                                                : QStringLiteral("Select Photo Folder Path"),
                                          folder);
    // An empty result means the chooser was cancelled: the folder and the setting stay as they
    // were.
    if (chosen.isEmpty())
        return;
    folder = chosen;
    // The path is stored immediately, so it stays chosen even if the dialog is then cancelled.
    WriteSettingString(kSectionDevice, video ? "Video Path" : "Photo Path", chosen.toStdString());
    if (auto* e = FindControlAs<QLineEdit>(m_dialog.get(), video ? kVideoFolder : kPhotoFolder))
        e->setText(chosen);
}

void CaptureOptionsDialog::RefreshCameras()
{
    if (!m_engine)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The engine re-attaches for preview only, which re-reads its device list.
    const bool ok = Succeeded(m_engine->Initialise(AttachFlag::Attach, RecordFlag::PreviewOnly));
    // The wait cursor is restored before any message box, so the message does not show a busy
    // cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        ShowMessage(kStrRefreshFailed, m_dialog.get());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The lists are refilled even after a failure, from whatever device list the engine now holds.
    FillCameras();
    FillPreviewSizes();
    FillRecordSizes();
    QGuiApplication::restoreOverrideCursor();
}

void CaptureOptionsDialog::Ok()
{
    QDialog* d = m_dialog.get();
    if (!m_engine || m_engine->Devices().Count() == 0) {
        // Nothing to store without a camera.
        d->reject();
        return;
    }
    const CaptureDevices& cameras = m_engine->Devices();
    if (m_cameraIndex >= 0 && m_cameraIndex < cameras.Count()) {
        const CaptureDevice& camera = cameras.At(m_cameraIndex);
        if (!SameText(camera.vid, ReadSettingString(kSectionDevice, "Selected VID")) ||
            !SameText(camera.pid, ReadSettingString(kSectionDevice, "Selected PID"))) {
            // "Device Changed" is marked only when the chosen camera differs by VID or PID from
            // the stored one.
            WriteSettingString(kSectionDevice, "Device Changed", "TRUE");
            WriteSettingString(kSectionDevice, "Selected VID", camera.vid);
            WriteSettingString(kSectionDevice, "Selected PID", camera.pid);
        }
    }
    auto text = [d](int id) {
        auto* c = FindControlAs<QComboBox>(d, id);
        return c ? c->currentText().toStdString() : std::string();
    };
    auto index = [d](int id) {
        auto* c = FindControlAs<QComboBox>(d, id);
        // A missing combo reads as index -1.
        return c ? c->currentIndex() : -1;
    };
    auto checked = [d](int id) {
        auto* c = FindControlAs<QCheckBox>(d, id);
        return c && c->isChecked() ? 1 : 0;
    };
    WriteSettingString(kSectionDevice, "Image Format", text(kPictureFormat));
    WriteSettingString(kSectionDevice, "Photo Path", m_photoFolder.toStdString());
    WriteSettingString(kSectionDevice, "Video Path", m_videoFolder.toStdString());
    // Only "WMV" is offered, so index 0 stores "WMV"; a missing combo (index -1) stores "MPG".
    WriteSettingString(kSectionDevice, "Video Format", index(kVideoFormat) != 0 ? "MPG" : "WMV");
    WriteSettingInt(kSectionDevice, "Video Record FPS", index(kFrameRate));
    if (auto* sizes = FindControlAs<QComboBox>(d, kRecordSize); sizes && sizes->currentIndex() >= 0)
        WriteSettingInt(kSectionDevice, "Video Record Resolution", sizes->currentData().toInt());
    if (auto* slider = FindControlAs<QSlider>(d, kQuality))
        WriteSettingInt(kSectionDevice, "Video Record Quality", slider->value());
    const FrameSize chosen = ChosenPreviewSize();
    // The graph is rebuilt only for a real size that differs from the engine's current preview
    // size.
    if (chosen.width > 0 && !(chosen == m_engine->PreviewSize())) {
        WriteSettingInt(kSectionDevice, "Video Preview CX", chosen.width);
        WriteSettingInt(kSectionDevice, "Video Preview CY", chosen.height);
        m_engine->Rebuild(chosen.width, chosen.height);
    }
    const int count = index(kSeriesCount);
    WriteSettingInt(kSectionDevice, "Multi Images Count Selected", count);
    // Index 0..7 stores the count itself, e.g. index 2 stores 5; the "no limit" entry (index 8) or
    // no selection stores -1.
    WriteSettingInt(kSectionDevice, "Multi Images Count", count >= 0 && count < kCountEntries ? count + 3 : -1);
    WriteSettingInt(kSectionDevice, "Multi Images Duration", index(kSeriesInterval));
    WriteSettingInt(kSectionDevice, "Add Time Lable", checked(kTimeLabel));
    WriteSettingInt(kSectionDevice, "Add Rule", checked(kRuler));
    PostControllerMessage(m_controller, kMsgStopCameraActivity, 0, 3);
    // done(Accepted) does not emit rejected, so the message posted above is the only one for this
    // close.
    d->done(QDialog::Accepted);
}

void CaptureOptionsDialog::Cancel()
{
    // The rejected signal posts the stop request.
    m_dialog->reject();
}

int RunCaptureOptionsDialog(QWidget* parent, CCaptureGraph* engine, QObject* controller)
{
    // The dialog lives only on this stack frame, for the length of the modal run.
    CaptureOptionsDialog dialog(parent, engine, controller);
    return dialog.DoModal();
}

} // namespace camlyn
