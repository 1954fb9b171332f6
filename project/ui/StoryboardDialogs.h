#pragma once
// The storyboard's own dialogs: Sort (template 141) and Properties (template 144). UI
// thread only; both bring themselves to the front while they open.

#include <optional>
#include <string>

class QWidget;

namespace camlyn {

enum class SortKey { Name, Date, Size };
struct SortChoice {
    SortKey key = SortKey::Name;
    bool descending = false;
};
// The sort dialog: name ascending preset; nullopt on Cancel or without the template.
std::optional<SortChoice> RunSortDialog(QWidget* parent);

// The picture's folder (1065), file name (1066) and recorded size (1067, 1068).
void RunPropertiesDialog(QWidget* parent, const std::string& path, int width, int height);

} // namespace camlyn
