#pragma once
// The capture options dialog (template 148): camera, preview size, picture format and
// folder, video folder, size, frame rate and quality, series count and interval, and the
// time-label and ruler stamps. Every choice is stored in the settings (section "Device") on
// OK; a new preview size rebuilds the graph at once, a new camera is marked for the next
// preview start. UI thread only.

#include "capture/CaptureGeometry.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QObject;
class QWidget;

namespace camlyn {

class CCaptureGraph;

class CaptureOptionsDialog {
public:
    // Control ids of the template; the folder and Refresh buttons are ours.
    enum Control : int {
        kOk = 1, kCancel = 2, kRuler = 1012, kTimeLabel = 1050, kCamera = 1051, kNoCamera = 1052,
        kPreviewSize = 1053, kPictureFormat = 1054, kPhotoFolder = 1055, kPhotoFolderButton = 1056,
        kVideoFolder = 1057, kVideoFolderButton = 1058, kRecordSize = 1059, kVideoFormat = 1060,
        kQuality = 1061, kQualityName = 1062, kFrameRate = 1063, kSeriesCount = 1065,
        kSeriesInterval = 1066, kRefresh = 1067,
    };

    // `controller` receives message 1333 (lParam 3) when the dialog closes.
    CaptureOptionsDialog(QWidget* parent, CCaptureGraph* engine, QObject* controller);
    ~CaptureOptionsDialog();

    // Null when template 148 is missing.
    QDialog* Dialog() const { return m_dialog.get(); }
    int DoModal();

    // The folder chooser (title, start folder) → chosen folder or empty; a native dialog
    // unless replaced (tests).
    void SetFolderChooser(std::function<QString(const QString&, const QString&)> chooser)
    {
        m_chooseFolder = std::move(chooser);
    }

    // The dialog's steps, as the controls call them.
    void Initialise();
    void OnCameraChange(int index);
    void OnPreviewSizeChange();
    void OnQualityMove(int position);
    void ChooseFolder(bool video);
    void RefreshCameras();
    void Ok();
    void Cancel();

private:
    void FillCameras();
    void FillPreviewSizes();
    void FillRecordSizes();
    void FillSeriesCounts();
    void UpdateRulerBox();
    FrameSize ChosenPreviewSize() const;
    void Connect();

    std::unique_ptr<QDialog> m_dialog;
    CCaptureGraph* m_engine;
    QObject* m_controller;
    int m_cameraIndex = 0;
    std::vector<FrameSize> m_sizes;
    QString m_photoFolder;
    QString m_videoFolder;
    std::function<QString(const QString&, const QString&)> m_chooseFolder;
};

// Runs the dialog modally; -1 when the template is missing.
int RunCaptureOptionsDialog(QWidget* parent, CCaptureGraph* engine, QObject* controller);

} // namespace camlyn
