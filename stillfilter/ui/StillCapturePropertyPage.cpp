// GStreamer first: its GLib headers use identifiers that Qt's keywords would rewrite.
#include <gst/gst.h>

#include "stillfilter/ui/StillCapturePropertyPage.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace camlyn {

namespace {

constexpr char kSnapshotCaption[] = "Zorvo Snapshot Filter";
constexpr char kSnapshotOk[] = "Snapshot OK!";
constexpr char kSnapshotFailed[] = "Snapshot Failed!";

// A still filter is recognised by what it offers, not by its type: it needs a "location" property
// and both the "snapshot" and "save-snapshot" signals. OnConnect refuses any element that lacks
// one of the three.
bool IsStillFilter(GstElement* element) {
  const GType type = G_OBJECT_TYPE(element);
  return g_object_class_find_property(G_OBJECT_GET_CLASS(element), "location") &&
         g_signal_lookup("snapshot", type) != 0 && g_signal_lookup("save-snapshot", type) != 0;
}

} // namespace

// Builds the controls of template 101 by hand. The destination label and the real-time check box
// are created but hidden, so only the button, the file name edit and the credit line show. Each
// commanded control is named after its numeric id, for example ctl_1012 for the snapshot button.
CStillCapturePropertyPage::CStillCapturePropertyPage(QWidget* parent) : QWidget(parent) {
  m_snapshotButton = new QPushButton(QStringLiteral("ZTP"), this);
  m_fileNameEdit = new QLineEdit(this);
  m_destinationLabel = new QLabel(QStringLiteral("Destination File (BMP):"), this);
  m_realTimeCheck = new QCheckBox(QStringLiteral("Real Time Capture"), this);
  m_creditLabel = new QLabel(QStringLiteral("Still image filter by the Camlyn developers"), this);
  m_snapshotButton->setObjectName(QStringLiteral("ctl_%1").arg(kIdSnapshotButton));
  m_fileNameEdit->setObjectName(QStringLiteral("ctl_%1").arg(kIdFileNameEdit));
  m_realTimeCheck->setObjectName(QStringLiteral("ctl_%1").arg(kIdRealTimeCheck));
  m_destinationLabel->setVisible(false);
  m_realTimeCheck->setVisible(false);

  // Template 101 is laid out in dialog units: a quarter of the average character width
  // across, an eighth of the character height down.
  const QFontMetrics metrics(font());
  const int unitX = metrics.averageCharWidth();
  const int unitY = metrics.height();
  // With an average character width of 8 and a height of 16, the button at (151, 41), sized 50 ×
  // 14, lands at x = 151·8/4 = 302 and y = 41·16/8 = 82, and measures 100 × 28 pixels. Multiplying
  // before dividing keeps the rounding loss small.
  auto place = [&](QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(x * unitX / 4, y * unitY / 8, width * unitX / 4, height * unitY / 8);
  };
  place(m_snapshotButton, 151, 41, 50, 14);
  place(m_fileNameEdit, 9, 18, 193, 14);
  place(m_destinationLabel, 9, 7, 72, 8);
  place(m_realTimeCheck, 10, 42, 75, 10);
  place(m_creditLabel, 75, 88, 123, 8);
  setMinimumSize(205 * unitX / 4, 96 * unitY / 8);

  // All three controls feed OnCommand with their id. The lambdas drop the signal arguments, so
  // OnCommand reads the current edit text itself.
  connect(m_snapshotButton, &QPushButton::clicked, this, [this] { OnCommand(kIdSnapshotButton); });
  connect(m_fileNameEdit, &QLineEdit::textChanged, this, [this] { OnCommand(kIdFileNameEdit); });
  connect(m_realTimeCheck, &QCheckBox::toggled, this, [this] { OnCommand(kIdRealTimeCheck); });
}

CStillCapturePropertyPage::~CStillCapturePropertyPage() { OnDisconnect(); }

QString CStillCapturePropertyPage::Title() { return QStringLiteral("Capture"); }

// Any earlier filter is released before the new one is referenced, so connecting twice still holds
// a single reference. The page stays inactive until OnActivate. A null location reads as an empty
// name, and g_free accepts the null.
bool CStillCapturePropertyPage::OnConnect(GstElement* filter) {
  if (!filter || !IsStillFilter(filter)) return false;
  OnDisconnect();
  m_filter = GST_ELEMENT(gst_object_ref(filter));
  gchar* location = nullptr;
  g_object_get(m_filter, "location", &location, nullptr);
  m_fileName = QString::fromUtf8(location ? location : "");
  g_free(location);
  m_active = false;
  return true;
}

void CStillCapturePropertyPage::OnDisconnect() {
  if (m_filter) gst_object_unref(m_filter);
  m_filter = nullptr;
}

void CStillCapturePropertyPage::OnActivate() {
  m_fileNameEdit->setText(m_fileName);
  m_active = true;
}

void CStillCapturePropertyPage::OnDeactivate() { m_active = false; }

// Writes the edit's text to the filter and clears the dirty flag. Only a later command on an
// active page sets the flag again.
bool CStillCapturePropertyPage::OnApplyChanges() {
  if (!m_filter) return false;
  SetFileName(m_fileNameEdit->text());
  m_dirty = false;
  return true;
}

// The cached name is updated even without a filter, so OnActivate can show it later. The filter
// receives the name as UTF-8.
void CStillCapturePropertyPage::SetFileName(const QString& fileName) {
  m_fileName = fileName;
  if (m_filter) g_object_set(m_filter, "location", fileName.toUtf8().constData(), nullptr);
}

void CStillCapturePropertyPage::OnCommand(int id) {
  if (!m_active) return; // an inactive page swallows every command
  // Every command on an active page marks it dirty, snapshots included. Only changes to the edit
  // and the check box announce this through statusChanged.
  m_dirty = true;
  if (id != kIdSnapshotButton) {
    emit statusChanged();
    return;
  }
  if (!m_filter) return;
  // The text on screen goes to the filter before the snapshot, so the picture is saved under that
  // name even before Apply.
  SetFileName(m_fileNameEdit->text());
  // Only a returned 0 counts as success; any other value, including the preset 1, shows the
  // failure message.
  gint failed = 1;
  g_signal_emit_by_name(m_filter, "save-snapshot", &failed);
  // exec makes the message box modal, so OnCommand does not return until the user presses OK.
  QMessageBox box(QMessageBox::Information, QString::fromLatin1(kSnapshotCaption),
                  QString::fromLatin1(failed == 0 ? kSnapshotOk : kSnapshotFailed), QMessageBox::Ok);
  box.exec();
}

} // namespace camlyn
