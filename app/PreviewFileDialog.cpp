/*
 * Makes the Qt widget-based open-file dialog, set to several existing files and read-only, with a
 * preview pane taken from a resource template and added as a new grid column. Each change of the
 * current file bumps a request number and hands the path to a worker thread, which decodes it and
 * posts the result back to the UI thread as a queued call. The worker takes only the latest
 * pending path, and showResult drops any result older than the latest request, so fast browsing
 * shows only the last file. The destructor stops and joins the worker; without the template there
 * is neither preview nor worker.
 */
#include "PreviewFileDialog.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "imaging/qt/DibImageQt.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace camlyn {

// Fits the picture into the area, keeping its aspect along the longer side and centring it: a
// 400x200 picture in a 100x100 area gives drawn = 200/400*100 = 50, so the rectangle is (0, 25,
// 100, 50). Any size of zero or below gives an empty rectangle.
QRect FitPreview(int width, int height, int areaWidth, int areaHeight)
{
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    QRect r;
    if (height < width) {
        int drawn = static_cast<int>(static_cast<double>(height) / width * areaWidth);
        r = QRect(0, (areaHeight - drawn) / 2, areaWidth, drawn);
    } else {
        int drawn = static_cast<int>(static_cast<double>(width) / height * areaHeight);
        r = QRect((areaWidth - drawn) / 2, 0, drawn, areaHeight);
    }
    // The intersection keeps the result inside the area.
    return r.intersected(QRect(0, 0, areaWidth, areaHeight));
}

QString PreviewSizeText(qint64 bytes)
{
    // The shift truncates to whole kilobytes: 1535 bytes shows as "1 KB".
    return QString::asprintf("%d KB", static_cast<int>(bytes >> 10));
}

// The black square the picture is drawn in. It repaints itself, so a covered preview comes
// back whole.
class PreviewPane : public QWidget {
public:
    explicit PreviewPane(CPreviewFileDialog& dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
    {
        setObjectName("_PREVIEW_");
        // Opaque painting holds because paintEvent fills the whole rectangle with black each time.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // With no decoded picture the pane stays plain black.
        if (const CDibImage* picture = m_dialog.picture()) {
            QRect target = FitPreview(picture->Width(), picture->Height(), width(), height());
            Draw(*picture, p, target, nullptr);
        }
    }

private:
    CPreviewFileDialog& m_dialog;
};

// Carries a decoded picture and its file size from the worker to the UI thread.
struct CPreviewFileDialog::Result {
    std::unique_ptr<CDibImage> picture;
    qint64 fileSize = 0;
};

CPreviewFileDialog::CPreviewFileDialog(QWidget* parent, const QString& title, const QString& filter)
    : QFileDialog(parent, title, QString(), filter)
{
    // Only the widget-based dialog has the grid layout that attachTemplate extends.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setOption(QFileDialog::ReadOnly, true);
    // Without the template there is no connection and no thread, so the worker is not joinable and
    // the destructor skips the join.
    if (attachTemplate()) {
        connect(this, &QFileDialog::currentChanged, this, &CPreviewFileDialog::updatePreview);
        m_worker = std::thread([this] { workerLoop(); });
    }
}

CPreviewFileDialog::~CPreviewFileDialog()
{
    {
        // m_stop is set under the mutex so the worker's wait predicate cannot miss it.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

bool CPreviewFileDialog::attachTemplate()
{
    // The template is released only after all four controls are found, so a failed template is
    // deleted on return.
    std::unique_ptr<QDialog> preview = ResDialog(146, this);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!preview || !grid)
        return false;
    m_frame = FindControl(preview.get(), 1060);
    m_width = FindControlAs<QLabel>(preview.get(), 1032);
    m_height = FindControlAs<QLabel>(preview.get(), 1033);
    m_size = FindControlAs<QLabel>(preview.get(), 1044);
    if (!m_frame || !m_width || !m_height || !m_size)
        return false;   // a template without its controls: no preview at all
    QDialog* pane = preview.release();
    pane->setWindowFlags(Qt::Widget);
    // The template goes in a new column to the right, spanning every existing row.
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    // The pane is a child of the frame control and is given its full rectangle.
    m_pane = new PreviewPane(*this, m_frame);
    m_pane->setGeometry(m_frame->rect());
    m_pane->show();
    return true;
}

QRect CPreviewFileDialog::previewArea() const
{
    return m_frame ? QRect(m_frame->mapTo(this, QPoint(0, 0)), m_frame->size()) : QRect();
}

void CPreviewFileDialog::updatePreview(const QString& path)
{
    if (path.isEmpty() || !m_pane)
        return;
    m_path = path;
    // The old picture goes at once so the pane paints black; the size labels keep their previous
    // text until the next successful load.
    m_picture.reset();
    m_pane->setGeometry(m_frame->rect());
    m_pane->update();   // black until the new picture is decoded
    {
        std::lock_guard lock(m_mutex);
        m_pendingPath = path;
        // Request numbers start at 1, so the worker, whose done starts at 0, wakes for the first
        // selection.
        m_pendingRequest = ++m_lastRequest;
    }
    m_wake.notify_one();
}

void CPreviewFileDialog::workerLoop()
{
    int done = 0;
    for (;;) {
        QString path;
        int request = 0;
        {
            std::unique_lock lock(m_mutex);
            // Wakes for a stop or for any request number newer than the last one taken.
            m_wake.wait(lock, [&] { return m_stop || m_pendingRequest != done; });
            if (m_stop)
                return;
            path = m_pendingPath;
            // Selections made while a decode runs collapse into one: if requests 3, 4 and 5 arrive
            // while 2 is decoding, the next pass takes only 5.
            request = done = m_pendingRequest;
        }
        auto result = std::make_shared<Result>();
        QFileInfo info(path);
        // A path that is not a file gives a result with a null picture and size 0.
        if (info.isFile()) {
            result->picture = LoadPicture(path.toStdString());
            result->fileSize = info.size();
        }
        // The dialog joins this thread before it goes, so the queued call finds it alive.
        QMetaObject::invokeMethod(this, [this, request, result] { showResult(request, result); },
                                  Qt::QueuedConnection);
    }
}

void CPreviewFileDialog::showResult(int request, std::shared_ptr<Result> result)
{
    if (request != m_lastRequest)
        return;   // a newer selection is on its way
    m_shownRequest = request;
    // A failed load leaves the labels and the black pane as they are but still reports
    // previewShown with loaded false.
    const bool loaded = result->picture != nullptr;
    if (loaded) {
        m_picture = std::move(result->picture);
        m_width->setText(QString::asprintf("%d", m_picture->Width()));
        m_height->setText(QString::asprintf("%d", m_picture->Height()));
        m_size->setText(PreviewSizeText(result->fileSize));
        m_pane->update();
    }
    emit previewShown(request, loaded);
}

} // namespace camlyn
