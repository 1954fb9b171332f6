#pragma once
// CStillCapturePropertyPage: the still filter's settings page, shown as the "Capture" tab
// of the camera property dialog. It edits the filter's BMP file name and takes a snapshot
// into that file on button 1012, reporting the outcome in its own message box.
//
// The dialog drives it like a property page: OnConnect with the filter element, OnActivate
// when the tab is shown, OnApplyChanges on OK/Apply, OnDeactivate and OnDisconnect when it
// closes. The page keeps its own reference to the element between connect and disconnect.
// User-interface thread only.

#include <QString>
#include <QWidget>

typedef struct _GstElement GstElement;

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace camlyn {

class CStillCapturePropertyPage : public QWidget {
  Q_OBJECT

public:
  static constexpr int kTemplateId = 101;
  static constexpr int kTitleStringId = 1015;
  static constexpr int kIdSnapshotButton = 1012;
  static constexpr int kIdFileNameEdit = 1013;
  static constexpr int kIdRealTimeCheck = 1014;

  explicit CStillCapturePropertyPage(QWidget* parent = nullptr);
  ~CStillCapturePropertyPage() override;

  // The tab title ("Capture").
  static QString Title();

  // Connects the page to a still filter and fetches its file name. False when `filter` is
  // null or not a still filter (it lacks the location property or the snapshot signals).
  bool OnConnect(GstElement* filter);
  void OnDisconnect();
  // Shows the file name and lets the controls act.
  void OnActivate();
  void OnDeactivate();
  // Hands the edited file name to the filter; false when no filter is connected.
  bool OnApplyChanges();

  bool IsActive() const { return m_active; }
  bool IsDirty() const { return m_dirty; }

signals:
  // The page has changes to apply (the page site's "dirty" status).
  void statusChanged();

private:
  void OnCommand(int id);
  void SetFileName(const QString& fileName);

  GstElement* m_filter = nullptr;
  QString m_fileName;
  bool m_active = false;
  bool m_dirty = false;
  QPushButton* m_snapshotButton;
  QLineEdit* m_fileNameEdit;
  QLabel* m_destinationLabel;
  QCheckBox* m_realTimeCheck;
  QLabel* m_creditLabel;
};

} // namespace camlyn
