#pragma once
// The slide-show options dialog (template 133): seconds per picture (2-60) and looping.

class QWidget;

namespace camlyn {

struct SlideShowOptions {
    int intervalSeconds = 5;
    bool loop = false;
};

// True on OK, with the choice in *options; false on Cancel or when the template is missing.
bool RunSlideShowDialog(QWidget* parent, SlideShowOptions* options);

} // namespace camlyn
