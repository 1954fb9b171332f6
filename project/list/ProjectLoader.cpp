// The thumbnail loader of ProjectList. A run decodes a snapshot of (id, path) pairs on its
// own thread and hands every result to the UI thread through the poster; there the results
// are applied strictly in order, one at a time, even while a message box of an earlier
// result runs a nested event loop. Items removed meanwhile simply lose their result.

#include "project/list/LoaderState.h"

#include <exception>
#include <system_error>

namespace camlyn {

std::shared_ptr<ProjectList::Run> ProjectList::beginRun()
{
    auto run = std::make_shared<Run>();
    run->addedByUser = m_addedByUser;
    run->slots = m_observer ? m_observer->visibleSlots() : 0;
    for (const ProjectItem& item : m_items) {
        if (item.hasThumbnail() || m_shared->inFlight.count(item.id))
            continue;
        run->snapshot.emplace_back(item.id, item.path);
        m_shared->inFlight.insert(item.id);
    }
    ++m_runsActive;
    m_loaderRunning = true;
    return run;
}

int ProjectList::startLoader()
{
    // Without a poster there is no UI thread to hand results to: the same steps run here.
    if (!m_poster)
        return loadThumbnailsNow(1);

    // Threads whose run has ended are done with the list; collect them.
    std::erase_if(m_threads, [](auto& worker) {
        if (!worker.second->finished)
            return false;
        worker.first.join();
        return true;
    });

    std::shared_ptr<Run> run = beginRun();
    std::shared_ptr<Shared> shared = m_shared;
    auto post = [shared] {
        shared->poster([shared] { drainResults(shared); });
    };
    try {
        std::thread thread([shared, run, post] {
            for (const auto& [id, path] : run->snapshot) {
                if (shared->cancel)
                    break;
                Result result{run, id, {}};
                try {
                    result.data = MakeThumbnail(path);
                } catch (const std::exception&) {
                    // Out of memory for this picture: it counts as unreadable.
                }
                {
                    std::lock_guard lock(shared->mutex);
                    shared->results.push_back(std::move(result));
                }
                post();
            }
            {
                std::lock_guard lock(shared->mutex);
                shared->results.push_back(Result{run, 0, {}});
            }
            run->finished = true;
            post();
        });
        m_threads.emplace_back(std::move(thread), run);
    } catch (const std::system_error&) {
        endRun(*run);
        return 0;
    }
    return 1;
}

int ProjectList::loadThumbnailsNow(int notify)
{
    std::shared_ptr<Run> run = beginRun();
    run->notify = notify == 1;
    std::shared_ptr<Shared> shared = m_shared;
    // Results of a threaded run wait until this one is through.
    const bool wasApplying = shared->applying;
    shared->applying = true;
    for (const auto& [id, path] : run->snapshot) {
        Result result{run, id, MakeThumbnail(path)};
        applyResult(result);
        if (!shared->owner)
            return 1;
    }
    endRun(*run);
    shared->applying = wasApplying;
    if (!wasApplying)
        drainResults(shared);
    return 1;
}

int ProjectList::addWithPicture(const std::string& path, const CDibImage& picture)
{
    if (!add(path, 0))
        return 0;
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const ProjectItem& i) { return i.path == path; });
    // A picture saved again under its own name gets the new thumbnail.
    it->thumbnail.reset();
    m_addedByUser = 1;
    std::shared_ptr<Run> run = std::make_shared<Run>();
    run->addedByUser = 1;
    run->slots = m_observer ? m_observer->visibleSlots() : 0;
    ++m_runsActive;
    m_loaderRunning = true;
    std::shared_ptr<Shared> shared = m_shared;
    Result result{run, it->id, MakeThumbnailFromPicture(path, picture)};
    // As in the synchronous run: queued results wait while this one may show a message.
    const bool wasApplying = shared->applying;
    shared->applying = true;
    applyResult(result);
    if (!shared->owner)
        return 1;
    endRun(*run);
    shared->applying = wasApplying;
    if (!wasApplying)
        drainResults(shared);
    return 1;
}

void ProjectList::drainResults(const std::shared_ptr<Shared>& shared)
{
    if (!shared->owner || shared->applying)
        return;
    shared->applying = true;
    for (;;) {
        Result result;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->results.empty())
                break;
            result = std::move(shared->results.front());
            shared->results.pop_front();
        }
        if (result.id == 0)
            shared->owner->endRun(*result.run);
        else
            shared->owner->applyResult(result);
        // A message box's event loop may have seen the list destroyed.
        if (!shared->owner)
            return;
    }
    shared->applying = false;
}

void ProjectList::applyResult(Result& result)
{
    // Kept here: a message box or the picture opened below may destroy the list.
    std::shared_ptr<Shared> shared = m_shared;
    shared->inFlight.erase(result.id);
    auto it = findIt(result.id);
    if (it == m_items.end() || it->hasThumbnail())
        return;
    Run& run = *result.run;
    int index = static_cast<int>(std::distance(m_items.begin(), it)) + 1;
    if (!result.data.ok()) {
        const std::string path = it->path;
        const int quiet = it->quiet;
        removeAt(it);
        if (!run.addedByUser) {
            const bool drop = m_prompter && m_prompter->askDropUnreadable(path);
            // Yes: the shortened list differs from the file and is worth saving.
            if (drop && shared->owner)
                m_modified = true;
        } else if (quiet == 0 && m_prompter) {
            m_prompter->tellUnreadable(path);
        }
        return;
    }
    it->thumbnail = std::move(result.data.thumbnail);
    it->width = result.data.width;
    it->height = result.data.height;
    it->lastWrite = result.data.lastWrite;
    it->fileSize = result.data.fileSize;
    ++run.completed;
    if (run.completed == 1) {
        int oldIndex = -1;
        ProjectItem* old = getSelected(&oldIndex);
        if (old && old != &*it) {
            old->selected = false;
            if (m_observer)
                m_observer->redrawSlot(oldIndex);
        }
        it->selected = true;
        if (run.addedByUser)
            m_modified = true;
    }
    if (!m_observer)
        return;
    const ProjectItemId id = it->id;
    if (run.completed <= run.slots) {
        m_observer->scrollToShowNew(1);
        index = indexOfId(id);
        const int first = m_observer->firstVisibleIndex();
        if (index >= first && index < first + m_observer->visibleSlots())
            m_observer->redrawSlot(index);
    }
    if (ProjectItem* item = itemById(id); item && item->selected && item->quiet != 1)
        m_observer->openSelected();
    if (shared->owner)
        m_observer->updateScrollButtons();
}

void ProjectList::endRun(Run& run)
{
    for (const auto& entry : run.snapshot)
        m_shared->inFlight.erase(entry.first);
    if (--m_runsActive > 0)
        return;
    m_runsActive = 0;
    m_loaderRunning = false;
    if (run.notify && m_observer)
        m_observer->loadingEnded();
}

} // namespace camlyn
