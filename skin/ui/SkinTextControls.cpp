/*
 * Paints the skin's static text and solid fill controls from their template record, and wraps a
 * standard combo box dressed in the record's colours. Colours are converted with SkinQColor, and
 * the static text switches to the highlight pair when highlighted. The combo box child covers the
 * whole control, and its geometry is reset on every resize.
 */
#include "SkinTextControls.h"

#include "skin/ui/SkinResources.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>

namespace camlyn {

namespace {
// Magenta as the secondary colour means the rounded background is skipped and the window shows
// through.
constexpr SkinColor kNoBackground = SkinRgb(255, 0, 255);
}

CSkinStaticText::CSkinStaticText(CSkinnedWindow* window, const SkinControlTemplate& record,
                                 const QFont& font)
    : CSkinControl(window, record)
{
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CSkinStaticText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const SkinControlTemplate& r = record();
    SkinColor text = r.color1, back = r.color2;
    if (m_highlighted) {
        text = r.highlightTextColor;
        back = r.highlightColor;
    }
    if (back != kNoBackground) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(SkinQColor(back));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    Qt::Alignment align = Qt::AlignVCenter;
    // Any alignment code other than 1 or 2 aligns left.
    align |= r.alignment == 1 ? Qt::AlignHCenter : r.alignment == 2 ? Qt::AlignRight : Qt::AlignLeft;
    p.setPen(SkinQColor(text));
    // The paint offset insets the text on both sides, not only on the aligned side.
    p.drawText(rect().adjusted(r.paintOffset, 0, -r.paintOffset, 0), int(align), m_text);
}

void CSkinSolidFill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), SkinQColor(record().color1));
}

CSkinComboBox::CSkinComboBox(CSkinnedWindow* window, const SkinControlTemplate& record,
                             const QFont& font)
    : CSkinControl(window, record), m_combo(new QComboBox(this))
{
    m_combo->setFont(font);
    QPalette pal = m_combo->palette();
    pal.setColor(QPalette::ButtonText, SkinQColor(record.displayTextColor));
    pal.setColor(QPalette::Text, SkinQColor(record.textColor));
    pal.setColor(QPalette::HighlightedText, SkinQColor(record.highlightTextColor));
    pal.setColor(QPalette::Highlight, SkinQColor(record.highlightColor));
    // Base and Button both take the background colour, so the closed box and its list share it.
    pal.setColor(QPalette::Base, SkinQColor(record.backgroundColor));
    pal.setColor(QPalette::Button, SkinQColor(record.backgroundColor));
    m_combo->setPalette(pal);
    // The paint offset becomes left padding for the combo's text, applied through a style sheet.
    m_combo->setStyleSheet(QStringLiteral("QComboBox { padding-left: %1px; }").arg(record.paintOffset));
    m_combo->setGeometry(rect());
}

void CSkinComboBox::resizeEvent(QResizeEvent* e)
{
    CSkinControl::resizeEvent(e);
    m_combo->setGeometry(rect());
}

} // namespace camlyn
