/*
 * A Qt widget that paints the storyboard strip and turns the user's actions on it into changes of
 * the ProjectList it is given. The arithmetic is left to StripLogic, and picture display,
 * confirmation and the scroll buttons to the StoryboardHost. It keeps only firstIndex and the slot
 * count; items are reached through the list by index or ProjectItemId. After a dialog, message or
 * menu runs its own event loop, the item is looked up again by id rather than through a pointer
 * kept across it.
 */
#include "CamlynProjectView.h"

#include "StoryboardHost.h"
#include "base/Settings.h"
#include "base/ui/Dialogs.h"
#include "base/ui/ResourceLibrary.h"
#include "imaging/PictureFiles.h"
#include "imaging/qt/DibImageQt.h"
#include "project/list/ThumbnailMaker.h"
#include "skin/ui/BCMenu.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace camlyn {

namespace {

constexpr int kStrUnreadable = 31025;
constexpr int kStrCannotOpen = 31043;
const QColor kBackground(185, 202, 224);
const QColor kOutline(0, 101, 252);

// The wait cursor while pictures load, restored on every path.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QRect toQRect(const StripRect& r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

} // namespace

CCamlynProjectView::CCamlynProjectView(StoryboardHost& host, QWidget* parent)
    : QWidget(parent), m_host(host)
{
    setObjectName("Storyboard Viewer");
    // The paint handler fills the whole widget first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    loadFrameImage();
}

CCamlynProjectView::~CCamlynProjectView() = default;

void CCamlynProjectView::loadFrameImage()
{
    // When the frame bitmap loads, its size becomes the frame size used by all slot arithmetic.
    m_frameImage = LoadPicture(GetProgramFolder() + "Help/TBN.BMP");
    if (m_frameImage) {
        m_geometry.frameWidth = m_frameImage->Width();
        m_geometry.frameHeight = m_frameImage->Height();
    }
    // Without the file the strip draws its own 86 x 66 frame (the default geometry).
}

void CCamlynProjectView::setGap(int gap)
{
    // A gap of 0 or less falls back to 13, the default.
    m_geometry.gap = gap > 0 ? gap : 13;
    update();
}

StripState CCamlynProjectView::state() const
{
    // No list counts as no items.
    return {m_firstIndex, m_slots, m_list ? m_list->size() : 0};
}

void CCamlynProjectView::setList(ProjectList* list)
{
    // Which lists report to the strip is the application's business (setListObserver).
    m_list = list;
    // A new list always starts at its first item; its selection, if any, is opened at once.
    m_firstIndex = 1;
    if (m_list && m_list->getSelected())
        openSelected();
    updateScrollButtons();
    update();
}

QRect CCamlynProjectView::slotRect(int slot) const
{
    return toQRect(SlotRect(m_geometry, slot, m_slots));
}

// ---- painting ------------------------------------------------------------------------------

void CCamlynProjectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_slots = SlotsForWidth(width(), m_geometry.frameWidth);
    clampFirst();
}

void CCamlynProjectView::paintEvent(QPaintEvent*)
{
    ++m_paintCount;
    // The slot count is recomputed here too, from the current width.
    m_slots = SlotsForWidth(width(), m_geometry.frameWidth);
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    for (int slot = 1; slot <= m_slots; ++slot) {
        QRect r = slotRect(slot);
        if (m_frameImage) {
            // Every slot gets a frame, also those past the last item.
            Draw(*m_frameImage, p, r, nullptr);
        } else {
            p.fillRect(r, QColor(245, 247, 250));
            p.setPen(QColor(120, 134, 156));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawRect(r.adjusted(2, 2, -3, -3));
        }
    }
    if (!m_list)
        return;
    // Items run from firstIndex to the last slot or the last item, whichever comes first.
    const int last = std::min(m_firstIndex + m_slots - 1, m_list->size());
    for (int index = m_firstIndex; index <= last; ++index) {
        const ProjectItem* item = m_list->itemAt(index);
        if (!item)
            break;
        const StripRect slot = SlotRect(m_geometry, index - m_firstIndex + 1, m_slots);
        // A picture still loading keeps its empty frame; the loader redraws its slot.
        if (item->hasThumbnail()) {
            const CDibImage& thumb = *item->thumbnail;
            Draw(thumb, p, toQRect(ThumbnailRect(m_geometry, slot, thumb.Width(), thumb.Height())), nullptr);
        }
        if (item->selected) {
            const QRect r = toQRect(slot);
            p.setPen(QPen(kOutline, 2));
            // The outline is a polyline through five corner points, with the left and top edges
            // offset by one pixel.
            const QPoint outline[] = {{r.left(), r.top() + 1}, {r.right(), r.top() + 1},
                                      {r.right(), r.bottom()}, {r.left() + 1, r.bottom()},
                                      {r.left() + 1, r.top()}};
            p.drawPolyline(outline, 5);
        }
    }
}

