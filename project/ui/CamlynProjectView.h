#pragma once
// CCamlynProjectView: the storyboard, the strip of framed thumbnails under the main window
// that shows the project list. It selects and opens pictures, scrolls, reorders pictures by
// dragging, takes dropped picture files, and runs Refresh, Sort, Delete and Properties from
// its menu. The list and its items belong to the ProjectList; the strip keeps only the
// index of its leftmost slot (see StripLogic). Made by the main controller; UI thread only.
// The list's loader reaches it through ProjectListObserver by queued calls.

#include "project/list/ProjectList.h"
#include "project/storyboard/StripLogic.h"

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include <memory>

namespace camlyn {

class CDibImage;
class StoryboardHost;

// Menu 145 and its commands.
inline constexpr int kMenuStoryboard = 145;
inline constexpr int kCmdRefresh = 32773;
inline constexpr int kCmdSort = 32774;
inline constexpr int kCmdOpenItem = 32792;
inline constexpr int kCmdDeleteItem = 32793;
inline constexpr int kCmdProperties = 32794;

class CCamlynProjectView : public QWidget, public ProjectListObserver {
    Q_OBJECT
public:
    // The private drag format: only drags that start in this view carry it.
    static constexpr const char* kDragMimeType = "application/x-camlyn-filenamelisttag";

    CCamlynProjectView(StoryboardHost& host, QWidget* parent);
    ~CCamlynProjectView() override;

    // Shows a new list (before the old one goes): first slot 1, its selection opened.
    void setList(ProjectList* list);
    ProjectList* list() const { return m_list; }

    const StripGeometry& geometry() const { return m_geometry; }
    // The skin's "Span" width; 13 when the skin has none.
    void setGap(int gap);
    int getFirstIndex() const { return m_firstIndex; }
    int slotCount() const { return m_slots; }
    StripState state() const;

    // Adds dropped or imported files, marks them the user's and starts one loader.
    void addFiles(const QStringList& paths);
    // The arrow buttons: one item each way; true when the strip moved.
    bool scrollRight();
    bool scrollLeft();
    void clampFirst();
    // Re-reads one picture's thumbnail after its file changed; 0 when it is not listed.
    int refreshItem(const std::string& path);
    // The Delete command on an item: confirmation, unsaved edits, removal, strip update.
    void deleteItem(ProjectItemId id);
    void deleteSelected();
    // A key for the strip (navigation, Delete); false when the strip does not take it.
    bool handleKey(int key);
    // Runs a command of menu 145 on the item at `index`.
    void runMenuCommand(int commandId, int index);
    // Moves the selected item as a drop of this view's own drag at client x would.
    void dropSelectedAt(int x);
    // How many times the strip was painted (for tests of the loader's redraws).
    int paintCount() const { return m_paintCount; }

    // ProjectListObserver
    int visibleSlots() const override { return m_slots; }
    int firstVisibleIndex() const override { return m_firstIndex; }
    void redrawSlot(int index) override;
    void scrollToShowNew(int force) override;
    void openSelected() override;
    void updateScrollButtons() override;
    void itemRemoved(int index) override;
    void loadingEnded() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void loadFrameImage();
    QRect slotRect(int slot) const;
    void selectAndOpen(int index);
    void startDrag();
    void showContextMenu(QPoint globalPos, int index);
    void runSort();
    void showProperties(int index);
    void removeEntryAfterFailure(ProjectItemId id);
    bool confirmDelete();
    void afterRemoval();

    StoryboardHost& m_host;
    ProjectList* m_list = nullptr;
    std::unique_ptr<CDibImage> m_frameImage;
    StripGeometry m_geometry;
    int m_slots = 0;
    int m_firstIndex = 1;
    StripRect m_dragRect;
    QPoint m_pressPos;
    ProjectItemId m_pressId = 0;   // the item a left press may drag
    ProjectItemId m_dragId = 0;    // the item of this view's running drag
    bool m_ownDrag = false;
    int m_paintCount = 0;
};

} // namespace camlyn
