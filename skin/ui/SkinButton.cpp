/*
 * Builds each picture-driven control's images in its constructor, then paints from state flags
 * that the mouse and enable handlers keep up to date. Shaped and image controls load their
 * pictures from files through SkinResources, while push buttons and cut-out panels get theirs
 * later through takeStateImages. currentImage picks a picture from the enabled, pressed and hover
 * state. updateShape clips shaped buttons to the pixels of the normal picture in the set in use. A
 * left click that starts and ends inside an enabled interactive control sends its command through
 * sendCommand.
 */
#include "SkinButton.h"

#include "skin/ui/SkinResources.h"
#include "skin/ui/SkinnedWindow.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

namespace camlyn {

namespace {
// Picture-set order is up, down, hover, disabled; the states are normal, hover, pressed,
// disabled.
constexpr int kSetToState[4] = {kStateNormal, kStatePressed, kStateHover, kStateDisabled};
// Indexed by state, so each bit follows the picture-set position: "D.bmp" is set index 1,
// kSetToState turns that into kStatePressed, and that state's bit is 2.
constexpr unsigned kStateBit[4] = {1, 4, 2, 8}; // by state: normal 1, hover 4, pressed 2, disabled 8
} // namespace

CSkinButton::CSkinButton(CSkinnedWindow* window, const SkinControlTemplate& record,
                         const SkinResources& res)
    : CSkinControl(window, record)
{
    const QString base = name();
    switch (type()) {
    case SkinControlType::Shaped: {
        const QString first[4] = {"U.bmp", "D.bmp", "H.bmp", "X.bmp"};
        const QString second[4] = {"DU.bmp", "DD.bmp", "DH.bmp", "DX.bmp"};
        loadFiles(res, base, first, m_images, m_mask);
        // The second set fills m_second and m_secondMask on its own; the first set's mask is not
        // touched.
        loadFiles(res, base, second, m_second, m_secondMask);
        // The fallback applies only to the first set: with no "U.bmp", the bitmap named after the
        // control becomes the normal picture and sets bit 1.
        if (m_images[kStateNormal].isNull()) {
            m_images[kStateNormal] = res.bitmap(base);
            if (!m_images[kStateNormal].isNull())
                m_mask |= 1;
        }
        m_interactive = true;
        break;
    }
    case SkinControlType::Image: {
        // An image that belongs to a slider is that slider's and is not shown here.
        const SkinGroup* group = window ? window->group() : nullptr;
        // No window group, an empty partner name or an unknown partner all count as no slider, so
        // the pictures are loaded.
        const SkinControlTemplate* partner =
            group && !record.partner.empty() ? group->findControl(record.partner) : nullptr;
        if (!partner || partner->kind() != SkinControlType::Slider) {
            const QString set[4] = {"_0.BMP", "_0_D.BMP", "_0_H.BMP", "_0_X.BMP"};
            loadFiles(res, base, set, m_images, m_mask);
            if (m_images[kStateNormal].isNull()) {
                m_images[kStateNormal] = res.bitmap(base);
                if (!m_images[kStateNormal].isNull())
                    m_mask |= 1;
            }
        }
        break;
    }
    // Push buttons load nothing here; their pictures arrive later through takeStateImages.
    case SkinControlType::Button:
        m_interactive = true;
        break;
    default:
        break;
    }
    // Only a shaped button whose record gives no positive width takes its picture's size, so that
    // updateShape's size check can match.
    if (type() == SkinControlType::Shaped && !m_images[kStateNormal].isNull() &&
        record.rect.width() <= 0)
        resize(m_images[kStateNormal].size()); // the normal picture sets the button's size
    if (m_interactive) {
        setCursor(res.cursor(QStringLiteral("Hand.cur")));
        setMouseTracking(true);
    }
    // Non-interactive controls pass mouse events through to the window; this replaces the base
    // constructor's setting, which covered only type 0.
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_interactive);
    updateShape();
}

