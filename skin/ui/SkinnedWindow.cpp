/*
 * Builds and lays out a frameless window from one group of a skin description. attach() loads the
 * group's bitmaps and creates one control per template record, giving each its cut-outs of the
 * four state bitmaps and its anchor. It then binds commands and tips from the button table and
 * sizes the window. layoutForSize() re-anchors the controls and rebuilds the background picture
 * and the window mask for a new size; resizeEvent calls it when the size changes, and paintEvent
 * only copies the result. A second attach fails once a group is set.
 */
#include "SkinnedWindow.h"

#include "base/ui/ResourceLibrary.h"
#include "skin/ui/BCMenu.h"
#include "skin/ui/SkinButton.h"
#include "skin/ui/SkinSlider.h"
#include "skin/ui/SkinTextControls.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>

namespace camlyn {

namespace {

// A zero height keeps the font's default size, and a negative height counts as its absolute value.
// Weight 0 means normal (400), and any other weight is clamped into 100..900.
QFont fontFromRecord(const SkinFontRecord& r)
{
    QFont f(QString::fromStdString(r.face));
    if (r.height != 0)
        f.setPixelSize(qAbs(r.height));
    f.setWeight(QFont::Weight(qBound(100, r.weight == 0 ? 400 : r.weight, 900)));
    f.setItalic(r.italic != 0);
    f.setUnderline(r.underline != 0);
    f.setStrikeOut(r.strikeOut != 0);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Falls back when there is no group or the group has no such colour property.
QColor colorProperty(const SkinGroup* g, const char* name, QColor fallback)
{
    if (g)
        if (auto c = g->propertyColor(name))
            return SkinQColor(*c);
    return fallback;
}

} // namespace

CSkinnedWindow::CSkinnedWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_tipLookup([](int id) { return ResString(id); })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CSkinnedWindow::~CSkinnedWindow() = default;

bool CSkinnedWindow::attach(std::shared_ptr<const SkinDescription> skin, const QString& groupName,
                            std::span<const SkinButtonBinding> table)
{
    // Refuses a null skin and a window that already has a group.
    if (!skin || m_group)
        return false;
    const SkinGroup* group = skin->findGroup(groupName.toStdString());
    // The resources are built in a local first, so nothing on the window changes when the group or
    // its "_1" bitmap is missing.
    SkinResources resources(QString::fromStdString(skin->folder()));
    resources.setBitmapModule(m_module);
    const QImage normal = resources.bitmap(groupName + QStringLiteral("_1"));
    if (!group || normal.isNull())
        return false;

    m_skin = std::move(skin);
    m_group = group;
    m_groupName = groupName;
    m_resources = resources;
    m_skinSize = normal.size();
    // The "_5" bitmap, when present, replaces the normal bitmap as the background to stretch.
    m_background = m_resources.bitmap(groupName + QStringLiteral("_5"));
    if (m_background.isNull())
        m_background = normal;
    if (auto font = group->property("Font"))
        if (auto record = SkinFontRecord::parse(*font))
            m_font = fontFromRecord(*record);
    setFont(m_font);

    // States 0..3 come from "_1", "_1_2", "_1_3" and "_1_4". A missing bitmap stays null, and so
    // do its cut-outs.
    const QString suffixes[4] = {"_1", "_1_2", "_1_3", "_1_4"};
    SkinStateImages states;
    for (int s = 0; s < 4; ++s)
        states[s] = m_resources.bitmap(groupName + suffixes[s]);
    for (const SkinControlTemplate& record : group->controls) {
        CSkinControl* control = createControl(record);
        SkinStateImages cut;
        // Each control gets the part of each state bitmap under its skin rectangle, e.g. a control
        // at (10, 10) sized 20x20 gets up to four 20x20 pieces.
        const QRect r = control->skinRect();
        for (int s = 0; s < 4; ++s)
            if (!states[s].isNull() && !r.isEmpty())
                cut[s] = states[s].copy(r);
        control->takeStateImages(cut);
        // The anchor is recorded against the skin's natural size, the same size the first layout
        // below uses.
        control->recordAnchor(m_skinSize);
        m_controls.push_back(control);
    }

    for (const SkinButtonBinding& b : table) {
        // Entries with no name, or with a name no control has, are skipped; names match without
        // regard to case.
        CSkinControl* control = b.name ? findControl(QString::fromLatin1(b.name)) : nullptr;
        if (!control)
            continue;
        control->bind(b.commandId, b.tipId);
        const QString tip = SkinTipText(b.commandId, b.tipId, m_tipLookup);
        // The base control is bound but gets no tool tip.
        if (!tip.isEmpty() && control->type() != SkinControlType::Base)
            control->setToolTip(tip);
    }

    // The first layout is run directly instead of being left to resizeEvent.
    resize(m_skinSize);
    layoutForSize(m_skinSize);
    return true;
}

CSkinControl* CSkinnedWindow::createControl(const SkinControlTemplate& record)
{
    // Image, button, state cut-out and shaped records all become buttons. The base and any kind
    // not listed become a plain CSkinControl.
    switch (record.kind()) {
    case SkinControlType::Image:
    case SkinControlType::Button:
    case SkinControlType::StateCutout:
    case SkinControlType::Shaped:
        return new CSkinButton(this, record, m_resources);
    case SkinControlType::Slider:
        return new CSkinSlider(this, record, m_resources);
    case SkinControlType::StaticText:
        return new CSkinStaticText(this, record, m_font);
    case SkinControlType::SolidFill:
        return new CSkinSolidFill(this, record);
    case SkinControlType::ComboBox:
        return new CSkinComboBox(this, record, m_font);
    case SkinControlType::ChildWindow:
        return new CSkinChildWindow(this, record);
    case SkinControlType::Base:
        break;
    }
    return new CSkinControl(this, record);
}

// The default handler ignores the command; popupMenu sends the chosen menu command here.
void CSkinnedWindow::onSkinCommand(int) {}

CSkinControl* CSkinnedWindow::findControl(const QString& name) const
{
    // A linear search that ignores case; when names repeat, the control created first wins.
    for (CSkinControl* c : m_controls)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

bool CSkinnedWindow::checkCorners(const QString& name) const
{
    for (const char* corner : {"_CornerLT", "_CornerRT", "_CornerLB", "_CornerRB"})
        if (!findControl(name + QLatin1String(corner)))
            return false;
    return true;
}

QRect CSkinnedWindow::controlRect(const QString& name) const
{
    const CSkinControl* c = findControl(name);
    return c ? c->rectInWindow() : QRect();
}

QImage CSkinnedWindow::controlBitmap(const QString& name) const
{
    const CSkinControl* c = findControl(name);
    return c ? m_resources.bitmap(c->name()) : QImage();
}

QSize CSkinnedWindow::minimumSkinSize() const
{
    // MinSize is used only when both of its components are positive; otherwise the natural skin
    // size is the minimum.
    if (m_group)
        if (auto p = m_group->propertyPair("MinSize"); p && p->x > 0 && p->y > 0)
            return QSize(p->x, p->y);
    return m_skinSize;
}

QPoint CSkinnedWindow::splitPoint(QSize source) const
{
    // The group's split point is used unless either coordinate is -1; otherwise it is the centre,
    // e.g. (50, 30) for a 100x60 bitmap.
    if (m_group && m_group->q.x != -1 && m_group->q.y != -1)
        return QPoint(m_group->q.x, m_group->q.y);
    return QPoint(source.width() / 2, source.height() / 2);
}

QRegion CSkinnedWindow::shapeForSize(QSize size) const
{
    // Without a "_Base_Mask" bitmap the window is a plain rectangle. Otherwise the mask is
    // stretched the same way as the background and turned into a region.
    const QImage mask = m_group ? controlBitmap(m_groupName + QStringLiteral("_Base_Mask")) : QImage();
    if (mask.isNull())
        return QRegion(QRect(QPoint(0, 0), size));
    return RegionFromMask(StretchAtSplit(mask, splitPoint(mask.size()), size));
}

namespace {

// The frame from its eight pieces: corners fixed, edges repeated along the new length.
QImage composeFrame(const QImage (&piece)[8], QSize size)
{
    enum { LT, RT, LB, RB, L, R, T, B };
    // The picture is filled with magenta first, so any gap the pieces leave carries the skin's
    // transparent colour.
    QImage out(size, QImage::Format_RGB32);
    out.fill(kSkinTransparent);
    QPainter p(&out);
    const int W = size.width(), H = size.height();
    const int top = piece[LT].height(), bottom = piece[LB].height();
    const int left = piece[LT].width(), right = piece[RT].width();
    p.drawImage(QRect(left, 0, W - left - right, top), piece[T]);
    p.drawImage(QRect(left, H - bottom, W - left - right, bottom), piece[B]);
    p.drawImage(QRect(0, top, left, H - top - bottom), piece[L]);
    p.drawImage(QRect(W - right, top, right, H - top - bottom), piece[R]);
    // The interior is filled by stretching the rightmost column of the left edge across it.
    p.drawImage(QRect(left, top, W - left - right, H - top - bottom), piece[L],
                QRect(piece[L].width() - 1, 0, 1, piece[L].height()));
    // The corners are drawn last so they sit over the ends of the edges.
    p.drawImage(0, 0, piece[LT]);
    p.drawImage(W - right, 0, piece[RT]);
    p.drawImage(0, H - bottom, piece[LB]);
    p.drawImage(W - right, H - bottom, piece[RB]);
    return out;
}

} // namespace

void CSkinnedWindow::layoutForSize(QSize size)
{
    if (!m_group || size.isEmpty())
        return;
    for (CSkinControl* c : m_controls)
        c->applyAnchor(size);

    const char* names[8] = {"_CornerLT", "_CornerRT", "_CornerLB", "_CornerRB",
                            "_LineL", "_LineR", "_LineT", "_LineB"};
    QImage pieces[8];
    bool allPieces = true;
    for (int i = 0; i < 8; ++i) {
        pieces[i] = controlBitmap(m_groupName + QLatin1String(names[i]));
        allPieces = allPieces && !pieces[i].isNull();
    }
    // The eight-piece frame is used only when every piece exists; if any piece is missing, the
    // background is stretched at the split point instead.
    m_scaled = allPieces ? composeFrame(pieces, size)
                         : StretchAtSplit(m_background, splitPoint(m_background.size()), size);
    setMask(shapeForSize(size));
    update();
}

void CSkinnedWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Layout is skipped when the picture already has the new size, e.g. right after attach has
    // laid it out.
    if (m_group && m_scaled.size() != e->size())
        layoutForSize(e->size());
}

void CSkinnedWindow::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (m_scaled.isNull())
        p.fillRect(e->rect(), palette().window());
    else
        p.drawImage(e->rect(), m_scaled, e->rect());
}

void CSkinnedWindow::popupMenu(int menuId, QPoint globalPos)
{
    const std::vector<ResMenuItem> items = ResMenu(menuId);
    if (items.empty())
        return;
    // When the first item has children, that submenu is shown instead of the top level.
    const std::vector<ResMenuItem>& shown = items.front().children.empty() ? items : items.front().children;
    BCMenu menu(this, colorProperty(m_group, "Menu_Face", QColor(226, 229, 235)),
                colorProperty(m_group, "Menu_Highlight", QColor(0, 120, 215)));
    menu.setFont(m_font);
    menu.addResourceItems(shown);
    int chosen = 0;
    // The chosen id is captured during the modal exec and sent on afterwards; 0 means nothing was
    // chosen.
    connect(&menu, &BCMenu::commandChosen, this, [&chosen](int id) { chosen = id; });
    menu.exec(globalPos);
    if (chosen != 0)
        onSkinCommand(chosen);
}

} // namespace camlyn
