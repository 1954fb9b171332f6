// The storyboard's mouse, keyboard, drag-and-drop and menu commands.
#include "CamlynProjectView.h"

#include "StoryboardDialogs.h"
#include "StoryboardHost.h"
#include "imaging/qt/DibImageQt.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

namespace camlyn {

// Any press first disarms the previous one. A left press on a slot stops camera activity, records
// that slot's rectangle, and selects and opens the item if it was not yet selected. A drag is
// armed only when that same item is the selection afterwards.
void CCamlynProjectView::mousePressEvent(QMouseEvent* event)
{
    m_pressId = 0;
    if (!m_list || event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // HitTest gives the list index under the point, or 0 when the point is on no item.
    const int index = HitTest(m_geometry, state(), pos.x(), pos.y());
    if (!index)
        return;
    m_host.stopCameraActivity();
    // Slots count from 1 at the left edge, so list index 7 with first index 5 is slot 3.
    // DragOverAccepts and DropSlot later measure the pointer against this rectangle.
    m_dragRect = SlotRect(m_geometry, index - m_firstIndex + 1, m_slots);
    ProjectItem* item = m_list->itemAt(index);
    if (!item)
        return;
    const ProjectItemId id = item->id;
    if (!item->selected)
        selectAndOpen(index);
    // Opening may have failed and taken the item out; a drag only ever carries the selection.
    ProjectItem* selected = m_list ? m_list->getSelected() : nullptr;
    if (selected && selected->id == id) {
        m_pressId = id;
        m_pressPos = pos;
    }
}

void CCamlynProjectView::mouseMoveEvent(QMouseEvent* event)
{
    // A click stays a click: the drag starts only once the pointer really moved.
    if (m_pressId && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        startDrag();
}

void CCamlynProjectView::mouseReleaseEvent(QMouseEvent*)
{
    m_pressId = 0;
}

// The press is disarmed before anything else, so further move events of the same press cannot
// start a second drag.
void CCamlynProjectView::startDrag()
{
    ProjectItem* item = m_list ? m_list->itemById(m_pressId) : nullptr;
    m_pressId = 0;
    if (!item || !item->selected)
        return;
    auto* mime = new QMimeData;
    // The four zero bytes carry nothing; the receiving handlers only test that the format is
    // present.
    mime->setData(kDragMimeType, QByteArray(4, '\0'));
    // Other programs may copy or link the file; none of them may move it away.
    mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(item->path))});
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (item->hasThumbnail())
        drag->setPixmap(QPixmap::fromImage(DibImageToQImage(*item->thumbnail)));
    // The flag and id are set before exec because exec runs a nested event loop that delivers this
    // view's own dragEnter, dragMove and drop events, and those check both.
    m_ownDrag = true;
    m_dragId = item->id;
    QPointer<CCamlynProjectView> self(this);
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    // The view may be destroyed while exec runs its loop; in that case no member is touched.
    if (!self)
        return;
    m_ownDrag = false;
    m_dragId = 0;
}

namespace {

QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

// There are three cases. This view's own drag is taken as a copy. A foreign drag is taken only
// without the private format and with at least one local file. Anything else is refused, including
// the private format coming from another view.
void CCamlynProjectView::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(kDragMimeType) && event->source() == this && m_ownDrag) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else if (!mime->hasFormat(kDragMimeType) && !localFiles(mime).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CCamlynProjectView::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // Foreign drags were filtered at enter, so only the private format is checked again per
    // position, against the slot where the drag began.
    if (mime->hasFormat(kDragMimeType)) {
        const int x = event->position().toPoint().x();
        if (event->source() == this && m_ownDrag && DragOverAccepts(m_geometry, state(), m_dragRect, x)) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    event->acceptProposedAction();
}

void CCamlynProjectView::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime->hasFormat(kDragMimeType)) {
        if (event->source() != this || !m_ownDrag) {
            event->ignore();
            return;
        }
        dropSelectedAt(event->position().toPoint().x());
        // Copy is reported because the drag offers only copy or link; the reordering has already
        // been done in the list itself.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QStringList files = localFiles(mime);
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    // Non-local URLs were dropped by localFiles, so addFiles gets only paths on disk.
    event->acceptProposedAction();
    addFiles(files);
}

