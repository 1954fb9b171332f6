/*
 * Builds one application palette from a group's named colours, each with a fixed fallback, and
 * installs it along with the Fusion style. skinColour reads one colour property and returns the
 * fallback when the group is null or lacks that property. DialogPaletteFromSkin assigns the six
 * resulting colours to palette roles and derives the bevel shades from them. ApplyDialogLook then
 * sets the style and the palette for the whole application.
 */
#include "skin/ui/SkinPalette.h"

#include "skin/model/SkinDescription.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

namespace camlyn {
namespace {

QColor skinColour(const SkinGroup* group, const char* name, QColor fallback)
{
    if (group)
        if (auto c = group->propertyColor(name))
            return QColor(int(SkinRed(*c)), int(SkinGreen(*c)), int(SkinBlue(*c)));
    return fallback;
}

} // namespace

QPalette DialogPaletteFromSkin(const SkinGroup* group)
{
    const QColor window = skinColour(group, "Dialog_Window", QColor(0x1F, 0x23, 0x2B));
    const QColor base = skinColour(group, "Dialog_Base", QColor(0x15, 0x18, 0x1D));
    const QColor text = skinColour(group, "Dialog_Text", QColor(0xE6, 0xE9, 0xEF));
    const QColor button = skinColour(group, "Dialog_Button", QColor(0x2A, 0x2F, 0x38));
    // The accent comes from the "Menu_Highlight" property rather than from a "Dialog_*" one.
    const QColor accent = skinColour(group, "Menu_Highlight", QColor(0x2F, 0x7C, 0xF6));
    const QColor muted = skinColour(group, "Dialog_Disabled", QColor(0x6B, 0x72, 0x80));

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, muted);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accent.lighter(130));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    // The bevel roles are shades of the button and base colours, so they follow whatever colours
    // the skin gives.
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, button.darker(120));
    p.setColor(QPalette::Dark, base.darker(130));
    p.setColor(QPalette::Shadow, Qt::black);
    // Only the disabled group is changed: its text roles use the muted colour, and its highlight
    // uses the button colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    p.setColor(QPalette::Disabled, QPalette::Highlight, button);
    return p;
}

void ApplyDialogLook(const SkinGroup* group)
{
    // If Fusion cannot be created, the current style stays; the palette is applied either way.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(DialogPaletteFromSkin(group));
}

} // namespace camlyn
