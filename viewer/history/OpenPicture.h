#pragma once
// OpenPicture: a picture opened for editing. It keeps the picture as read from its file
// (`loaded`), the edit history, and `current`, the rendering of the current history
// position (absent until the first edit). Every operation returns true on success; a
// failure changes nothing (history, `current` and the modified flag stay as they were).
// What the user must hear about (out of memory, a failed save) and a successful save go
// to the listener. Owned by the OpenPictureList (or by whoever opened it until then);
// UI thread only.

#include "imaging/DibImage.h"
#include "viewer/history/EditHistory.h"
#include "viewer/ops/PictureOps.h"

#include <memory>
#include <string>

namespace camlyn {

// How the history reports to the program. Every member may be left as is.
class OpenPicture;

class OpenPictureListener {
public:
    virtual ~OpenPictureListener() = default;
    // An edit could not get memory for its result (message 31023).
    virtual void OutOfMemory() {}
    // Writing `path` failed (message 31024 with the path).
    virtual void SaveFailed(const std::string& path) { (void)path; }
    // `picture` was written to `path`: the project list adds it and renews its thumbnail.
    virtual void PictureSaved(const std::string& path, const CDibImage& picture)
    {
        (void)path, (void)picture;
    }
    // A new step was added to `picture`'s history (memory may need to be given back).
    virtual void Edited(OpenPicture& picture) { (void)picture; }
    // Another picture (or none) is on show now (reported by the list).
    virtual void ShownChanged() {}
};

class OpenPicture {
public:
    // Reads the picture upright; null when it cannot be read.
    static std::unique_ptr<OpenPicture> Open(const std::string& path);
    // A picture already in memory (a still just captured) under the name it was saved as.
    static std::unique_ptr<OpenPicture> FromPicture(const std::string& path, std::unique_ptr<CDibImage> picture);

    const std::string& Path() const { return m_path; }
    bool IsModified() const { return m_modified; }
    // The displayed picture: `current` when present, else `loaded`.
    const CDibImage* Current() const { return m_current ? m_current.get() : m_loaded.get(); }
    const CDibImage* GetLoaded() const { return m_loaded.get(); }
    const CDibImage* GetCurrent() const { return m_current.get(); }
    int HistoryCount() const { return m_history.HistoryCount(); }

    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo() && m_current; }
    bool Undo();
    bool Redo();

    // Turns clockwise on screen by `degrees`.
    bool Rotate(float degrees);
    // Scales the displayed picture to width x height.
    bool Resize(int width, int height);
    // Keeps the rectangle of the displayed picture (top-down pixels).
    bool Crop(const PictureRect& rect);
    bool AdjustBrightness(int value);
    bool AdjustContrast(int value);
    bool AdjustHue(int value);
    bool AdjustSaturation(int value);
    // Merges the overlay into the displayed picture at (x, y), top-down; uncovered area white.
    bool Paste(const CDibImage& overlay, int x, int y);
    // Writes the displayed picture in the format of the path's extension.
    bool Save(const std::string& path);

    void SetListener(OpenPictureListener* listener) { m_listener = listener; }
    // Pixel bytes held by the picture and its history.
    int64_t MemoryBytes() const;
    // Gives up the oldest undo step to free memory; false when none is left to give.
    bool DropOldestStep();

private:
    OpenPicture(std::string path, SharedPicture loaded);

    using ColourOp = std::unique_ptr<CDibImage> (*)(const CDibImage*, int, PictureError*);
    bool MatrixEdit(const Matrix& edit);
    bool BaseEdit(ColourOp op, int value);
    bool PictureEdit(SharedPicture picture);
    bool MoveTo(HistoryPosition position);
    bool Refuse(PictureError error);
    SharedPicture Displayed() const { return m_current ? m_current : m_loaded; }

    std::string m_path;
    SharedPicture m_loaded;
    SharedPicture m_current;
    EditHistory m_history;
    bool m_modified = false;
    OpenPictureListener* m_listener = nullptr;
};

} // namespace camlyn
