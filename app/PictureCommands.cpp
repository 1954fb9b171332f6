// The picture commands: each edits the shown picture through its history, with the wait
// cursor up, then redraws the image view and refreshes the command states.

#include "app/PictureCommands.h"

#include "app/CamlynApp.h"
#include "app/controller/CommandIds.h"
#include "base/ui/Dialogs.h"
#include "project/list/ProjectList.h"
#include "viewer/ui/AdjustDialogs.h"
#include "viewer/ui/CamlynImageView.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace camlyn {

namespace {

constexpr int kStrSaveFailed = 31024;
constexpr int kStrUnsavedEdits = 31035;
// The image view's own menu uses these ids; HandleCommand maps them onto the controller's zoom and
// onto SaveAs.
constexpr int kCmdViewZoomIn = 40003;
constexpr int kCmdViewZoomOut = 40004;
constexpr int kCmdViewSaveAs = 32796;

} // namespace

// Only a picture list that exists at construction gets this object as its listener; the destructor
// clears it the same way.
PictureCommands::PictureCommands(CCamlynApp& app, CCamlynImageView* view, QWidget* window, PictureCommandHooks hooks)
    : m_app(app), m_view(view), m_window(window), m_hooks(std::move(hooks))
{
    if (OpenPictureList* list = pictures())
        list->SetListener(this);
    // An edit made inside the view itself needs only the relayout and enable refresh, not the
    // history path through edit().
    m_view->onEdited = [this] { finishEdit(); };
    m_view->onCommand = [this](int id) { HandleCommand(id); };
    // A figure drawn in the view opens the crop dialog, which starts from the view's selection.
    m_view->onFigure = [this] { HandleCommand(kCmdCrop); };
    m_view->onClipboardChanged = [this] { m_hooks.updateEnables(); };
    installShortcuts();
}

PictureCommands::~PictureCommands()
{
    // Unregisters so the list cannot call back into a destroyed object.
    if (OpenPictureList* list = pictures())
        list->SetListener(nullptr);
}

OpenPictureList* PictureCommands::pictures() const
{
    return m_app.openPictures();
}

OpenPicture* PictureCommands::shown() const
{
    // Null when there is no list or nothing is shown; every command checks this first.
    return pictures() ? pictures()->Shown() : nullptr;
}

void PictureCommands::installShortcuts()
{
    // The accelerators of table 128.
    const struct {
        QKeySequence keys;
        int command;
    } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_C), kCmdCopy},
        {QKeySequence(Qt::CTRL | Qt::Key_V), kCmdPaste},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), kCmdUndo},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), kCmdRedo},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), kCmdRedo},
    };
    for (const auto& key : keys) {
        // Parented to the window and connected with the window as context, so each shortcut lives
        // and dies with it.
        auto* shortcut = new QShortcut(key.keys, m_window);
        const int command = key.command;
        QObject::connect(shortcut, &QShortcut::activated, m_window, [this, command] {
            OpenPicture* picture = shown();
            // Keys are ignored while the image view is hidden or no picture is shown.
            if (!m_view->isVisible() || !picture)
                return;
            // Undo or Redo with nothing in the history is dropped here, before the wait cursor and
            // relayout of edit().
            if ((command == kCmdUndo && !picture->CanUndo()) || (command == kCmdRedo && !picture->CanRedo()))
                return;
            HandleCommand(command);
        });
    }
}

// The action's bool result is not looked at; layout and enables are refreshed whether the edit did
// anything or not.
void PictureCommands::edit(const std::function<bool(OpenPicture&)>& action)
{
    OpenPicture* picture = shown();
    if (!picture)
        return;
    // A floating paste is part of what the user sees; the edit applies to it too.
    m_view->CommitOverlay();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    action(*picture);
    QApplication::restoreOverrideCursor();
    finishEdit();
}

void PictureCommands::finishEdit()
{
    m_view->RecalcLayout();
    m_hooks.updateEnables();
}

