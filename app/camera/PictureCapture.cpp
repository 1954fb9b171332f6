/*
 * Saves still pictures from the camera, either one at a time on the calling thread or as a timed
 * series handed to a worker queue. Capture grabs a frame, saves it synchronously through the saver
 * and reports the result to the host. A series uses a Qt timer whose ticks enqueue frames into a
 * CPictureSaveQueue, which is created on first use and then kept. The worker's reports are posted
 * as queued calls, so OnSaved, OnFailed and OnProgress run on this object's thread. Pictures the
 * queue could not write are held until the user retries, chooses another folder or discards them,
 * after a drain ends or at close. Prompts go through a replaceable CapturePrompter, with message
 * boxes as the default.
 */
#include "app/camera/PictureCapture.h"

#include "base/Settings.h"
#include "base/SettingsKeys.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "capture/ShutterSound.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QMetaObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimerEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtCore/QTimer>

#include <cstdio>

namespace camlyn {

namespace {

constexpr int kStrDiskFull = 31065;
constexpr int kStrSaveFailed = 31024;
constexpr int kStrPicturesKept = 31101;


// The program's boxes.
class BoxPrompter : public CapturePrompter {
public:
    explicit BoxPrompter(PictureCaptureHost& host) : m_host(host) {}

    void tellSaveFailed(const std::string& path, bool lowSpace) override
    {
        // Low disk space gets its own message without the path; any other failure names the file.
        if (lowSpace)
            ShowMessage(kStrDiskFull, m_host.OwnerWindow());
        else
            ShowMessage(kStrSaveFailed, m_host.OwnerWindow(), {QString::fromStdString(path)});
    }

    HeldChoice askHeld(int count) override
    {
        const QString text = FormatResText(ResString(kStrPicturesKept), {QString::number(count)});
        std::fprintf(stderr, "Camlyn message %d: %s\n", kStrPicturesKept, qPrintable(text));
        QMessageBox box(QMessageBox::Warning, kMessageCaption, text, QMessageBox::NoButton, m_host.OwnerWindow());
        box.setObjectName(QStringLiteral("message_%1").arg(kStrPicturesKept));
        // Plain text buttons: dialogs of this program carry no button icons.
        QPushButton* retry = box.addButton(QObject::tr("Retry"), QMessageBox::AcceptRole);
        QPushButton* save = box.addButton(QObject::tr("Save..."), QMessageBox::ActionRole);
        QPushButton* discard = box.addButton(QObject::tr("Discard"), QMessageBox::DestructiveRole);
        box.setDefaultButton(retry);
        box.setEscapeButton(retry);   // closing the box must not throw pictures away
        QTimer::singleShot(0, &box, [&box] { BringDialogToFront(&box); });
        box.exec();
        // Any other outcome, including closing the box, counts as Retry.
        if (box.clickedButton() == save)
            return HeldChoice::SaveElsewhere;
        if (box.clickedButton() == discard)
            return HeldChoice::Discard;
        return HeldChoice::Retry;
    }

    std::string chooseFolder() override
    {
        // Starts in the photo folder; a cancelled dialog yields an empty string, which the callers
        // treat as no choice made.
        return QFileDialog::getExistingDirectory(m_host.OwnerWindow(), QString(),
                                                 QString::fromStdString(PhotoFolder()))
            .toStdString();
    }

private:
    PictureCaptureHost& m_host;
};

} // namespace

// Uses the photo-path setting, or else a program folder under Documents, or under the home folder
// when no Documents location exists. Trailing slashes are removed, but a lone / stays; for
// example, /data/pics// becomes /data/pics.
std::string PhotoFolder()
{
    QString folder = QString::fromStdString(ReadSettingString(kSectionDevice, kKeyPhotoPath));
    if (folder.isEmpty()) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty())
            documents = QDir::homePath();
        folder = documents + QStringLiteral("/Solvex Camlyn");
    }
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    QDir().mkpath(folder);   // a failure shows when the picture cannot be written
    return folder.toStdString();
}

// Maps the duration setting to milliseconds; for example, index 3 gives 5000 ms, while a negative
// index or 8 and above gives 1000.
int SeriesIntervalMs(int durationIndex)
{
    static constexpr int kIntervals[] = {1000, 2000, 3000, 5000, 10000, 15000, 30000, 60000};
    return durationIndex >= 0 && durationIndex < 8 ? kIntervals[durationIndex] : 1000;
}

