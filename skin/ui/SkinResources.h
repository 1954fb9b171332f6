#pragma once
// SkinResources: the bitmaps and cursors of one skin folder, looked up by base name without
// regard to case (the skin's names were made on a case-blind file system), plus the region
// rules of the skin: magenta is transparent, black marks what a window mask cuts away.
// Used on the user-interface thread only.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include <functional>

namespace camlyn {

inline constexpr QRgb kSkinTransparent = 0xFFFF00FF; // RGB(255, 0, 255)

class SkinResources {
public:
    SkinResources() = default;
    explicit SkinResources(const QString& folder);

    const QString& folder() const { return m_folder; }

    // Bitmaps that may come from a bitmap module instead of files: "Camlyn_1.bmp" 118,
    // "Camlyn_Base_Disable.bmp" 131, "Camlyn_Base_Highlight.bmp" 126,
    // "Camlyn_Base_Selected.bmp" 104, "Camlyn_Resize.bmp" 110, and "Maximize.bmp" whose
    // first three button images are 107, 137 and 136.
    using BitmapModule = std::function<QImage(int resourceId)>;
    void setBitmapModule(BitmapModule module) { m_module = std::move(module); }
    static int builtInBitmapId(const QString& fileName);

    // The file `fileName` of the skin folder (any case); a null image when missing.
    QImage file(const QString& fileName) const;
    // A skin bitmap: base name + ".BMP".
    QImage bitmap(const QString& baseName) const { return file(baseName + QStringLiteral(".BMP")); }
    bool hasFile(const QString& fileName) const;
    // Full path of an existing file of the folder, or an empty string.
    QString path(const QString& fileName) const;

    // An image strip of n frames: "B_Combine" cut into n, replaced by "B_0", "B_1", ... when
    // "B_0" exists (all frames take the first one's size). Null when neither exists.
    QImage imageStrip(const QString& baseName, int frames) const;

    // A cursor file of the folder with its hot spot; falls back to "Hand.cur", then to the
    // system's pointing hand.
    QCursor cursor(const QString& fileName) const;

private:
    QString m_folder;
    QHash<QString, QString> m_files; // lower-case name -> name on disk
    BitmapModule m_module;
    mutable QHash<QString, QImage> m_cache;
};

// The window region of a mask: the full rectangle with every vertical run of exactly black
// pixels combined in by exclusive-or, column by column (reads outside count as non-black).
QRegion RegionFromMask(const QImage& mask);
// The outline of a shaped bitmap: its rectangle less every vertical run of magenta.
QRegion RegionWithoutMagenta(const QImage& image);

// Reads a .cur/.ico file with its hot spot (0, 0 for icons). False when unreadable.
bool LoadCursorFile(const QString& path, QImage* image, QPoint* hotSpot);

// Tool-tip text of a control: the resource string of the command id, or of the fallback
// id when that is empty, cut to the part after the last line feed.
QString TipTextFromResource(const QString& text);
QString SkinTipText(int commandId, int tipId, const std::function<QString(int)>& lookup);

// Scales a picture to `size` the way the window frame does: the four corners around the
// split point stay, the row and the column through the split point repeat.
QImage StretchAtSplit(const QImage& source, QPoint split, QSize size);

} // namespace camlyn
