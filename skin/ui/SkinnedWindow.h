#pragma once
// CSkinnedWindow: a frameless top-level window drawn entirely from one group of the skin
// description, carrying the group's controls as child widgets. The program's main window
// derives from it, binds controls to command ids with a button table and receives clicks
// and menu choices through onSkinCommand. Mouse events that no control takes (the caption,
// the background) reach the derived window unchanged. User-interface thread only.

#include "skin/model/SkinDescription.h"
#include "skin/ui/SkinControl.h"
#include "skin/ui/SkinResources.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <span>
#include <vector>

namespace camlyn {

struct SkinButtonBinding {
    const char* name;   // control name, compared without regard to case
    int commandId;      // sent to onSkinCommand; also the first tool-tip string id
    int tipId;          // fallback tool-tip string id
};

class CSkinnedWindow : public QWidget {
    Q_OBJECT
public:
    explicit CSkinnedWindow(QWidget* parent = nullptr);
    ~CSkinnedWindow() override;

    // Builds the group's controls on the window and sizes it to the group's "_1" bitmap.
    // False, with the window left plain, when the group or its "_1" bitmap is missing.
    // Tool tips come from ResString (or setTipLookup). Call once.
    bool attach(std::shared_ptr<const SkinDescription> skin, const QString& groupName,
                std::span<const SkinButtonBinding> table);

    // A button was clicked or a menu item chosen. Called from the event loop, never from
    // inside the control's own event handler.
    virtual void onSkinCommand(int commandId);

    // By name without regard to case; nullptr when the skin has no such control.
    CSkinControl* findControl(const QString& name) const;
    template <typename T> T* findControlAs(const QString& name) const
    {
        return qobject_cast<T*>(findControl(name));
    }
    // True when the four controls name + "_CornerLT", "_CornerRT", "_CornerLB", "_CornerRB"
    // exist.
    bool checkCorners(const QString& name) const;
    // The control's rectangle in window coordinates after layout; null when missing.
    QRect controlRect(const QString& name) const;
    // The bitmap named after a control (base name + ".BMP"), e.g. the background
    // "Camlyn_1", the mask "Camlyn_Base_Mask" or the thumbnail gap "Span".
    QImage controlBitmap(const QString& name) const;

    // Lays the controls out for a window of `size` (anchors and stretching) and rebuilds the
    // background and the window shape. Runs by itself on every resize.
    void layoutForSize(QSize size);
    // The size of the group's bitmaps, and the smallest size the window may take.
    QSize skinSize() const { return m_skinSize; }
    QSize minimumSkinSize() const;

    // The shape for a window of `size`: the "_Base_Mask" bitmap stretched at the split point
    // and walked with RegionFromMask. The full rectangle when the skin has no mask.
    QRegion shapeForSize(QSize size) const;

    // Shows the first submenu of menu resource `menuId` at `globalPos` (left and top
    // aligned); the chosen item goes to onSkinCommand. Returns once the menu is closed.
    void popupMenu(int menuId, QPoint globalPos);

    const SkinGroup* group() const { return m_group; }
    const SkinResources& resources() const { return m_resources; }
    QFont skinFont() const { return m_font; }
    // Replaces ResString for the tool tips (tests, or a second resource module).
    void setTipLookup(std::function<QString(int)> lookup) { m_tipLookup = std::move(lookup); }
    // Takes the five built-in bitmaps from a module instead of files; before attach.
    void setBitmapModule(SkinResources::BitmapModule module) { m_module = std::move(module); }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    CSkinControl* createControl(const SkinControlTemplate& record);
    QPoint splitPoint(QSize source) const;

    std::shared_ptr<const SkinDescription> m_skin;
    const SkinGroup* m_group = nullptr;
    SkinResources m_resources;
    SkinResources::BitmapModule m_module;
    std::function<QString(int)> m_tipLookup;
    std::vector<CSkinControl*> m_controls;
    QString m_groupName;
    QImage m_background;   // the "_5" frame source, else the "_1" bitmap
    QImage m_scaled;       // m_background at the window's size
    QSize m_skinSize;
    QFont m_font;
};

} // namespace camlyn
