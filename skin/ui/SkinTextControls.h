#pragma once
// The skin's simple controls: static text (type 4), solid fill (type 7), combo box (type 8)
// and the child-window host (type 9).

#include "skin/ui/SkinControl.h"

#include <QtGui/QFont>

class QComboBox;

namespace camlyn {

// Type 4: the control's text in its primary colour over its secondary colour (magenta: no
// background), aligned by "a1bb" (0 left, 1 centre, 2 right) and inset by the paint offset.
// Highlighted, it uses the highlight text and highlight colours instead. Takes no input.
class CSkinStaticText : public CSkinControl {
    Q_OBJECT
public:
    CSkinStaticText(CSkinnedWindow* window, const SkinControlTemplate& record, const QFont& font);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Type 7: fills its rectangle with the primary colour. Takes no input.
class CSkinSolidFill : public CSkinControl {
    Q_OBJECT
public:
    using CSkinControl::CSkinControl;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Type 8: a combo box in the record's display-text, text, highlight and background colours.
class CSkinComboBox : public CSkinControl {
    Q_OBJECT
public:
    CSkinComboBox(CSkinnedWindow* window, const SkinControlTemplate& record, const QFont& font);
    QComboBox* comboBox() const { return m_combo; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QComboBox* m_combo;
};

// Type 9: an empty child window with the control's tool tip, for the program to fill.
class CSkinChildWindow : public CSkinControl {
    Q_OBJECT
public:
    using CSkinControl::CSkinControl;
};

} // namespace camlyn
