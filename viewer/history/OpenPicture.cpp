// One open picture: its edits rendered from the history, undo, redo and saving.

#include "viewer/history/OpenPicture.h"

#include "imaging/PictureFiles.h"
#include "viewer/history/RenderStage.h"

#include <algorithm>
#include <cstdlib>

namespace camlyn {

OpenPicture::OpenPicture(std::string path, SharedPicture loaded)
    : m_path(std::move(path)), m_loaded(loaded), m_history(loaded)
{
}

std::unique_ptr<OpenPicture> OpenPicture::Open(const std::string& path)
{
    if (path.empty())
        return nullptr;
    return FromPicture(path, LoadPicture(path));
}

std::unique_ptr<OpenPicture> OpenPicture::FromPicture(const std::string& path, std::unique_ptr<CDibImage> picture)
{
    if (!picture || !picture->IsValid())
        return nullptr;
    return std::unique_ptr<OpenPicture>(new OpenPicture(path, SharedPicture(std::move(picture))));
}

bool OpenPicture::Refuse(PictureError error)
{
    if (error == PictureError::OutOfMemory && m_listener)
        m_listener->OutOfMemory();
    return false;
}

// Renders first and commits history, `current` and the modified flag only once the render
// succeeds, so a refused move leaves all three as they were. Any move, even one back to the loaded
// state, marks the picture modified.
bool OpenPicture::MoveTo(HistoryPosition position)
{
    const EditStage& stage = m_history.Stage(position.stage);
    PictureError error = PictureError::None;
    SharedPicture rendered = RenderStage(stage.base, m_history.MatrixAt(position), m_loaded.get(), &error);
    if (!rendered)
        return Refuse(error);
    m_history.MoveTo(position);
    m_current = std::move(rendered);
    m_modified = true;
    return true;
}

bool OpenPicture::Undo()
{
    return m_history.CanUndo() && MoveTo(m_history.UndoTarget());
}

bool OpenPicture::Redo()
{
    return CanRedo() && MoveTo(m_history.RedoTarget());
}

bool OpenPicture::MatrixEdit(const Matrix& edit)
{
    // The new step holds the running product, and the render always starts from the stage's
    // unresampled base, so ten small rotations resample the picture once, not ten times.
    const Matrix product = MultiplyMatrix(m_history.CurrentMatrix(), edit);
    PictureError error = PictureError::None;
    SharedPicture rendered = RenderStage(m_history.CurrentStage().base, product, m_loaded.get(), &error);
    if (!rendered)
        return Refuse(error);
    m_history.AppendNode(product);
    m_current = std::move(rendered);
    m_modified = true;
    // Trim runs after the append, so the new step, being the current position, always survives;
    // the listener is told only after the step and the trim.
    m_history.Trim();
    if (m_listener)
        m_listener->Edited(*this);
    return true;
}

bool OpenPicture::Rotate(float degrees)
{
    const Matrix turn = RotationMatrix(degrees);
    if (turn.m == Matrix{}.m)
        return true; // a whole turn changes nothing; no step to undo
    return MatrixEdit(turn);
}

bool OpenPicture::Resize(int width, int height)
{
    const CDibImage* shown = Current();
    if (width < 1 || height < 1)
        return false;
    if (width > kMaxEditSide || height > kMaxEditSide)
        return Refuse(PictureError::OutOfMemory);
    if (width == shown->Width() && height == shown->Height())
        return true;
    // The scale maps the shown size to the target, for example 800 x 600 to 400 x 300 halves both
    // axes; an empty result refuses without any error, so no out-of-memory report is sent.
    const auto scale = ScaleMatrix(float(shown->Width()), float(shown->Height()), float(width), float(height));
    return scale && MatrixEdit(*scale);
}

bool OpenPicture::BaseEdit(ColourOp op, int value)
{
    const SharedPicture& base = m_history.CurrentStage().base;
    // The colour op works on the stage base, not on the rendering; the check counts a new picture
    // of the base's size plus room equal to the current rendering, which is still held while the
    // new one is made.
    if (!ResultFits(base->BitsPerPixel(), base->Width(), base->Height(), int64_t(Current()->ImageBytes())))
        return Refuse(PictureError::OutOfMemory);
    PictureError error = PictureError::None;
    std::unique_ptr<CDibImage> adjusted = op(base.get(), value, &error);
    if (!adjusted)
        return Refuse(error);
    // The op may return a picture without Exif; the loaded picture's block is attached so the new
    // base carries it.
    if (!adjusted->HasExif())
        if (auto block = m_loaded->GetExif())
            adjusted->SetExif(block.get());
    SharedPicture newBase(std::move(adjusted));
    // The new stage starts from the current matrix, so the colour change keeps the rotation or
    // scale already on show.
    const Matrix matrix = m_history.CurrentMatrix();
    SharedPicture rendered = RenderStage(newBase, matrix, m_loaded.get(), &error);
    if (!rendered)
        return Refuse(error);
    m_history.PushStage(newBase, matrix);
    m_current = std::move(rendered);
    m_modified = true;
    m_history.Trim();
    if (m_listener)
        m_listener->Edited(*this);
    return true;
}

// Neutral values change no pixel: they add no step and leave the picture unmodified.
bool OpenPicture::AdjustBrightness(int value)
{
    return value == 0 || BaseEdit(&Brightness, value);
}

bool OpenPicture::AdjustContrast(int value)
{
    // For contrast the neutral value is 50, not 0.
    return value == 50 || BaseEdit(&Contrast, value);
}

bool OpenPicture::AdjustHue(int value)
{
    return value == 0 || BaseEdit(&Hue, value);
}

bool OpenPicture::AdjustSaturation(int value)
{
    return value == 0 || BaseEdit(&Saturation, value);
}

bool OpenPicture::PictureEdit(SharedPicture picture)
{
    // The new picture is its own base at the identity, which RenderStage would return unchanged,
    // so it becomes `current` directly without a render.
    m_history.PushStage(picture, Matrix{});
    m_current = std::move(picture);
    m_modified = true;
    m_history.Trim();
    if (m_listener)
        m_listener->Edited(*this);
    return true;
}

bool OpenPicture::Crop(const PictureRect& rect)
{
    const CDibImage* shown = Current();
    // The size check also screens the rectangle: an empty or inverted one fails ResultFits and is
    // reported as an invalid argument, any other failure as lack of memory.
    if (!ResultFits(shown->BitsPerPixel(), rect.right - rect.left, rect.bottom - rect.top))
        return Refuse(rect.right > rect.left && rect.bottom > rect.top ? PictureError::OutOfMemory
                                                                      : PictureError::InvalidArgument);
    PictureError error = PictureError::None;
    std::unique_ptr<CDibImage> cropped = CropPicture(shown, rect, &error);
    if (!cropped)
        return Refuse(error);
    return PictureEdit(SharedPicture(std::move(cropped)));
}

bool OpenPicture::Paste(const CDibImage& overlay, int x, int y)
{
    const CDibImage* shown = Current();
    // The canvas is at most this large whichever side the offset moves.
    const int64_t width = std::max(shown->Width(), overlay.Width()) + int64_t(std::abs(x));
    // For an 800 x 600 picture and a 100 x 100 overlay at (-50, 20), the canvas bound is 850 x
    // 620.
    const int64_t height = std::max(shown->Height(), overlay.Height()) + int64_t(std::abs(y));
    if (width > kMaxEditSide || height > kMaxEditSide || !ResultFits(shown->BitsPerPixel(), int(width), int(height)))
        return Refuse(PictureError::OutOfMemory);
    PictureError error = PictureError::None;
    std::unique_ptr<CDibImage> merged = MergePictures(shown, &overlay, x, y, kWhite, &error);
    if (!merged)
        return Refuse(error);
    if (!merged->HasExif())
        if (auto block = m_loaded->GetExif())
            merged->SetExif(block.get());
    return PictureEdit(SharedPicture(std::move(merged)));
}

bool OpenPicture::Save(const std::string& path)
{
    if (path.empty())
        return false;
    // A failed save keeps the old path and the modified flag.
    if (!SavePicture(path, Current())) {
        if (m_listener)
            m_listener->SaveFailed(path);
        return false;
    }
    m_path = path;
    m_modified = false;
    if (m_listener)
        m_listener->PictureSaved(path, *Current());
    return true;
}

int64_t OpenPicture::MemoryBytes() const
{
    // One `seen` set spans the history and the two direct pointers: the loaded picture is also the
    // first base, and an identity render is its base, so each is counted once.
    std::set<const CDibImage*> seen;
    int64_t bytes = m_history.PixelBytes(&seen);
    for (const CDibImage* picture : {m_loaded.get(), m_current.get()})
        if (picture && seen.insert(picture).second)
            bytes += int64_t(picture->ImageBytes());
    return bytes;
}

bool OpenPicture::DropOldestStep()
{
    return m_history.DropOldest();
}

} // namespace camlyn