// The saver gets the program folder, the naming date and the shared image counter; message boxes
// are the prompter until SetPrompter replaces them.
PictureCapture::PictureCapture(PictureCaptureHost& host, std::atomic<int>& imageNumber, NameDate date,
                               QObject* parent)
    : QObject(parent),
      m_host(host),
      m_saver(GetProgramFolder(), date, imageNumber),
      m_boxes(std::make_unique<BoxPrompter>(host)),
      m_prompter(m_boxes.get()),
      m_sound(std::make_unique<ShutterSound>()),
      m_queueBound(CPictureSaveQueue::DefaultBound())
{
}

PictureCapture::~PictureCapture()
{
    // The worker finishes what it holds before the saver it uses goes.
    m_queue.reset();
}

void PictureCapture::SetPrompter(CapturePrompter* prompter)
{
    // A null prompter restores the message-box prompter.
    m_prompter = prompter ? prompter : m_boxes.get();
}

StillRequest PictureCapture::Request(std::vector<uint8_t> frame, const std::string& extension) const
{
    // The folder and the AddRule setting are read afresh for each request; AddRule counts as on
    // only when it is exactly 1.
    return StillRequest{std::move(frame), PhotoFolder(), extension,
                        ReadSettingInt(kSectionDevice, kKeyAddRule, 0) == 1};
}

void PictureCapture::Capture()
{
    CameraModeFlags& flags = m_host.Flags();
    // captureReady stays false until the end, so a Capture reached again meanwhile returns at
    // once.
    if (!flags.captureReady)
        return;
    flags.captureReady = false;
    std::vector<uint8_t> frame = m_host.GrabFrame();
    // An empty frame skips saving but still re-arms captureReady.
    if (!frame.empty()) {
        const StillRequest request =
            Request(std::move(frame), ImageExtension(ReadSettingString(kSectionDevice, kKeyImageFormat, "jpg")));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        StillResult result = m_saver.Save(request, SaveKind::Single);
        QGuiApplication::restoreOverrideCursor();
        // Only Saved and Failed are acted on; any other status passes silently.
        if (result.status == StillResult::Status::Saved) {
            m_host.PictureSaved(result.path, result.picture.get());
            m_sound->Play();
        } else if (result.status == StillResult::Status::Failed) {
            m_prompter->tellSaveFailed(result.path, result.lowSpace);
        }
    }
    flags.captureReady = true;
}

void PictureCapture::EnsureQueue()
{
    // Built once, then reused by every later series.
    if (m_queue)
        return;
    CPictureSaveQueue::Callbacks callbacks;
    // Worker thread: each report becomes a queued call on this object.
    callbacks.saved = [this](const std::string& path) {
        // The path is captured by value, because the queued call runs after the worker's callback
        // has returned.
        QMetaObject::invokeMethod(this, [this, path] { OnSaved(path); }, Qt::QueuedConnection);
    };
    callbacks.failed = [this](const std::string& path, bool lowSpace) {
        QMetaObject::invokeMethod(this, [this, path, lowSpace] { OnFailed(path, lowSpace); }, Qt::QueuedConnection);
    };
    callbacks.progress = [this](int remaining) {
        QMetaObject::invokeMethod(this, [this, remaining] { OnProgress(remaining); }, Qt::QueuedConnection);
    };
    // The worker uses m_saver, which is why the destructor resets the queue first.
    m_queue = std::make_unique<CPictureSaveQueue>(m_saver, std::move(callbacks), m_queueBound);
}

void PictureCapture::ToggleSeries()
{
    CameraModeFlags& flags = m_host.Flags();
    if (flags.seriesOn) {
        EndSeries();
        return;
    }
    // The flag is set and the enables are updated before the timer starts, so the first tick finds
    // seriesOn true.
    flags.seriesOn = true;
    m_host.UpdateEnables();
    StartSeries();
}

void PictureCapture::StartSeries()
{
    // The queue of an earlier series keeps draining: its frames are the user's pictures.
    EnsureQueue();
    m_queue->StartSeries();
    // The interval, count and format are read once per series; setting changes made during a
    // series apply to the next one.
    m_intervalMs = SeriesIntervalMs(ReadSettingInt(kSectionDevice, kKeyMultiImagesDuration, 0));
    m_limit = ReadSettingInt(kSectionDevice, kKeyMultiImagesCount, 3);
    m_done = 0;
    m_seriesFormat = ImageExtension(ReadSettingString(kSectionDevice, kKeyImageFormat, "jpg"));
    m_failureShown = false;
    // Any earlier timer is killed, so only one series timer runs.
    if (m_timer)
        killTimer(m_timer);
    m_timer = startTimer(m_intervalMs);
}

void PictureCapture::EndSeries()
{
    m_host.Flags().seriesOn = false;
    m_done = 0;
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    // The queue is told the series ended; its pending frames are not dropped here.
    if (m_queue)
        m_queue->EndOfSeries();
    m_host.UpdateEnables();
}

