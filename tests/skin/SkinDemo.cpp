// camlyn-skin-demo: shows the default skin on a real display the way the main window uses
// it, so that it can be looked at and screenshot. Options: --hover NAME, --press NAME,
// --tip NAME, --live (camera running: the "My" buttons shown), --size WxH (as
// maximised), --quit-after MS.
#include "base/ui/ResourceLibrary.h"
#include "skin/ui/SkinButton.h"
#include "skin/ui/SkinnedWindow.h"

#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include <cmath>
#include <cstdio>

#include "MainButtonTable.h"

using namespace camlyn;

namespace {

// Built once at start-up from the controller's ButtonTable rows. attach uses it to bind skin
// control names to command ids and tip ids.
const std::vector<SkinButtonBinding> kTable = MainButtonBindings();

// A made-up picture: sky, hills and a sun, so that the picture area shows something.
QImage samplePicture(QSize size, int seed)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor skies[] = {QColor(94, 156, 222), QColor(240, 150, 90), QColor(60, 90, 160), QColor(120, 190, 200)};
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, skies[seed % 4].lighter(120));
    sky.setColorAt(1, skies[seed % 4].darker(110));
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170));
    p.drawEllipse(QPointF(size.width() * (0.2 + 0.15 * (seed % 3)), size.height() * 0.3), size.height() * 0.09, size.height() * 0.09);
    // Three hills, each a filled polyline with a point every 4 px. Layer 0 sits at 0.55 of the
    // height and each later layer 0.12 lower. Later layers are drawn over earlier ones.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, size.height());
        for (int x = 0; x <= size.width(); x += 4)
            hill.lineTo(x, size.height() * (0.55 + 0.12 * layer) +
                               std::sin((x + seed * 37 + layer * 91) / (size.width() / (3.0 + layer))) * size.height() * 0.08);
        hill.lineTo(size.width(), size.height());
        // darker(100 + 30 * (2 - layer)) gives darker(160) for layer 0 and darker(100), which
        // leaves the colour unchanged, for layer 2.
        p.setBrush(QColor(40 + 20 * layer, 90 + 25 * layer, 60 + 10 * layer).darker(100 + 30 * (2 - layer)));
        p.drawPath(hill);
    }
    return img;
}

// Stands in for the program's picture view and storyboard over their skin areas.
class Area : public QWidget {
public:
    Area(QWidget* parent, QImage picture, bool strip, const SkinResources* res)
        : QWidget(parent), m_picture(std::move(picture)), m_strip(strip), m_res(res)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!m_strip) {
            // Picture mode: the image is scaled to fit inside a 12 px margin on each side, keeps
            // its aspect ratio and is centred.
            const QSize s = m_picture.size().scaled(size() - QSize(24, 24), Qt::KeepAspectRatio);
            p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_picture);
            return;
        }
        p.fillRect(rect(), QColor(185, 202, 224));
        // Strip mode draws a row of "TBN" frames over a light fill. Slots are spaced by the width
        // of the "Span" bitmap and start half a gap in from the left.
        const QImage frame = m_res->bitmap("TBN");
        const int gap = m_res->bitmap("Span").width();
        // For example, a 600 px strip with 90 px frames gives 600 / 101 = 5 slots.
        const int slotCount = width() / (frame.width() + 11);
        for (int i = 0; i < slotCount; ++i) {
            const QRect slot(gap / 2 + i * (frame.width() + gap), (height() - frame.height()) / 2, frame.width(), frame.height());
            p.drawImage(slot.topLeft(), frame);
            // Only the first five slots hold pictures, seeded 1 to 5 and inset 3 px inside the
            // frame. Slot 1 also gets a 2 px blue outline so it looks selected.
            if (i < 5)
                p.drawImage(slot.adjusted(3, 3, -3, -3), samplePicture(QSize(80, 60), i + 1));
            if (i == 1) {
                p.setPen(QPen(QColor(0, 101, 252), 2));
                p.drawRect(QRectF(slot).adjusted(1, 1, -1, -1));
            }
        }
    }

