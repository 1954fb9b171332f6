#pragma once
// The splash window (dialog 150 with the 350 x 230 picture 157): shown modelessly while the
// program starts and modally as the about box. It ignores Escape.

#include <QtWidgets/QDialog>

namespace camlyn {

class SplashDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplashDialog(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace camlyn
