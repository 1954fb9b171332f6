/*
 * Finds skin pictures and cursors by case-insensitive file name, trying m_module first for a fixed
 * set of names and then the skin folder, and caches each image. The constructor lists the folder
 * once, so files added later are not found. The region helpers scan an image column by column into
 * one-pixel runs and merge them pairwise into a region. StretchAtSplit enlarges a picture by
 * repeating the row and column through a split point.
 */
#include "SkinResources.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <vector>

namespace camlyn {

SkinResources::SkinResources(const QString& folder) : m_folder(folder)
{
    // The folder gets a trailing slash so that path() can append file names directly.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    const QStringList names = QDir(m_folder).entryList(QDir::Files);
    // Keys are lower-case names mapped to the real names, so lookups ignore case while built paths
    // keep the folder's own spelling.
    for (const QString& name : names)
        m_files.insert(name.toLower(), name);
}

int SkinResources::builtInBitmapId(const QString& fileName)
{
    static const QHash<QString, int> ids = {
        {QStringLiteral("camlyn_1.bmp"), 118},
        {QStringLiteral("camlyn_base_disable.bmp"), 131},
        {QStringLiteral("camlyn_base_highlight.bmp"), 126},
        {QStringLiteral("camlyn_base_selected.bmp"), 104},
        {QStringLiteral("camlyn_resize.bmp"), 110},
        {QStringLiteral("maximizeu.bmp"), 107},
        {QStringLiteral("maximized.bmp"), 137},
        {QStringLiteral("maximizeh.bmp"), 136},
    };
    // Names outside the table give 0, which means there is no built-in picture.
    return ids.value(fileName.toLower(), 0);
}

QString SkinResources::path(const QString& fileName) const
{
    auto it = m_files.constFind(fileName.toLower());
    return it == m_files.constEnd() ? QString() : m_folder + *it;
}

bool SkinResources::hasFile(const QString& fileName) const
{
    // A built-in name counts only when m_module is set and returns a non-null picture for its id.
    return m_files.contains(fileName.toLower()) ||
           (m_module && builtInBitmapId(fileName) != 0 && !m_module(builtInBitmapId(fileName)).isNull());
}

QImage SkinResources::file(const QString& fileName) const
{
    const QString key = fileName.toLower();
    // Misses are cached too, as null images, so each file name is searched only once.
    if (auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;
    QImage image;
    // A built-in picture takes precedence over a folder file of the same name.
    if (int id = builtInBitmapId(fileName); id != 0 && m_module)
        image = m_module(id);
    if (image.isNull()) {
        const QString p = path(fileName);
        if (!p.isEmpty())
            image.load(p);
    }
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_RGB32);
    m_cache.insert(key, image);
    return image;
}

QImage SkinResources::imageStrip(const QString& base, int frames) const
{
    if (frames <= 0)
        return {};
    // The combined strip is returned only when no numbered frame exists, and it may be null.
    QImage strip = bitmap(base + QStringLiteral("_Combine"));
    std::vector<QImage> numbered;
    // Frames are read as base_0, base_1 and so on, and the first missing number ends the strip.
    for (int i = 0;; ++i) {
        QImage frame = bitmap(base + QStringLiteral("_%1").arg(i));
        if (frame.isNull())
            break;
        numbered.push_back(frame);
    }
    if (numbered.empty())
        return strip;
    const QSize frameSize = numbered.front().size();
    // Frames are laid side by side at the first frame's size, and a frame of another size is
    // scaled into its slot.
    QImage joined(frameSize.width() * int(numbered.size()), frameSize.height(), QImage::Format_RGB32);
    joined.fill(kSkinTransparent);
    QPainter p(&joined);
    for (size_t i = 0; i < numbered.size(); ++i)
        p.drawImage(QRect(QPoint(int(i) * frameSize.width(), 0), frameSize), numbered[i]);
    return joined;
}

bool LoadCursorFile(const QString& path, QImage* image, QPoint* hotSpot)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    // 22 bytes cover the 6-byte header and one 16-byte directory entry, which holds the hot spot
    // read below.
    if (data.size() < 22)
        return false;
    auto u16 = [&](int at) { return int(uchar(data[at])) | int(uchar(data[at + 1])) << 8; };
    const int type = u16(2);
    // The little-endian reserved word must be 0, and the type must be 1 (icon) or 2 (cursor).
    if (u16(0) != 0 || (type != 1 && type != 2))
        return false;
    QImage img;
    if (!img.loadFromData(data, type == 2 ? "CUR" : "ICO"))
        return false;
    if (image)
        *image = img;
    if (hotSpot)
        *hotSpot = type == 2 ? QPoint(u16(10), u16(12)) : QPoint(0, 0);
    return true;
}

QCursor SkinResources::cursor(const QString& fileName) const
{
    // Tries the requested file, then the folder's "Hand.cur", and finally falls back to Qt's
    // pointing hand.
    for (const QString& name : {fileName, QStringLiteral("Hand.cur")}) {
        QImage img;
        QPoint hot;
        const QString p = path(name);
        if (!p.isEmpty() && LoadCursorFile(p, &img, &hot))
            return QCursor(QPixmap::fromImage(img), hot.x(), hot.y());
    }
    return QCursor(Qt::PointingHandCursor);
}

