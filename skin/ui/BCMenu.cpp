/*
 * A QMenu whose panels and items are painted by a private QProxyStyle. The style uses the face
 * colour, lightened in the Flat look, and draws separators, selection, check marks, icons,
 * tab-separated shortcuts and submenu arrows. BCMenu owns the style, installs it on itself and
 * removes it before destruction. Triggered actions that carry a non-zero integer id are re-emitted
 * as commandChosen. addResourceItems builds nested BCMenus from ResMenuItem trees, with the same
 * colours and look.
 */
#include "BCMenu.h"

#include "skin/model/SkinMath.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionMenuItem>

namespace camlyn {

namespace {

QColor lighten(const QColor& c, double f)
{
    // Goes through SkinRgb and Lighten, and the returned colour is opaque, with any alpha dropped.
    const SkinColor v = Lighten(SkinRgb(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue())), f);
    return QColor(int(SkinRed(v)), int(SkinGreen(v)), int(SkinBlue(v)));
}

constexpr int kItemHeight = 26;
constexpr int kSeparatorHeight = 9;
constexpr int kIconColumn = 28;

} // namespace

class BCMenuStyle : public QProxyStyle {
public:
    // A QProxyStyle built from a style name creates its own base style of that kind rather than
    // wrapping the application's style object.
    BCMenuStyle(const BCMenu* menu, QColor face, QColor highlight, BCMenu::Look look)
        : QProxyStyle(QApplication::style()->name()), m_face(face), m_highlight(highlight), m_look(look)
    {
        Q_UNUSED(menu);
    }
    void setLook(BCMenu::Look look) { m_look = look; }

    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override
    {
        switch (m) {
        case PM_MenuPanelWidth: return 1;
        case PM_MenuHMargin: return 0;
        case PM_MenuVMargin: return 3;
        default: return QProxyStyle::pixelMetric(m, o, w);
        }
    }

    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& s, const QWidget* w) const override
    {
        if (t != CT_MenuItem)
            return QProxyStyle::sizeFromContents(t, o, s, w);
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
        if (mi && mi->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(40, kSeparatorHeight);
        const QFontMetrics fm(mi ? mi->font : QFont());
        const QString text = mi ? mi->text : QString();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        // The text before a tab is the label and the text after it is the shortcut. A 30 px label
        // with a 40 px shortcut gives 28 + 12 + 30 + 32 + 40 + 36 = 178 by 26.
        int width = fm.horizontalAdvance(text.left(tab < 0 ? text.size() : tab));
        if (tab >= 0)
            width += 32 + fm.horizontalAdvance(text.mid(tab + 1));
        return QSize(kIconColumn + 12 + width + 36, kItemHeight);
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (pe == PE_PanelMenu || pe == PE_FrameMenu) {
            // The frame primitive draws only the border. The rect shrinks by 1 so that the 1 px
            // pen stays inside it.
            const QColor back = m_look == BCMenu::Look::Flat ? lighten(m_face, BCMenu::kFactorItemBackground) : m_face;
            if (pe == PE_PanelMenu)
                p->fillRect(o->rect, back);
            p->setPen(m_face.darker(140));
            p->setBrush(Qt::NoBrush);
            p->drawRect(o->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(pe, o, p, w);
    }

    void drawControl(ControlElement ce, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (ce == CE_MenuEmptyArea) {
            p->fillRect(o->rect, m_look == BCMenu::Look::Flat ? lighten(m_face, BCMenu::kFactorItemBackground) : m_face);
            return;
        }
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
        if (ce != CE_MenuItem || !mi) {
            QProxyStyle::drawControl(ce, o, p, w);
            return;
        }
        drawItem(*mi, p);
    }

private:
    void drawItem(const QStyleOptionMenuItem& mi, QPainter* p) const
    {
        // Every return path below restores the painter, including the separator's early return.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = mi.rect;
        const bool flat = m_look == BCMenu::Look::Flat;
        const QColor back = flat ? lighten(m_face, BCMenu::kFactorItemBackground) : m_face;
        p->fillRect(r, back);
        if (flat)
            p->fillRect(QRect(r.left(), r.top(), kIconColumn, r.height()), lighten(m_face, BCMenu::kFactorIconColumn));

        if (mi.menuItemType == QStyleOptionMenuItem::Separator) {
            const int y = r.center().y();
            p->setPen(flat ? m_face.darker(125) : lighten(m_face.darker(160), BCMenu::kFactorSeparator));
            p->drawLine(r.left() + (flat ? kIconColumn + 6 : 4), y, r.right() - 4, y);
            p->restore();
            return;
        }

        const bool enabled = mi.state & State_Enabled;
        const bool selected = enabled && (mi.state & State_Selected);
        QColor text = mi.palette.color(QPalette::Text);
        // Palette text that is invalid or lighter than lightness 160 is replaced by a dark grey
        // that reads on the light face.
        if (!text.isValid() || text.lightness() > 160)
            text = QColor(30, 32, 36);
        if (selected) {
            const QRectF sel = QRectF(r).adjusted(2, 1, -2, -1);
            if (flat) {
                p->setPen(lighten(m_highlight, BCMenu::kFactorSelectionBorder));
                p->setBrush(lighten(m_highlight, BCMenu::kFactorSelection + 0.4));
                p->drawRoundedRect(sel.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            } else {
                p->fillRect(r, m_highlight);
                // In the Plain look the whole row takes the highlight colour, so the text switches
                // to white.
                text = QColor(255, 255, 255);
            }
        }
        // Selection requires an enabled item, so a disabled row is drawn on the normal background
        // with faded text.
        if (!enabled)
            text = lighten(text, BCMenu::kFactorDisabledText);

        if (mi.checked) {
            const QRectF box(r.left() + 5, r.top() + (r.height() - 18) / 2.0, 18, 18);
            p->setPen(m_highlight);
            p->setBrush(lighten(m_highlight, BCMenu::kFactorSeparator + 0.5));
            p->drawRoundedRect(box, 3, 3);
            p->setPen(QPen(text, 1.6));
            p->drawPolyline(QPolygonF({box.topLeft() + QPointF(4, 9), box.topLeft() + QPointF(8, 13),
                                       box.topLeft() + QPointF(14, 5)}));
        } else if (!mi.icon.isNull()) {
            const QRect iconRect(r.left() + 6, r.top() + (r.height() - 16) / 2, 16, 16);
            mi.icon.paint(p, iconRect, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        }

        p->setPen(text);
        p->setFont(mi.font);
        const QString label = mi.text;
        const qsizetype tab = label.indexOf(QLatin1Char('\t'));
        // The text rect leaves the icon column plus 8 px on the left and 24 px on the right for
        // the arrow. The shortcut is right-aligned in the same rect.
        const QRect textRect = r.adjusted(kIconColumn + 8, 0, -24, 0);
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
                    label.left(tab < 0 ? label.size() : tab));
        if (tab >= 0)
            p->drawText(textRect, Qt::AlignVCenter | Qt::AlignRight, label.mid(tab + 1));
        if (mi.menuItemType == QStyleOptionMenuItem::SubMenu) {
            const QPointF c(r.right() - 12, r.center().y());
            p->setPen(QPen(text, 1.5));
            p->drawPolyline(QPolygonF({c + QPointF(-2, -4), c + QPointF(2, 0), c + QPointF(-2, 4)}));
        }
        p->restore();
    }

    QColor m_face, m_highlight;
    BCMenu::Look m_look;
};

BCMenu::BCMenu(QWidget* parent, QColor face, QColor highlight)
    : QMenu(parent), m_look(desktopLook()), m_face(face), m_highlight(highlight),
      m_style(std::make_unique<BCMenuStyle>(this, face, highlight, m_look))
{
    setStyle(m_style.get());
    // An action without data converts to 0 and is ignored, so 0 cannot serve as a command id.
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        // Submenus deliver their items' triggers here too.
        if (int id = action->data().toInt(); id != 0)
            emit commandChosen(id);
    });
}

// m_style is a unique_ptr member, deleted after this body runs, so the menu is detached from it
// first.
BCMenu::~BCMenu()
{
    // The style must outlive the menu's widgets, which are gone by now.
    setStyle(nullptr);
}

void BCMenu::setLook(Look look)
{
    // m_look is kept so that submenus made by addResourceItems inherit it. Sizes do not depend on
    // the look, so a repaint is enough.
    m_look = look;
    m_style->setLook(look);
    update();
}

void BCMenu::addResourceItems(const std::vector<ResMenuItem>& items)
{
    for (const ResMenuItem& item : items) {
        // The separator flag is checked first. An item with children becomes a submenu, and its
        // own id is not attached.
        if (item.separator) {
            addSeparator();
        } else if (!item.children.empty()) {
            // The submenu is parented to this menu, so Qt deletes it together with this menu.
            auto* sub = new BCMenu(this, m_face, m_highlight);
            sub->setTitle(item.text);
            sub->setLook(m_look);
            sub->addResourceItems(item.children);
            addMenu(sub);
        } else {
            QAction* action = addAction(item.text);
            action->setData(item.id);
        }
    }
}

BCMenu::Look BCMenu::desktopLook()
{
    // Computed on the first call and cached for the process. The environment variable ("plain" or
    // "flat", any case) overrides the choice; otherwise the "windows" style gives Plain and any
    // other style gives Flat.
    static const Look look = [] {
        const QByteArray forced = qgetenv("CAMLYN_MENU_LOOK").toLower();
        if (forced == "plain")
            return Look::Plain;
        if (forced == "flat")
            return Look::Flat;
        const QStyle* style = QApplication::style();
        const bool classic = style && style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
        return classic ? Look::Plain : Look::Flat;
    }();
    return look;
}

} // namespace camlyn
