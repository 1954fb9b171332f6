/*
 * Keeps the ordered picture list in a std::list of ProjectItem, addressed by 1-based position or
 * by stable id, and edits it by adding, selecting, removing, sorting and moving items, raising
 * m_modified for each change worth saving. Every removal goes through removeAt, which reports the
 * old position to the observer. Save turns the item paths into a project file through
 * WriteProjectFile. Open reads one, appends its paths with add and starts the thumbnail loader,
 * whose results reach the list through the shared block set up in the constructor.
 */
#include "project/list/ProjectList.h"

#include "base/Settings.h"
#include "project/list/LoaderState.h"
#include "project/list/ProjectFile.h"
#include "project/list/Trash.h"
#include "viewer/history/OpenPictureList.h"

#include <algorithm>

namespace camlyn {

ProjectList::ProjectList(Poster poster)
    : m_poster(std::move(poster)), m_shared(std::make_shared<Shared>())
{
    // The shared block outlives the list for as long as loader threads and queued calls hold it;
    // owner is how those calls reach the list.
    m_shared->poster = m_poster;
    m_shared->owner = this;
}

ProjectList::~ProjectList()
{
    // Clearing owner first makes any drainResults still queued on the UI thread return at once.
    // Cancel stops each worker before its next picture, and join waits for the picture in
    // progress.
    m_shared->owner = nullptr;
    m_shared->cancel = true;
    for (auto& worker : m_threads)
        if (worker.first.joinable())
            worker.first.join();
}

void ProjectList::setObserver(ProjectListObserver* observer) { m_observer = observer; }
void ProjectList::setPrompter(ProjectListPrompter* prompter) { m_prompter = prompter; }
void ProjectList::setOpenPictures(OpenPictureList* pictures) { m_openPictures = pictures; }

// ---- items -----------------------------------------------------------------------------

int ProjectList::add(const std::string& path, int quiet)
{
    if (path.empty())
        return 0;
    // A path already in the list keeps its entry, position and quiet flag, yet still counts as
    // accepted; open relies on this to skip repeated paths.
    if (indexOf(path) > 0)
        return 1;
    ProjectItem item;
    // Ids start at 1 and only grow, so 0 never names an item; insertBefore and removeSelected use
    // 0 as none.
    item.id = m_nextId++;
    item.path = path;
    item.quiet = quiet;
    m_items.push_back(std::move(item));
    return 1;
}

int ProjectList::getCount() const
{
    // Counts only loaded items: three entries of which one is still loading give 2, while size()
    // gives 3.
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const ProjectItem& i) { return i.hasThumbnail(); }));
}

ProjectItem* ProjectList::itemAt(int index)
{
    // Reuses the range check of the const overload; the cast only removes the const that the
    // forwarding call added.
    return const_cast<ProjectItem*>(std::as_const(*this).itemAt(index));
}

const ProjectItem* ProjectList::itemAt(int index) const
{
    if (index < 1 || index > size())
        return nullptr;
    auto it = m_items.begin();
    // A linear walk from the head, so index 5 takes four steps.
    std::advance(it, index - 1);
    return &*it;
}

std::list<ProjectItem>::iterator ProjectList::findIt(ProjectItemId id)
{
    return std::find_if(m_items.begin(), m_items.end(), [id](const ProjectItem& i) { return i.id == id; });
}

ProjectItem* ProjectList::itemById(ProjectItemId id)
{
    auto it = findIt(id);
    return it == m_items.end() ? nullptr : &*it;
}

int ProjectList::indexOfId(ProjectItemId id) const
{
    int index = 1;
    for (const ProjectItem& item : m_items) {
        if (item.id == id)
            return index;
        ++index;
    }
    return 0;
}

int ProjectList::indexOf(const std::string& path) const
{
    int index = 1;
    for (const ProjectItem& item : m_items) {
        if (item.path == path)
            return index;
        ++index;
    }
    return 0;
}

ProjectItem* ProjectList::find(const std::string& path)
{
    const int index = indexOf(path);
    return index > 0 ? itemAt(index) : nullptr;
}