namespace {

// Union of many disjoint one-pixel-wide runs, merged pairwise so that large masks stay fast.
QRegion unionTree(std::vector<QRegion> parts)
{
    if (parts.empty())
        return {};
    // Each pass roughly halves the list: 5 regions become 3, then 2, then 1.
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(parts[i].united(parts[i + 1]));
        if (parts.size() % 2)
            next.push_back(parts.back());
        parts.swap(next);
    }
    return parts.front();
}

template <typename Pred> QRegion columnRuns(const QImage& source, Pred isRun)
{
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    std::vector<QRegion> columns;
    // Inclusive bounds as in the window-mask walk; reads outside never start a run.
    for (int x = 0; x <= w; ++x) {
        QRegion column;
        int start = -1;
        // For example, matching pixels in rows 2 to 4 of column x open a run at y 2 and close it
        // at y 5, giving QRect(x, 2, 1, 3); letting y reach h closes any run that touches the
        // bottom edge.
        for (int y = 0; y <= h; ++y) {
            const bool inside = x < w && y < h &&
                                isRun(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
            if (inside && start < 0)
                start = y;
            else if (!inside && start >= 0) {
                column += QRect(x, start, 1, y - start);
                start = -1;
            }
        }
        if (!column.isEmpty())
            columns.push_back(column);
    }
    return unionTree(std::move(columns));
}

} // namespace

QRegion RegionFromMask(const QImage& mask)
{
    // Black pixels (RGB 0, alpha ignored) form the runs, so the result covers every non-black
    // pixel.
    const QRegion whole(0, 0, mask.width(), mask.height());
    // The runs are disjoint, so combining them one by one with exclusive-or equals one
    // exclusive-or with their union.
    return whole.xored(columnRuns(mask, [](QRgb c) { return (c & 0xFFFFFF) == 0; }));
}

QRegion RegionWithoutMagenta(const QImage& image)
{
    const QRegion whole(0, 0, image.width(), image.height());
    // Pixels whose RGB equals that of kSkinTransparent are removed, and alpha is ignored.
    return whole.subtracted(
        columnRuns(image, [](QRgb c) { return (c & 0xFFFFFF) == (kSkinTransparent & 0xFFFFFF); }));
}

QString TipTextFromResource(const QString& text)
{
    // Keeps the text after the last newline; with no newline, lastIndexOf gives -1 and the whole
    // text is kept, so "Open file\nOpen" gives "Open".
    return text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
}

QString SkinTipText(int commandId, int tipId, const std::function<QString(int)>& lookup)
{
    // The command's string is preferred; the tip id's string is used only when that is empty, and
    // id 0 is never looked up.
    QString text = commandId != 0 ? lookup(commandId) : QString();
    if (text.isEmpty() && tipId != 0)
        text = lookup(tipId);
    return TipTextFromResource(text);
}

QImage StretchAtSplit(const QImage& source, QPoint split, QSize size)
{
    if (source.isNull() || size.isEmpty())
        return {};
    if (source.size() == size)
        return source;
    const int w = source.width(), h = source.height();
    // The split is clamped inside the source, so the right and bottom pieces are at least one
    // pixel wide and include the split column and row.
    const int x = qBound(0, split.x(), w - 1), y = qBound(0, split.y(), h - 1);
    const int W = size.width(), H = size.height();
    const int right = w - x, bottom = h - y;   // sizes of the right and bottom pieces
    QImage out(size, QImage::Format_RGB32);
    // Any area that no piece covers stays kSkinTransparent.
    out.fill(kSkinTransparent);
    QPainter p(&out);
    // For example, a 10 by 10 source with split (5, 5) and a 30 by 10 target gives pieces of 5,
    // midW 20 and midH 0, so column 5 is repeated across x 5 to 24.
    const int midW = qMax(0, W - x - right), midH = qMax(0, H - y - bottom);
    // Repeated column through the split (top and bottom), row (left and right), centre.
    p.drawImage(QRect(x, 0, midW, y), source, QRect(x, 0, 1, y));
    p.drawImage(QRect(x, H - bottom, midW, bottom), source, QRect(x, y, 1, bottom));
    p.drawImage(QRect(0, y, x, midH), source, QRect(0, y, x, 1));
    p.drawImage(QRect(W - right, y, right, midH), source, QRect(x, y, right, 1));
    p.drawImage(QRect(x, y, midW, midH), source, QRect(x, y, 1, 1));
    // Corners stay as they are.
    p.drawImage(QPoint(0, 0), source, QRect(0, 0, x, y));
    p.drawImage(QPoint(W - right, 0), source, QRect(x, 0, right, y));
    p.drawImage(QPoint(0, H - bottom), source, QRect(0, y, x, bottom));
    // When the target is smaller than the two pieces together, the middle is empty and the corners
    // drawn later overlap the earlier ones.
    p.drawImage(QPoint(W - right, H - bottom), source, QRect(x, y, right, bottom));
    return out;
}

} // namespace camlyn
