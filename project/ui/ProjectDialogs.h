#pragma once
// The two confirmation dialogs of the picture list: the save prompt shown before a changed
// project is left (dialog 152), and the confirmation before pictures are removed from the
// storyboard (dialog 147). Modal, UI thread.

class QWidget;

namespace camlyn {

enum class SavePromptAnswer { Save, DontSave, Cancel };

// Dialog 152. Save and Cancel store the check box 1009 as General/"Do not show project
// warning" and General/"Save Project" as 1 or 0; Don't Save stores nothing. A missing
// template answers Cancel, so nothing is lost.
SavePromptAnswer RunSavePromptDialog(QWidget* parent);

// The delete confirmation: true to go on. Unless General/"Do not show warning dialog when
// deleting files" is 1, dialog 147 asks whether the picture files go too (1004 thumbnail
// only, 1005 the file as well, from General/"Delete Thumbnail Only") and whether to ask
// again (1006); OK stores both, anything else cancels.
bool ConfirmDelete(QWidget* parent);

} // namespace camlyn
