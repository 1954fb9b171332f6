#pragma once
// The look every window other than the skinned main window shares: Qt's Fusion style and one
// application palette taken from the skin's colours, so that dialogs, message boxes, file
// dialogs and menus read as part of the same product. UI thread, at start-up.

#include <QtGui/QPalette>

namespace camlyn {

struct SkinGroup;

// The palette of the group's "Dialog_*" colours; a missing colour takes the default skin's.
QPalette DialogPaletteFromSkin(const SkinGroup* group);
// Sets the Fusion style and the palette for the whole application.
void ApplyDialogLook(const SkinGroup* group);

} // namespace camlyn
