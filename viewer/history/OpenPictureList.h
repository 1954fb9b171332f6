#pragma once
// OpenPictureList: every picture open for editing, in opening order, and the one on show
// (which the image view draws). A picture without unsaved edits is closed when another is
// shown; a modified one stays open in the background and is found again by its path.
// All open pictures together keep within a memory budget (a quarter of physical memory):
// beyond it, pictures not on show give up their oldest undo steps, never their current
// state. Owned by the application object; UI thread only.

#include "viewer/history/OpenPicture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace camlyn {

class OpenPictureList : private OpenPictureListener {
public:
    // `memoryBudgetBytes` 0 means a quarter of physical memory.
    explicit OpenPictureList(int64_t memoryBudgetBytes = 0);
    ~OpenPictureList() override;
    OpenPictureList(const OpenPictureList&) = delete;
    OpenPictureList& operator=(const OpenPictureList&) = delete;

    // Shows the open picture with exactly this path, or opens it and shows it. 0 when the
    // file cannot be read (nothing is opened or shown then).
    int OpenItem(const std::string& path);
    // Appends and shows the picture; the one shown before is closed unless modified.
    void Add(std::unique_ptr<OpenPicture> picture);
    // Closes the picture; if it was on show, nothing is shown.
    void Close(OpenPicture* picture);
    void CloseAll();
    // Saves every modified picture to its own path and closes the saved ones that are not
    // on show. 1 when all were saved; a picture whose save failed stays open and modified.
    int SaveAllModified();
    bool AnyModified() const;
    OpenPicture* Shown() const { return m_shown; }
    // The open picture with exactly this path, or null.
    OpenPicture* Find(const std::string& path) const;
    // Saves `picture` under `path`. Another open picture that held that file is closed
    // once the save succeeds, so that its older edits can never overwrite the new file.
    bool SaveAs(OpenPicture* picture, const std::string& path);

    size_t Count() const { return m_pictures.size(); }
    bool empty() const { return m_pictures.empty(); }
    // Where messages and saves are reported; may be null.
    void SetListener(OpenPictureListener* listener) { m_listener = listener; }
    int64_t MemoryBytes() const;
    int64_t MemoryBudget() const { return m_budget; }

private:
    void OutOfMemory() override;
    void SaveFailed(const std::string& path) override;
    void PictureSaved(const std::string& path, const CDibImage& picture) override;
    void Edited(OpenPicture& picture) override;
    void Show(OpenPicture* picture);
    void NotifyShownChanged();
    void KeepWithinBudget();

    std::vector<std::unique_ptr<OpenPicture>> m_pictures;
    OpenPicture* m_shown = nullptr;
    OpenPictureListener* m_listener = nullptr;
    int64_t m_budget = 0;
};

} // namespace camlyn
