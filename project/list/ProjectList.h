#pragma once
// ProjectList: the one ordered list of pictures the storyboard shows; saved, it is the
// project file. Owned by the application object for the whole run and replaced by New,
// Open and Remove all. UI thread only: the thumbnail loader decodes on its own thread from a
// snapshot of (id, path) and hands each result back through the injected poster, so links,
// thumbnails and counts are only ever touched on the UI thread.
//
// Items are addressed by 1-based positions from the head (as every caller counts) or by a
// stable id that survives moves, sorts and removals of other items; a modal step that runs
// a nested event loop re-finds its item by id afterwards.

#include "imaging/DibImage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace camlyn {

class OpenPictureList;

using ProjectItemId = uint64_t;

struct ProjectItem {
    ProjectItemId id = 0;
    std::string path;           // UTF-8 full path
    bool selected = false;
    int quiet = 0;              // 1: not opened in the image view, no load error shown
    std::unique_ptr<CDibImage> thumbnail;   // at most 80 x 60; null until the loader made it
    int width = 0;              // full picture size, 0 until loaded
    int height = 0;
    int64_t lastWrite = 0;      // file modification time (ns since the epoch) when loaded
    uint32_t fileSize = 0;      // file size in bytes when loaded
    bool hasThumbnail() const { return thumbnail != nullptr; }
};

// What the list tells the storyboard and the controller. All calls on the UI thread.
class ProjectListObserver {
public:
    virtual ~ProjectListObserver() = default;
    virtual int visibleSlots() const = 0;            // slots the strip shows
    virtual int firstVisibleIndex() const = 0;       // 1-based
    virtual void redrawSlot(int index) = 0;          // 1-based index of a changed item
    virtual void scrollToShowNew(int count) = 0;     // make the end of the strip visible
    virtual void openSelected() = 0;                 // show the selected picture
    virtual void updateScrollButtons() = 0;
    virtual void itemRemoved(int index) = 0;         // the item that was at index went away
    virtual void loadingEnded() = 0;                 // the controller's UpdateEnables
};

// The loader's messages (31025 Yes/No, 31026 OK), shown by the program; tests answer.
class ProjectListPrompter {
public:
    virtual ~ProjectListPrompter() = default;
    // 31025: a project picture could not be read; true for Yes.
    virtual bool askDropUnreadable(const std::string& path) = 0;
    // 31026: a user-added picture could not be read.
    virtual void tellUnreadable(const std::string& path) = 0;
};

class ProjectList {
public:
    // Runs a function on the UI thread later (a queued call); injected by the program.
    using Poster = std::function<void(std::function<void()>)>;

    explicit ProjectList(Poster poster = {});
    ~ProjectList();                     // cancels and joins its loader
    ProjectList(const ProjectList&) = delete;
    ProjectList& operator=(const ProjectList&) = delete;

    void setObserver(ProjectListObserver* observer);
    void setPrompter(ProjectListPrompter* prompter);
    void setOpenPictures(OpenPictureList* pictures);   // for isModified and save

    // 0 for an empty path; 1 otherwise (an existing path is not added again).
    int add(const std::string& path, int quiet);
    // A captured picture: added (quiet 0) with its thumbnail made from the picture in memory,
    // then the loader's completion step with notify. 0 when the path was refused.
    int addWithPicture(const std::string& path, const CDibImage& picture);
    void setAddedByUser(int addedByUser) { m_addedByUser = addedByUser; }
    int startLoader();                          // 1 when the loader thread started
    int loadThumbnailsNow(int notify);          // same steps on the calling thread
    bool loaderRunning() const { return m_loaderRunning.load(); }

    int getCount() const;                       // items that have a thumbnail
    int size() const { return static_cast<int>(m_items.size()); }  // all items
    ProjectItem* itemAt(int index);             // 1-based; null when out of range
    const ProjectItem* itemAt(int index) const;
    ProjectItem* itemById(ProjectItemId id);
    int indexOfId(ProjectItemId id) const;      // 1-based, 0 when gone
    int indexOf(const std::string& path) const; // 1-based, 0 when absent
    ProjectItem* find(const std::string& path);
    ProjectItem* getSelected(int* index = nullptr);   // index -1 when none
    ProjectItem* select(int index);
    const std::list<ProjectItem>& items() const { return m_items; }

    void remove(ProjectItemId id);              // entry only; never the file
    ProjectItem* removeSelected();              // with "Delete Thumbnail Only" rule
    void removeUnselected(ProjectItemId id);    // with "Delete Thumbnail Only" rule
    void removeAllFromSelected();
    static bool deletePictureFile(const std::string& path);   // to the trash where one is

    void sortByName(bool ascending);
    void sortByDate(bool ascending);
    void sortBySize(bool ascending);
    void unlink(ProjectItemId id);
    void insertBefore(ProjectItemId id, ProjectItemId before);   // before 0: at the tail

    bool isModified() const;                    // own flag or AnyModified of open pictures
    void setModified(bool modified) { m_modified = modified; }
    const std::string& getPath() const { return m_path; }

    int save(const std::string& path = {});     // 1 written; 0 failed (nothing changed)
    int open(const std::string& path);          // 1 read and loader started; 0 refused

    // Why the last save returned 0, for the message the program shows.
    enum class SaveError { None, NoPath, PathTooLong, WriteFailed };
    SaveError lastSaveError() const { return m_saveError; }
    const std::string& refusedPath() const { return m_refusedPath; }   // the too-long path

private:
    struct Run;
    struct Shared;
    struct Result;

    std::list<ProjectItem>::iterator findIt(ProjectItemId id);
    void removeAt(std::list<ProjectItem>::iterator it);
    bool deleteFilesOnRemove() const;
    std::shared_ptr<Run> beginRun();
    void applyResult(Result& result);
    void endRun(Run& run);
    static void drainResults(const std::shared_ptr<Shared>& shared);
    template <typename Less> void bubbleSort(Less less);

    std::list<ProjectItem> m_items;
    std::string m_path;
    bool m_modified = false;
    int m_addedByUser = 0;
    ProjectItemId m_nextId = 1;
    int m_runsActive = 0;
    std::atomic<bool> m_loaderRunning{false};
    Poster m_poster;
    ProjectListObserver* m_observer = nullptr;
    ProjectListPrompter* m_prompter = nullptr;
    OpenPictureList* m_openPictures = nullptr;
    std::shared_ptr<Shared> m_shared;     // what the loader threads and queued calls reach
    std::list<ProjectItem> m_unlinked;    // items taken out by unlink, until insertBefore
    std::vector<std::pair<std::thread, std::shared_ptr<Run>>> m_threads;
    SaveError m_saveError = SaveError::None;
    std::string m_refusedPath;
};

} // namespace camlyn