void CCamlynProjectView::dropSelectedAt(int x)
{
    if (!m_list)
        return;
    ProjectItem* selected = m_list->getSelected();
    // The drag ran its own event loop: the dragged item must still be the selected one.
    if (!selected || (m_dragId && selected->id != m_dragId))
        return;
    const ProjectItemId id = selected->id;
    const int from = m_list->indexOfId(id);
    const DropMove move = PlanDrop(state(), from, DropSlot(m_geometry, m_dragRect, x));
    if (!move.moves)
        return;
    // The neighbour is named before the item leaves its place, so indexes still count it.
    const ProjectItem* before = move.before ? m_list->itemAt(move.before) : nullptr;
    const ProjectItemId beforeId = before ? before->id : 0;
    // When move.before is 0, insertBefore is given id 0.
    m_list->unlink(id);
    m_list->insertBefore(id, beforeId);
    // The first index comes from the plan, so the moved item stays where the user dropped it.
    m_firstIndex = move.firstIndex;
    updateScrollButtons();
    update();
}

void CCamlynProjectView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_list)
        return;
    const int index = HitTest(m_geometry, state(), event->pos().x(), event->pos().y());
    if (index)
        showContextMenu(event->globalPos(), index);
}

// Keys are refused while the loader runs or nothing is selected. Delete is always consumed but
// acts only on an item that has a thumbnail.
bool CCamlynProjectView::handleKey(int key)
{
    if (!m_list || m_list->loaderRunning())
        return false;
    int selected = 0;
    ProjectItem* item = m_list->getSelected(&selected);
    if (!item)
        return false;
    StripKey stripKey;
    switch (key) {
    case Qt::Key_Delete:
        if (item->hasThumbnail())
            deleteItem(item->id);
        return true;
    case Qt::Key_PageUp: stripKey = StripKey::PageUp; break;
    case Qt::Key_PageDown: stripKey = StripKey::PageDown; break;
    case Qt::Key_Home: stripKey = StripKey::Home; break;
    case Qt::Key_End: stripKey = StripKey::End; break;
    case Qt::Key_Left:
    case Qt::Key_Up: stripKey = StripKey::Previous; break;
    case Qt::Key_Right:
    case Qt::Key_Down: stripKey = StripKey::Next; break;
    default:
        return false;
    }
    const auto move = NavigateKey(state(), selected, stripKey);
    // No move, such as Home when already at the start, still counts as handled, so the key does
    // not propagate.
    if (!move)
        return true;
    m_firstIndex = move->firstIndex;
    // The item is reopened only when the selection really changes; a page scroll that keeps the
    // same selection just moves the strip.
    if (move->selected != selected)
        selectAndOpen(move->selected);
    updateScrollButtons();
    update();
    return true;
}

void CCamlynProjectView::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event->key()))
        event->ignore();
}

void CCamlynProjectView::runSort()
{
    // The selection's position before the sort lets MakeVisibleAfterSort choose a first slot from
    // both its old and new positions.
    int before = 0;
    m_list->getSelected(&before);
    const auto choice = RunSortDialog(this);
    // The loader may have started while the dialog was up; sorting under it is refused.
    if (!choice || !m_list || m_list->loaderRunning())
        return;
    // The dialog reports descending, while the list's sort calls take ascending.
    const bool ascending = !choice->descending;
    switch (choice->key) {
    case SortKey::Name: m_list->sortByName(ascending); break;
    case SortKey::Date: m_list->sortByDate(ascending); break;
    case SortKey::Size: m_list->sortBySize(ascending); break;
    }
    int after = 0;
    m_list->getSelected(&after);
    m_firstIndex = MakeVisibleAfterSort(state(), before, after);
    updateScrollButtons();
    update();
}

void CCamlynProjectView::showProperties(int index)
{
    const ProjectItem* item = m_list->itemAt(index);
    if (item)
        RunPropertiesDialog(this, item->path, item->width, item->height);
}

} // namespace camlyn
