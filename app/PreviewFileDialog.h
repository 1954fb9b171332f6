#pragma once
// CPreviewFileDialog: the Import dialog. A Qt file dialog (never the desktop's own, which
// cannot take extra controls) for several existing pictures, with the preview template 146
// beside the file list: whenever the current file changes, the picture is shown fitted into
// the preview square with its width, height and file size. Pictures are decoded on a worker
// thread of the dialog; only the newest request is shown, so fast browsing never queues up
// decodes or shows an older picture over a newer one. UI thread only; the worker touches no
// widget and ends before the dialog does.

#include "imaging/DibImage.h"

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QFileDialog>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QLabel;

namespace camlyn {

// Where a w x h picture stands in an aw x ah area: the full width when it is wider than
// high, else the full height, centred, clipped to the area. Empty for an empty picture.
QRect FitPreview(int width, int height, int areaWidth, int areaHeight);
// The size text of the preview: whole KiB, truncated ("%d KB").
QString PreviewSizeText(qint64 bytes);

class PreviewPane;

class CPreviewFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CPreviewFileDialog(QWidget* parent, const QString& title, const QString& filter);
    ~CPreviewFileDialog() override;

    // The picture on show (null when none) and the area it is fitted into.
    const CDibImage* picture() const { return m_picture.get(); }
    QRect previewArea() const;
    // Requests handed to the worker and results shown; for tests and the benchmark.
    int shownRequest() const { return m_shownRequest; }
    int lastRequest() const { return m_lastRequest; }

    // The preview update for `path` (the dialog runs it on every change of the current file).
    void updatePreview(const QString& path);

signals:
    void previewShown(int request, bool loaded);

private:
    struct Result;
    void workerLoop();
    void showResult(int request, std::shared_ptr<Result> result);
    bool attachTemplate();

    std::unique_ptr<CDibImage> m_picture;
    QString m_path;
    QWidget* m_frame = nullptr;          // control 1060
    PreviewPane* m_pane = nullptr;       // child of 1060
    QLabel* m_width = nullptr;
    QLabel* m_height = nullptr;
    QLabel* m_size = nullptr;
    int m_lastRequest = 0;
    int m_shownRequest = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QString m_pendingPath;
    int m_pendingRequest = 0;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace camlyn