void CCamlynProjectView::redrawSlot(int index)
{
    const int slot = index - m_firstIndex + 1;
    if (slot < 1 || slot > m_slots)
        return;
    // The repaint takes in 10 pixels on each side of the slot.
    update(slotRect(slot).adjusted(-10, 0, 10, 0));
}

// ---- scrolling -----------------------------------------------------------------------------

void CCamlynProjectView::updateScrollButtons()
{
    StripState s = state();
    m_host.setScrollButtons(PreviousButtonEnabled(s), NextButtonEnabled(s));
}

bool CCamlynProjectView::scrollRight()
{
    auto next = ScrollRight(state());
    if (!next)
        return false;
    m_firstIndex = *next;
    update();
    return true;
}

bool CCamlynProjectView::scrollLeft()
{
    auto next = ScrollLeft(state());
    if (!next)
        return false;
    m_firstIndex = *next;
    update();
    return true;
}

void CCamlynProjectView::clampFirst()
{
    m_firstIndex = ClampFirst(state());
    updateScrollButtons();
    update();
}

void CCamlynProjectView::scrollToShowNew(int force)
{
    if (!m_list)
        return;
    // With force set, the strip scrolls by the new-item rule and repaint draws it at once instead
    // of queuing an update.
    if (force) {
        StripState s = state();
        s.count = m_list->getCount();   // pictures loaded so far, not those still waiting
        m_firstIndex = ScrollToShowNew(s);
        repaint();
        return;
    }
    int selected = 0;
    ProjectItem* item = m_list->getSelected(&selected);
    // Without force, only a selected item that already has its thumbnail moves the strip, using
    // the rule for removing it.
    if (item && item->hasThumbnail())
        m_firstIndex = ScrollBeforeRemovingSelected(state(), selected);
}

void CCamlynProjectView::itemRemoved(int index)
{
    // A removal before the first slot shifts the strip one to the left, so the same items stay in
    // view.
    m_firstIndex = FirstAfterRemoval(m_firstIndex, index);
    update();
}

void CCamlynProjectView::loadingEnded()
{
    updateScrollButtons();
    update();
    m_host.loadingEnded();
}

// ---- opening -------------------------------------------------------------------------------

void CCamlynProjectView::openSelected()
{
    // A picture that cannot be shown leaves the strip (its entry only: the file stays), and
    // the next selection is tried in its place.
    while (m_list) {
        ProjectItem* item = m_list->getSelected();
        if (!item)
            return;
        // Id and path are copied because the message box runs while the list can change under it.
        const ProjectItemId id = item->id;
        const std::string path = item->path;
        bool shown;
        {
            WaitCursor wait;
            shown = m_host.showPicture(path);
        }
        if (shown)
            return;
        ShowMessage(kStrCannotOpen, this, {QString::fromStdString(path)});
        if (!m_list || !m_list->itemById(id))
            return;   // gone while the message was up
        removeEntryAfterFailure(id);
        // Once the last entry has gone, every open picture is closed.
        if (m_list->size() == 0)
            m_host.closeAllPictures();
    }
}

void CCamlynProjectView::removeEntryAfterFailure(ProjectItemId id)
{
    const int index = m_list->indexOfId(id);
    // Whether it was selected is read before the removal.
    const bool wasSelected = m_list->itemById(id)->selected;
    StripState s = state();
    if (wasSelected)
        m_firstIndex = ScrollBeforeRemovingSelected(s, index);
    m_list->remove(id);
    m_list->setModified(true);
    if (wasSelected && m_list->size() > 0)
        m_list->select(std::min(index, m_list->size()));
    afterRemoval();
}

void CCamlynProjectView::afterRemoval()
{
    updateScrollButtons();
    clampFirst();
}

void CCamlynProjectView::selectAndOpen(int index)
{
    m_list->select(index);
    update();
    openSelected();
    updateScrollButtons();
}

// ---- files ---------------------------------------------------------------------------------

void CCamlynProjectView::addFiles(const QStringList& paths)
{
    if (!m_list || paths.isEmpty())
        return;
    {
        WaitCursor wait;
        // All paths are added before the loader is started once for the batch, under one wait
        // cursor.
        for (const QString& path : paths)
            m_list->add(path.toStdString(), 0);
        m_list->setAddedByUser(1);
        m_list->startLoader();
    }
    update();
}