// Returns true for every id it lists, even when nothing happened (no picture, empty preview
// source, cancelled dialog); false only for ids it does not know.
bool PictureCommands::HandleCommand(int id)
{
    switch (id) {
    case kCmdUndo: edit([](OpenPicture& p) { return p.Undo(); }); return true;
    case kCmdRedo: edit([](OpenPicture& p) { return p.Redo(); }); return true;
    case kCmdRotate90: edit([](OpenPicture& p) { return p.Rotate(90); }); return true;
    case kCmdRotate180: edit([](OpenPicture& p) { return p.Rotate(180); }); return true;
    case kCmdRotate270: edit([](OpenPicture& p) { return p.Rotate(270); }); return true;
    case kCmdRotateFree: {
        OpenPicture* picture = shown();
        if (!picture)
            return true;
        // A null preview source ends the command without showing the dialog.
        auto source = LargePreviewSource(*picture->Current());
        if (!source)
            return true;
        // A cancelled dialog returns no angle, so no edit is made.
        if (auto angle = RunRotateDialog(m_window, *source))
            edit([a = *angle](OpenPicture& p) { return p.Rotate(a); });
        return true;
    }
    case kCmdResize: {
        OpenPicture* picture = shown();
        if (!picture)
            return true;
        if (auto size = RunResizeDialog(m_window, picture->Current()->Width(), picture->Current()->Height())) {
            edit([s = *size](OpenPicture& p) { return p.Resize(s.width, s.height); });
            // The status zoom takes the dialog's percent only after the resize has been applied.
            m_hooks.setZoomPercent(size->percent);
        }
        return true;
    }
    case kCmdCrop: {
        OpenPicture* picture = shown();
        if (!picture)
            return true;
        // Commits a floating paste before reading the current image, so the crop dialog and its
        // width and height see the pasted content.
        m_view->CommitOverlay();
        const CDibImage* current = picture->Current();
        auto source = LargePreviewSource(*current);
        if (!source)
            return true;
        if (auto rect = RunCropDialog(m_window, *source, current->Width(), current->Height(), m_view->GetSelection()))
            edit([r = *rect](OpenPicture& p) { return p.Crop(r); });
        else
            m_view->RecalcLayout(); // the rubber band goes with a cancelled crop
        return true;
    }
    case kCmdFilter: {
        OpenPicture* picture = shown();
        if (!picture)
            return true;
        auto source = LargePreviewSource(*picture->Current());
        if (!source)
            return true;
        // Each dialog result is copied into the lambda, since edit() runs it after the dialog has
        // returned.
        if (auto v = RunFilterDialog(m_window, *source))
            edit([v = *v](OpenPicture& p) { return ApplyFilterEdits(p, v); });
        return true;
    }
    case kCmdAdjustBrightness:
    case kCmdAdjustContrast:
    case kCmdAdjustHue:
    case kCmdAdjustSaturation:
        // The four colour commands share one dialog, chosen by id.
        colourDialog(id);
        return true;
    case kCmdCopy: m_view->CopySelection(); return true;
    case kCmdPaste: m_view->PasteFromClipboard(); return true;
    case kCmdExport:
    // Export and the view's own Save As lead to the same save.
    case kCmdViewSaveAs: m_view->SaveAs(); return true;
    case kCmdViewZoomIn: m_hooks.zoom(kCmdZoomIn); return true;
    case kCmdViewZoomOut: m_hooks.zoom(kCmdZoomOut); return true;
    default: return false;
    }
}

void PictureCommands::colourDialog(int id)
{
    OpenPicture* picture = shown();
    if (!picture)
        return;
    // The colour dialogs preview on a thumbnail source, whereas rotate, crop and filter use the
    // large preview.
    auto source = ThumbnailPreviewSource(*picture->Current());
    if (!source)
        return;
    // Any id other than the first three maps to Saturation; only the four colour ids reach here.
    const ColourAdjustment kind = id == kCmdAdjustBrightness ? ColourAdjustment::Brightness
                                  : id == kCmdAdjustContrast ? ColourAdjustment::Contrast
                                  : id == kCmdAdjustHue      ? ColourAdjustment::Hue
                                                             : ColourAdjustment::Saturation;
    const std::optional<int> value = RunColourDialog(m_window, kind, *source);
    if (!value)
        return;
    edit([kind, v = *value](OpenPicture& p) {
        switch (kind) {
        case ColourAdjustment::Brightness: return p.AdjustBrightness(v);
        case ColourAdjustment::Contrast: return p.AdjustContrast(v);
        case ColourAdjustment::Hue: return p.AdjustHue(v);
        case ColourAdjustment::Saturation: return p.AdjustSaturation(v);
        }
        // Reached only for a kind outside the four in the switch.
        return false;
    });
}

void PictureCommands::UpdateUndoRedo(EnableColumn column)
{
    const OpenPicture* picture = shown();
    // editable is false whenever picture is null, so the short-circuit below never calls CanUndo
    // or CanRedo on null.
    const bool editable = picture && (column == EnableColumn::Picture || column == EnableColumn::Thumbnails);
    m_hooks.enableControl("Undo", editable && picture->CanUndo());
    m_hooks.enableControl("Redo", editable && picture->CanRedo());
}

bool PictureCommands::ConfirmDiscardEdits()
{
    OpenPictureList* list = pictures();
    // No list or no modified picture: the close goes ahead without asking.
    if (!list || !list->AnyModified())
        return true;
    switch (AskYesNoCancel(kStrUnsavedEdits, m_window)) {
    case Answer::Yes: {
        m_view->CommitOverlay();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Only a return of 1 counts as saved; any other return keeps the user where they are.
        const bool saved = list->SaveAllModified() == 1;
        QApplication::restoreOverrideCursor();
        return saved; // a failed save was reported; the user stays with the picture
    }
    case Answer::No: return true;
    case Answer::Cancel: return false;
    }
    // Any answer outside the three keeps the window open.
    return false;
}

// ---- what the open pictures report ------------------------------------------------------------

void PictureCommands::OutOfMemory()
{
    // The message must not sit under the wait cursor of the edit that failed.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Lifts one level of the override cursor for the message and puts it back afterwards, so the
    // edit that failed keeps its wait cursor.
    if (waiting)
        QApplication::restoreOverrideCursor();
    ShowMessage(kStrOutOfMemory, m_window);
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void PictureCommands::SaveFailed(const std::string& path)
{
    // The failing path is passed as the message's argument.
    ShowMessage(kStrSaveFailed, m_window, {QString::fromStdString(path)});
}

void PictureCommands::PictureSaved(const std::string& path, const CDibImage& picture)
{
    // The storyboard shows what was saved, with a thumbnail of the new content.
    if (ProjectList* list = m_app.projectList())
        list->addWithPicture(path, picture);
    // The enables follow the new entry in the project list.
    m_hooks.updateEnables();
}

void PictureCommands::ShownChanged()
{
    // The view resets its per-picture state before the enables are recomputed for the new picture.
    m_view->ResetForPicture();
    m_hooks.updateEnables();
}

} // namespace camlyn
