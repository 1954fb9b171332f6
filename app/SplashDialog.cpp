#include "SplashDialog.h"

#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

// The program's own pictures live in a static library, so their registration must be asked
// for by name (outside any namespace).
static void initProgramResources()
{
    Q_INIT_RESOURCE(Camlyn);
}

namespace camlyn {

SplashDialog::SplashDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    initProgramResources();
    setObjectName("dialog_150");
    setWindowTitle(kMessageCaption);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(":/camlyn/bitmaps/157.bmp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    setFixedSize(350, 230);
}

void SplashDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    // As the about box, Return or Space closes it.
    if (isModal() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space))
        accept();
    QDialog::keyPressEvent(event);
}

void SplashDialog::mousePressEvent(QMouseEvent* event)
{
    if (isModal())
        accept();
    QDialog::mousePressEvent(event);
}

} // namespace camlyn
