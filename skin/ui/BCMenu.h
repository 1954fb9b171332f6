#pragma once
// BCMenu: the owner-drawn pop-up menu of the skinned windows, built from a menu resource of
// the resource library. Items are drawn in one of two looks: flat (light item background,
// icon column, framed selection) or plain (flat face colour, solid selection). The look
// follows the desktop: plain when the application runs the classic "windows" widget style
// (the counterpart of the classic desktop theme) or CAMLYN_MENU_LOOK=plain, flat otherwise;
// decided once per run. Chosen items are reported with commandChosen(id).

#include "base/ui/ResourceLibrary.h"

#include <QtGui/QColor>
#include <QtWidgets/QMenu>

#include <memory>
#include <vector>

namespace camlyn {

class BCMenu : public QMenu {
    Q_OBJECT
public:
    enum class Look { Flat, Plain };
    // The factors used on the face and highlight colours.
    static constexpr double kFactorItemBackground = 0.85;
    static constexpr double kFactorIconColumn = 0.6;
    static constexpr double kFactorSelection = 0.4;
    static constexpr double kFactorSelectionBorder = 0.3;
    static constexpr double kFactorDisabledText = 0.49;
    static constexpr double kFactorSeparator = 0.25;

    explicit BCMenu(QWidget* parent = nullptr, QColor face = QColor(226, 229, 235),
                    QColor highlight = QColor(0, 120, 215));
    ~BCMenu() override;

    // Adds the items (and submenus) of a menu resource; each item carries its command id.
    void addResourceItems(const std::vector<ResMenuItem>& items);

    static Look desktopLook();
    Look look() const { return m_look; }
    void setLook(Look look);

signals:
    void commandChosen(int commandId);

private:
    Look m_look;
    QColor m_face, m_highlight;
    std::unique_ptr<class BCMenuStyle> m_style;
};

} // namespace camlyn