private:
    QImage m_picture;
    bool m_strip;
    const SkinResources* m_res;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadResourceLibrary(); // tool tips and menus when the library is there
    QString hover, press, tip;
    bool live = false;
    int quitAfter = 0;
    QSize size;
    const QStringList args = app.arguments();
    // Options that need a value are only taken when a value follows. A trailing option of that
    // kind and any unknown argument are ignored.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--hover" && i + 1 < args.size()) hover = args[++i];
        else if (args[i] == "--press" && i + 1 < args.size()) press = args[++i];
        else if (args[i] == "--tip" && i + 1 < args.size()) tip = args[++i];
        else if (args[i] == "--live") live = true;
        else if (args[i] == "--quit-after" && i + 1 < args.size()) quitAfter = args[++i].toInt();
        else if (args[i] == "--size" && i + 1 < args.size()) {
            const QStringList wh = args[++i].split('x');
            // "--size 1280x800" splits into "1280" and "800". A missing part comes back from
            // value() as an empty string, which toInt turns into 0.
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        }
    }

    auto skin = std::make_shared<SkinDescription>();
    // Any result other than Ok stops the demo with exit code 1 and names the skin folder it
    // searched.
    if (LoadProgramSkin(*skin) != SkinLoadResult::Ok) {
        std::fprintf(stderr, "no usable skin in %s\n", SkinFolder().c_str());
        return 1;
    }
    CSkinnedWindow window;
    window.setWindowTitle("Solvex Camlyn");
    if (!window.attach(skin, "Camlyn", kTable))
        return 1;

    // The main window's start: no picture, preview off (or on with --live).
    for (const char* name : {"My Acquire", "My MultiCapture", "My Video", "My Rule", "Restore"})
        window.findControl(name)->hide();
    // Each listed name must exist in the loaded skin, because findControl's result is used here
    // without a null check.
    for (const char* name : {"Undo", "Redo", "Capture", "MultiCapture", "Video", "Full Screen", "Rule",
                             "Export", "Remove", "RemoveAll", "Print"})
        window.findControl(name)->setEnabled(false);
    // Live mode swaps Acquire and Video for their "My" variants, enables the capture controls, and
    // puts a highlighted recording time into the "Zoom Scale" text.
    if (live) {
        window.findControl("Acquire")->hide();
        window.findControl("My Acquire")->show();
        window.findControl("My Video")->show();
        window.findControl("Video")->hide();
        for (const char* name : {"Capture", "MultiCapture", "Full Screen", "Rule", "My Video"})
            window.findControl(name)->setEnabled(true);
        window.findControl("Zoom Scale")->setText("REC 0:00:12");
        window.findControl("Zoom Scale")->setHighlighted(true);
    }
    if (size.isValid()) {
        window.resize(size); // lays the skin out for the new size
        // Laid out explicitly as well, so the controlRect reads below see the new size. Maximize
        // is swapped for Restore as in a maximised window.
        window.layoutForSize(size);
        window.findControl("Maximize")->hide();
        window.findControl("Restore")->show();
    }
    const QRect view = window.controlRect("Image View");
    auto* picture = new Area(&window, samplePicture(QSize(1200, 800), 2), false, &window.resources());
    picture->setGeometry(view);
    const QRect prev = window.controlRect("Previous Image"), next = window.controlRect("Next Image");
    auto* strip = new Area(&window, {}, true, &window.resources());
    strip->setGeometry(QRect(QPoint(prev.right() + 1, prev.top()), QPoint(next.left() - 1, next.bottom())));
    picture->raise(); // over the skin's picture area, as the program's view is
    // Put at the bottom of the sibling order, so the arrow buttons and other skin controls stay
    // drawn above the strip.
    strip->lower();

    // A window with a --size value goes near the screen corner so it has room. Otherwise it is
    // placed at (240, 100).
    window.move(size.isValid() ? QPoint(20, 20) : QPoint(240, 100));
    window.show();
    // After 300 ms the window is on screen, and the requested hover, press and tip are produced by
    // sending synthetic events. qobject_cast gives null when no control has that name or it is not
    // a CSkinButton, and that step is then skipped.
    QTimer::singleShot(300, &window, [&] {
        if (auto* b = qobject_cast<CSkinButton*>(window.findControl(hover))) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(b, &e);
        }
        if (auto* b = qobject_cast<CSkinButton*>(window.findControl(press))) {
            QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b, &e);
        }
        // The tip is shown centred 4 px below the control, using the tool tip text that attach
        // assigned.
        if (CSkinControl* c = window.findControl(tip))
            QToolTip::showText(c->mapToGlobal(QPoint(c->width() / 2, c->height() + 4)), c->toolTip(), c);
    });
    // With no --quit-after, or with 0, the demo runs until the window is closed.
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    return app.exec();
}