int CCamlynProjectView::refreshItem(const std::string& path)
{
    if (!m_list)
        return 0;
    ProjectItem* item = m_list->find(path);
    if (!item)
        return 0;
    const ProjectItemId id = item->id;
    int64_t lastWrite = 0;
    uint32_t fileSize = 0;
    // A failed stamp read counts as unreadable; 1 is returned whatever the user answers, and 0
    // only when there is no list or no entry for the path.
    if (!ReadFileStamp(path, &lastWrite, &fileSize)) {
        // Only the entry goes: a file that cannot be read now may come back (a network
        // folder, a card put back), and it was never the user's wish to delete it.
        if (AskYesNo(kStrUnreadable, this, {QString::fromStdString(path)}) && m_list && m_list->itemById(id))
            removeEntryAfterFailure(id);
        return 1;
    }
    // Nothing to do when the file is not newer than the stored stamp, or when its thumbnail is
    // still loading.
    if (lastWrite <= item->lastWrite || !item->hasThumbnail())
        return 1;
    ThumbnailData data = MakeThumbnail(path);
    // The item is found again by id before the new thumbnail and stamp are stored, so they go only
    // to an entry still in the list.
    item = m_list->itemById(id);
    if (!item || !data.ok())
        return 1;
    item->thumbnail = std::move(data.thumbnail);
    item->width = data.width;
    item->height = data.height;
    item->lastWrite = data.lastWrite;
    item->fileSize = data.fileSize;
    // Only this item's slot is redrawn; redrawSlot ignores an index outside the visible slots.
    redrawSlot(m_list->indexOfId(id));
    return 1;
}

// ---- deleting ------------------------------------------------------------------------------

void CCamlynProjectView::deleteSelected()
{
    if (m_list)
        if (ProjectItem* item = m_list->getSelected())
            deleteItem(item->id);
}

void CCamlynProjectView::deleteItem(ProjectItemId id)
{
    if (!m_list || !m_list->itemById(id))
        return;
    if (!m_host.confirmDelete())
        return;
    // The dialog ran its own event loop: loader results may have changed the list.
    ProjectItem* item = m_list ? m_list->itemById(id) : nullptr;
    if (!item)
        return;
    const std::string path = item->path;
    if (item->selected) {
        // For the selected item the scroll is fixed before removal; removeSelected returns the new
        // selection, which is opened, or null, in which case every picture is closed.
        scrollToShowNew(0);
        ProjectItem* next = m_list->removeSelected();
        if (next)
            openSelected();
        else
            m_host.closeAllPictures();
    } else {
        // An unselected item's picture is closed by its path, copied before the removal.
        m_list->removeUnselected(id);
        m_host.closePicture(path);
    }
    if (m_list)
        m_list->setModified(true);
    afterRemoval();
}

// ---- the menu ------------------------------------------------------------------------------

void CCamlynProjectView::showContextMenu(QPoint globalPos, int index)
{
    const std::vector<ResMenuItem> items = ResMenu(kMenuStoryboard);
    if (items.empty())
        return;
    // When the first top-level entry has children, those are shown instead of the top level.
    const auto& shown = items.front().children.empty() ? items : items.front().children;
    BCMenu menu(this);
    menu.addResourceItems(shown);
    // Sort is disabled while the loader runs.
    for (QAction* action : menu.actions())
        if (action->data().toInt() == kCmdSort)
            action->setEnabled(!m_list->loaderRunning());
    int chosen = 0;
    // The chosen command is only recorded here and run after exec returns.
    connect(&menu, &BCMenu::commandChosen, this, [&chosen](int id) { chosen = id; });
    const ProjectItemId id = m_list->itemAt(index)->id;
    menu.exec(globalPos);
    // The menu ran an event loop; the item is found again by its id.
    if (chosen && m_list && m_list->itemById(id))
        runMenuCommand(chosen, m_list->indexOfId(id));
}

void CCamlynProjectView::runMenuCommand(int commandId, int index)
{
    ProjectItem* item = m_list ? m_list->itemAt(index) : nullptr;
    if (!item)
        return;
    switch (commandId) {
    case kCmdRefresh:
        refreshItem(item->path);
        break;
    case kCmdSort:
        // The loader is checked again, since it may have started after the menu was built.
        if (!m_list->loaderRunning())
            runSort();
        break;
    case kCmdOpenItem:
        selectAndOpen(index);
        break;
    case kCmdDeleteItem:
        deleteItem(item->id);
        clampFirst();
        break;
    case kCmdProperties:
        showProperties(index);
        break;
    default:
        break;
    }
}

} // namespace camlyn