void PictureCapture::Tick()
{
    if (!m_host.Flags().seriesOn)
        return;
    std::vector<uint8_t> frame = m_host.GrabFrame();
    // A tick without a frame neither counts nor checks the limit.
    if (frame.empty())
        return;
    // The limit is checked before queueing. With a limit of 3, ticks 1 to 3 queue a frame and tick
    // 4 ends the series; a limit of 0 or less means no limit.
    if (m_limit > 0 && m_done >= m_limit) {
        EndSeries();
        return;
    }
    EnsureQueue();
    StillRequest request = Request(std::move(frame), m_seriesFormat);
    // At the memory bound the tick is skipped and not counted.
    if (m_queue->Enqueue(request))
        ++m_done;
}

void PictureCapture::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        Tick();
    else
        QObject::timerEvent(event);
}

// Only signals the end of the series to the queue; it does not wait for the worker.
void PictureCapture::StopWorker()
{
    if (m_queue)
        m_queue->EndOfSeries();
}

void PictureCapture::OnSaved(const std::string& path)
{
    // A success re-enables failure messages, so a failure after a recovery is shown again.
    m_failureShown = false;
    m_host.PictureSaved(path, nullptr);
    m_sound->Play();
}

void PictureCapture::OnFailed(const std::string& path, bool lowSpace)
{
    // Later failures stay silent until a save succeeds, a series starts, or held pictures are
    // requeued.
    if (m_failureShown)
        return;
    m_failureShown = true;
    m_prompter->tellSaveFailed(path, lowSpace);
}

void PictureCapture::OnProgress(int remaining)
{
    // Reports of a drain that a new series overtook are stale.
    if (m_host.Flags().seriesOn && remaining > 0)
        return;
    // While a series runs, only the final 0 passes; after it ends, every count reaches the host.
    m_host.ReportProgress(remaining);
    if (remaining == 0 && !m_host.Flags().seriesOn)
        ResolveHeld();
}

void PictureCapture::ResolveHeld()
{
    // m_closed stops prompts after CloseCheck, and m_resolving stops a second prompt while a box
    // is open.
    if (m_closed || m_resolving || !m_queue || m_queue->HeldCount() == 0)
        return;
    m_resolving = true;
    const CapturePrompter::HeldChoice choice = m_prompter->askHeld(m_queue->HeldCount());
    std::string folder;
    if (choice == CapturePrompter::HeldChoice::Retry)
        folder = PhotoFolder();
    else if (choice == CapturePrompter::HeldChoice::SaveElsewhere)
        folder = m_prompter->chooseFolder();
    // Discard takes the held pictures out of the queue and drops them.
    if (choice == CapturePrompter::HeldChoice::Discard) {
        m_queue->TakeHeld();
    } else if (!folder.empty()) {
        std::vector<StillRequest> held = m_queue->TakeHeld();
        for (StillRequest& r : held)
            r.folder = folder;
        m_failureShown = false;
        m_queue->Requeue(std::move(held));
        // The requeued pictures are followed by an end-of-series mark, as a finished series would
        // have.
        m_queue->EndOfSeries();
    }
    m_resolving = false;
    // A cancelled folder choice asks again at the next drain or at close.
}

// Blocks until the worker is idle, then keeps asking about held pictures until none remain or the
// user discards them; a cancelled folder choice asks again. Always returns true.
bool PictureCapture::CloseCheck()
{
    if (m_host.Flags().seriesOn)
        EndSeries();
    if (!m_queue)
        return true;
    for (;;) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_queue->WaitUntilIdle();
        QGuiApplication::restoreOverrideCursor();
        const int held = m_queue->HeldCount();
        if (held == 0)
            break;
        m_resolving = true;   // the queued reports of this drain must not ask again
        const CapturePrompter::HeldChoice choice = m_prompter->askHeld(held);
        m_resolving = false;
        std::string folder;
        // Discard leaves the loop without taking the held pictures, so the queue still holds them
        // when the close goes on.
        if (choice == CapturePrompter::HeldChoice::Discard)
            break;
        folder = choice == CapturePrompter::HeldChoice::Retry ? PhotoFolder() : m_prompter->chooseFolder();
        if (folder.empty())
            continue;
        std::vector<StillRequest> items = m_queue->TakeHeld();
        for (StillRequest& r : items)
            r.folder = folder;
        m_queue->Requeue(std::move(items));
    }
    // The saved pictures join the list before the project is offered for saving.
    m_closed = true;
    // Delivers the queued report calls still posted to this object, so their pictures reach the
    // host before the close; m_closed keeps their progress reports from prompting again.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return true;
}

} // namespace camlyn