void CSkinButton::loadFiles(const SkinResources& res, const QString& base,
                            const QString (&suffixes)[4], SkinStateImages& into, unsigned& mask)
{
    for (int i = 0; i < 4; ++i) {
        QImage img = res.file(base + suffixes[i]);
        if (!img.isNull()) {
            into[kSetToState[i]] = img;
            mask |= kStateBit[kSetToState[i]];
        }
    }
}

void CSkinButton::takeStateImages(const SkinStateImages& cutouts)
{
    // Only push buttons and cut-out panels take cut-outs; the mask is rebuilt from whichever of
    // the four pictures are non-null.
    if (type() != SkinControlType::Button && type() != SkinControlType::StateCutout)
        return;
    m_images = cutouts;
    m_mask = 0;
    for (int s = 0; s < 4; ++s)
        if (!m_images[s].isNull())
            m_mask |= kStateBit[s];
    update();
}

void CSkinButton::setSecondSet(bool on)
{
    if (m_secondSet != on) {
        m_secondSet = on;
        updateShape();
        update();
    }
}

QImage CSkinButton::currentImage() const
{
    // The second set is used only when it is switched on and has at least one picture.
    const SkinStateImages& set = m_secondSet && m_secondMask ? m_second : m_images;
    int state = kStateNormal;
    // The order of precedence is disabled, then pressed while the pointer is still inside, then
    // hover or program highlight; a missing picture for the chosen state falls back to the normal
    // one.
    if (!isEnabled())
        state = kStateDisabled;
    else if (m_down && m_pressInside)
        state = kStatePressed;
    else if (m_hover || m_highlighted)
        state = kStateHover;
    return set[state].isNull() ? set[kStateNormal] : set[state];
}

void CSkinButton::updateShape()
{
    if (type() != SkinControlType::Shaped)
        return;
    const SkinStateImages& set = m_secondSet && m_secondMask ? m_second : m_images;
    const QImage& normal = set[kStateNormal];
    // The mask fits only when the normal picture is exactly the widget's size; a missing or
    // stretched picture leaves the button unclipped.
    if (normal.isNull() || normal.size() != size())
        clearMask();
    else
        setMask(RegionWithoutMagenta(normal));
}

void CSkinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawPiece(p, currentImage());
}

void CSkinButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void CSkinButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void CSkinButton::mousePressEvent(QMouseEvent* e)
{
    // Ignored presses propagate to the parent widget.
    if (e->button() != Qt::LeftButton || !m_interactive) {
        e->ignore();
        return;
    }
    m_down = true;
    m_pressInside = true;
    update();
}

void CSkinButton::mouseMoveEvent(QMouseEvent* e)
{
    const bool inside = rect().contains(e->position().toPoint());
    // While the button is held, moving out shows the unpressed picture and moving back restores
    // the pressed one; hover is tracked only when the button is not held.
    if (m_down && inside != m_pressInside) {
        m_pressInside = inside;
        update();
    }
    if (!m_down && inside != m_hover) {
        m_hover = inside;
        update();
    }
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_down) {
        e->ignore();
        return;
    }
    // A click needs the press to have stayed inside and the release to be inside too, so releasing
    // outside cancels it.
    const bool click = m_pressInside && rect().contains(e->position().toPoint());
    m_down = false;
    m_pressInside = false;
    m_hover = rect().contains(e->position().toPoint());
    update();
    // The command goes out only after the state is reset and repainted, and only while the button
    // is enabled.
    if (click && isEnabled())
        sendCommand();
}

void CSkinButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        // Disabling clears the held and hover flags, so re-enabling does not show a stale picture.
        if (!isEnabled()) {
            m_down = false;
            m_hover = false;
        }
        update();
    }
    CSkinControl::changeEvent(e);
}

void CSkinButton::resizeEvent(QResizeEvent* e)
{
    CSkinControl::resizeEvent(e);
    // The mask depends on the widget's size, so it is recomputed after every resize.
    updateShape();
}

} // namespace camlyn