ProjectItem* ProjectList::getSelected(int* index)
{
    int i = 1;
    for (ProjectItem& item : m_items) {
        if (item.selected) {
            if (index)
                *index = i;
            return &item;
        }
        ++i;
    }
    if (index)
        *index = -1;
    return nullptr;
}

ProjectItem* ProjectList::select(int index)
{
    ProjectItem* item = itemAt(index);
    if (!item)
        return nullptr;
    // Every flag is cleared first, so at most one item stays selected.
    for (ProjectItem& other : m_items)
        other.selected = false;
    item->selected = true;
    return item;
}

// ---- removing --------------------------------------------------------------------------

void ProjectList::removeAt(std::list<ProjectItem>::iterator it)
{
    // The position is taken before erase invalidates the iterator, so the observer receives where
    // the item was.
    const int index = static_cast<int>(std::distance(m_items.begin(), it)) + 1;
    m_items.erase(it);
    if (m_observer)
        m_observer->itemRemoved(index);
}

bool ProjectList::deleteFilesOnRemove() const
{
    // Files go to the trash only when Delete Thumbnail Only is 0; a missing setting reads as 1 and
    // keeps the files.
    return ReadSettingInt(kSectionGeneral, kKeyDeleteThumbnailOnly, 1) == 0;
}

void ProjectList::remove(ProjectItemId id)
{
    auto it = findIt(id);
    if (it != m_items.end())
        removeAt(it);
}

ProjectItem* ProjectList::removeSelected()
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [](const ProjectItem& i) { return i.selected; });
    if (it == m_items.end())
        return nullptr;
    if (deleteFilesOnRemove())
        deletePictureFile(it->path);
    // The successor takes the selection, else the predecessor. Of A, B, C, removing B selects C
    // and removing C selects B, while removing the only item selects none. An id is kept rather
    // than an iterator because the neighbour is looked up again after the erase.
    auto next = std::next(it);
    ProjectItemId newId = 0;
    if (next != m_items.end())
        newId = next->id;
    else if (it != m_items.begin())
        newId = std::prev(it)->id;
    removeAt(it);
    m_modified = true;
    ProjectItem* selected = itemById(newId);
    if (selected)
        selected->selected = true;
    return selected;
}

void ProjectList::removeUnselected(ProjectItemId id)
{
    auto it = findIt(id);
    if (it == m_items.end())
        return;
    if (deleteFilesOnRemove())
        deletePictureFile(it->path);
    removeAt(it);
    m_modified = true;
}

void ProjectList::removeAllFromSelected()
{
    // Files are trashed before any entry goes, while every path is still in the list.
    if (deleteFilesOnRemove())
        for (const ProjectItem& item : m_items)
            deletePictureFile(item.path);
    // The list is destroyed right after; every item goes, whatever was selected.
    while (!m_items.empty())
        removeAt(std::prev(m_items.end()));
    // Items waiting in m_unlinked are dropped too, so a later insertBefore finds nothing to put
    // back.
    m_unlinked.clear();
    m_modified = true;
}

bool ProjectList::deletePictureFile(const std::string& path)
{
    // Moves the file to the trash when one takes it, otherwise deletes it outright.
    return MovePictureToTrash(path);
}

// ---- order -----------------------------------------------------------------------------

template <typename Less> void ProjectList::bubbleSort(Less less)
{
    // The sort is stable because only a strict less swaps, so equal keys keep their order. With 3
    // items at most 2 passes run, and a pass without a swap ends the sort early. Only a pass that
    // moved something raises m_modified.
    const int count = size();
    for (int pass = 0; pass < count - 1; ++pass) {
        bool swapped = false;
        for (auto a = m_items.begin(), b = std::next(a); b != m_items.end(); ++a, ++b) {
            if (!less(*b, *a))
                continue;
            // The picture moves; the quiet flag stays with the place.
            std::swap(a->id, b->id);
            std::swap(a->path, b->path);
            std::swap(a->selected, b->selected);
            std::swap(a->thumbnail, b->thumbnail);
            std::swap(a->width, b->width);
            std::swap(a->height, b->height);
            std::swap(a->lastWrite, b->lastWrite);
            std::swap(a->fileSize, b->fileSize);
            swapped = true;
        }
        if (!swapped)
            break;
        m_modified = true;
    }
}

