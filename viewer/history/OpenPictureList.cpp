/*
 * Keeps the open pictures as owned entries in opening order, with a plain pointer to the one on
 * show, and decides which of them stay open. Showing another picture closes the previous one
 * unless it has unsaved edits, and saving all closes the saved pictures that are not on show. The
 * list makes itself each picture's listener and passes every report on to its own listener. After
 * each addition and each edit, pictures not on show give up their oldest undo steps until the
 * total pixel memory fits the budget.
 */
#include <strings.h>
// The list of open pictures: showing, closing, saving them all, and the memory budget.

#include "viewer/history/OpenPictureList.h"

#include "viewer/history/RenderStage.h"

#include <algorithm>

namespace camlyn {

OpenPictureList::OpenPictureList(int64_t memoryBudgetBytes)
    : m_budget(memoryBudgetBytes > 0 ? memoryBudgetBytes : PhysicalMemoryBytes() / 4)
{
}

OpenPictureList::~OpenPictureList() = default;

OpenPicture* OpenPictureList::Find(const std::string& path) const
{
    // File names on Linux are case-sensitive: a.jpg and A.jpg are two pictures.
    for (const auto& picture : m_pictures)
        if (picture->Path() == path)
            return picture.get();
    return nullptr;
}

void OpenPictureList::Show(OpenPicture* picture)
{
    OpenPicture* before = m_shown;
    // m_shown moves before the old picture is closed, so Close does not treat it as shown and only
    // one ShownChanged is sent.
    m_shown = picture;
    if (before && before != picture && !before->IsModified())
        Close(before);
    if (before != picture)
        NotifyShownChanged();
}

void OpenPictureList::NotifyShownChanged()
{
    if (m_listener)
        m_listener->ShownChanged();
}

int OpenPictureList::OpenItem(const std::string& path)
{
    if (OpenPicture* open = Find(path)) {
        Show(open);
        return 1;
    }
    std::unique_ptr<OpenPicture> picture = OpenPicture::Open(path);
    if (!picture)
        return 0;
    Add(std::move(picture));
    return 1;
}

void OpenPictureList::Add(std::unique_ptr<OpenPicture> picture)
{
    if (!picture)
        return;
    picture->SetListener(this);
    m_pictures.push_back(std::move(picture));
    Show(m_pictures.back().get());
    KeepWithinBudget();
}

void OpenPictureList::Close(OpenPicture* picture)
{
    auto it = std::find_if(m_pictures.begin(), m_pictures.end(),
                           [picture](const auto& p) { return p.get() == picture; });
    if (it == m_pictures.end())
        return;
    // Erasing destroys the picture, so whether it was on show is read first.
    const bool wasShown = m_shown == picture;
    if (wasShown)
        m_shown = nullptr;
    m_pictures.erase(it);
    if (wasShown)
        NotifyShownChanged();
}

void OpenPictureList::CloseAll()
{
    const bool anyShown = m_shown != nullptr;
    m_shown = nullptr;
    m_pictures.clear();
    if (anyShown)
        NotifyShownChanged();
}

int OpenPictureList::SaveAllModified()
{
    bool allSaved = true;
    std::vector<OpenPicture*> saved;
    for (const auto& picture : m_pictures) {
        if (!picture->IsModified())
            continue;
        if (picture->Save(picture->Path()))
            saved.push_back(picture.get());
        else
            allSaved = false;
    }
    // Closing waits until the loop ends, because erasing from m_pictures during the walk would
    // break the iteration.
    for (OpenPicture* picture : saved)
        if (picture != m_shown)
            Close(picture);
    return allSaved ? 1 : 0;
}

bool OpenPictureList::AnyModified() const
{
    return std::any_of(m_pictures.begin(), m_pictures.end(), [](const auto& p) { return p->IsModified(); });
}

bool OpenPictureList::SaveAs(OpenPicture* picture, const std::string& path)
{
    if (!picture || !picture->Save(path))
        return false;
    for (const auto& other : m_pictures)
        if (other.get() != picture && other->Path() == path) {
            Close(other.get());
            // The loop stops after one close, since the erase ends the walk over m_pictures.
            break;
        }
    return true;
}

int64_t OpenPictureList::MemoryBytes() const
{
    int64_t bytes = 0;
    for (const auto& picture : m_pictures)
        bytes += picture->MemoryBytes();
    return bytes;
}

void OpenPictureList::KeepWithinBudget()
{
    // Oldest pictures give first; the picture on show keeps its whole history.
    for (const auto& picture : m_pictures) {
        if (picture.get() == m_shown)
            continue;
        // Each picture gives up steps until the total fits or it has none left to give;
        // MemoryBytes is recomputed over every picture on each pass.
        while (MemoryBytes() > m_budget && picture->DropOldestStep()) {
        }
        if (MemoryBytes() <= m_budget)
            return;
    }
}

void OpenPictureList::OutOfMemory()
{
    if (m_listener)
        m_listener->OutOfMemory();
}

void OpenPictureList::SaveFailed(const std::string& path)
{
    if (m_listener)
        m_listener->SaveFailed(path);
}

void OpenPictureList::PictureSaved(const std::string& path, const CDibImage& picture)
{
    if (m_listener)
        m_listener->PictureSaved(path, picture);
}

void OpenPictureList::Edited(OpenPicture& picture)
{
    (void)picture;
    // Edits from the list's own pictures arrive here, so every new step is followed by a budget
    // check before the application hears of it.
    KeepWithinBudget();
    if (m_listener)
        m_listener->Edited(picture);
}

} // namespace camlyn
