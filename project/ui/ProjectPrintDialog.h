#pragma once
// The project print dialog (template 145): a live preview of one page of the contact sheet,
// columns and rows, page buttons, printer set-up, a print preview of the whole job, and
// Print. Owns a private copy of the project's items. UI thread, modal.

#include "project/ui/PrintSupport.h"
#include "project/ui/SheetPrinter.h"

#include <QtCore/QObject>

#include <memory>
#include <vector>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace camlyn {

class PaintArea;

inline constexpr int kStrNothingToPrint = 31140;

class CProjectPrintDialog : public QObject {
public:
    // `title`: the project file's name without folder and extension, or "Untitled".
    CProjectPrintDialog(QWidget* parent, PrinterState printer, std::vector<PrintItem> items, QString title);
    ~CProjectPrintDialog() override;

    // Runs the dialog; after Print the job runs and its outcome is shown. True when printed.
    bool exec();

    // For tests and the print preview.
    SheetLayout layout() const;
    SheetPage pageInfo() const;
    QDialog* dialog() const { return m_dialog.get(); }
    int page() const { return m_page; }
    int pageCount() const;
    SheetGrid grid() const { return m_grid; }
    PrinterState& printer() { return m_printer; }
    // Prints now (what the Print button does after the dialog closed).
    PrintResult printNow();

private:
    void recompute();
    void updatePreviewPage();
    void checkField(QLineEdit* field, bool columns);
    void stepPage(int delta);
    void setupPrinter();
    void showPrintPreview();
    void paintPreview(QPainter& painter);

    std::unique_ptr<QDialog> m_dialog;
    PrinterState m_printer;
    std::vector<PrintItem> m_items;
    QString m_title;
    SheetGrid m_grid;
    int m_page = 1;
    PreviewPage m_preview;
    PaintArea* m_area = nullptr;
    QLineEdit* m_columns = nullptr;
    QLineEdit* m_rows = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    bool m_checking = false;
};

// Print project on an opened printer: the copies of the list's items, then the dialog.
// False when nothing printed.
bool RunProjectPrintDialog(QWidget* parent, PrinterState printer, const std::vector<std::string>& paths,
                           const QString& title);
// Shows the message of a print job's outcome.
void TellPrintResult(PrintResult result, QWidget* parent);

} // namespace camlyn