void ProjectList::sortByName(bool ascending)
{
    if (ascending)
        bubbleSort([](const ProjectItem& a, const ProjectItem& b) { return a.path < b.path; });
    else
        bubbleSort([](const ProjectItem& a, const ProjectItem& b) { return b.path < a.path; });
}

void ProjectList::sortByDate(bool ascending)
{
    if (ascending)
        bubbleSort([](const ProjectItem& a, const ProjectItem& b) { return a.lastWrite < b.lastWrite; });
    else
        bubbleSort([](const ProjectItem& a, const ProjectItem& b) { return b.lastWrite < a.lastWrite; });
}

void ProjectList::sortBySize(bool ascending)
{
    if (ascending)
        bubbleSort([](const ProjectItem& a, const ProjectItem& b) { return a.fileSize < b.fileSize; });
    else
        bubbleSort([](const ProjectItem& a, const ProjectItem& b) { return b.fileSize < a.fileSize; });
}

void ProjectList::unlink(ProjectItemId id)
{
    auto it = findIt(id);
    if (it == m_items.end())
        return;
    // splice moves the node itself, so the item keeps its id and thumbnail. indexOfId reports 0
    // for it, and it stays out of saves until insertBefore puts it back.
    m_unlinked.splice(m_unlinked.end(), m_items, it);
    m_modified = true;
}

void ProjectList::insertBefore(ProjectItemId id, ProjectItemId before)
{
    // A before of 0, or an id no longer in the list, gives end(), so the item goes to the tail.
    auto beforeIt = before ? findIt(before) : m_items.end();
    auto loose = std::find_if(m_unlinked.begin(), m_unlinked.end(), [id](const ProjectItem& i) { return i.id == id; });
    if (loose != m_unlinked.end()) {
        m_items.splice(beforeIt, m_unlinked, loose);
    } else {
        auto it = findIt(id);
        // Placing an item in front of itself changes nothing, so it returns without raising
        // m_modified.
        if (it == m_items.end() || it == beforeIt)
            return;
        m_items.splice(beforeIt, m_items, it);
    }
    m_modified = true;
}

// ---- project file ----------------------------------------------------------------------

bool ProjectList::isModified() const
{
    return m_modified || (m_openPictures && m_openPictures->AnyModified());
}

int ProjectList::save(const std::string& path)
{
    // Both error fields are reset first, so lastSaveError and refusedPath describe this call only.
    m_saveError = SaveError::None;
    m_refusedPath.clear();
    const std::string target = path.empty() ? m_path : path;
    if (target.empty()) {
        m_saveError = SaveError::NoPath;
        return 0;
    }
    // Open pictures are saved before their paths are written.
    if (m_openPictures)
        m_openPictures->SaveAllModified();
    std::vector<std::string> paths;
    paths.reserve(m_items.size());
    for (const ProjectItem& item : m_items)
        paths.push_back(item.path);
    // On either failure m_path and m_modified stay as they were, so the list still counts as
    // unsaved.
    switch (WriteProjectFile(target, paths, &m_refusedPath)) {
    case ProjectWriteResult::PathTooLong:
        m_saveError = SaveError::PathTooLong;
        return 0;
    case ProjectWriteResult::Failed:
        m_saveError = SaveError::WriteFailed;
        return 0;
    case ProjectWriteResult::Ok:
        break;
    }
    // An empty list is written but leaves the list's own name and state alone.
    if (!m_items.empty()) {
        m_path = target;
        m_modified = false;
    }
    return 1;
}

int ProjectList::open(const std::string& path)
{
    std::vector<std::string> paths;
    // A refused file leaves the list and m_path untouched.
    if (path.empty() || !ReadProjectFile(path, &paths))
        return 0;
    m_path = path;
    // Paths are appended to the items already present, and add skips any path already in the list.
    for (const std::string& picture : paths)
        add(picture, 0);
    // A value of 0 marks the pictures as coming from a project file, so an unreadable one prompts
    // askDropUnreadable rather than tellUnreadable.
    m_addedByUser = 0;
    return startLoader();
}

} // namespace camlyn
