#pragma once
// The print window ("Form17", "印刷"): prints the shown page in one of three modes. The editor's
// own print pages the text by the printer's page after a confirmation; the A4 print offers the
// pages of a fixed number of lines in the print dialog; the report adds a header and page footers
// and comes up in a preview first. The window keeps its mode in its settings section.

#include <QPrinter>
#include <memory>

#include "print_jobs.h"
#include "tool_window.h"

class QRadioButton;
class QPushButton;

namespace vexmora::editor {

class PrintWindow : public ToolWindow {
    Q_OBJECT
  public:
    PrintWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);
    ~PrintWindow() override;

    enum class Mode { Plain, A4, Report };
    Mode mode() const;

    QRadioButton *plainButton = nullptr;  // "プリント印刷"
    QRadioButton *a4Button = nullptr;     // "Ａ４サイズ印刷"
    QRadioButton *reportButton = nullptr; // "レポート印刷"
    QPushButton *setupButton = nullptr;   // "設定"
    QPushButton *printButton = nullptr;   // "印刷"
    QPushButton *closeButton = nullptr;   // "閉じる"

    // The printer that every print uses; the print dialog's choices stay with it. Made on first
    // use: a printer loads the print system (CUPS and what it links), which most runs never need.
    QPrinter &printer();
    // The A4 print's copy of the page and the report, as the last print left them.
    const A4PrintCopy &a4Copy() const { return a4Copy_; }
    const PrintReport &report() const { return report_; }

    // "印刷": hides the window, then prints in the chosen mode.
    void print();
    // "設定": the print dialog for the printer and its settings; nothing is printed.
    void setUpPrinter();

  protected:
    void saveOwnValues(SettingsStore &ini) override;
    void showEvent(QShowEvent *e) override;

  private:
    void printPlain();
    void printA4();
    void printReport();
    // A printer without a device (none is installed) prints into a PDF file: asks for its name.
    // False when the user gave none. A name chosen here was asked about replacing in the save
    // dialog, which `replace` then records.
    bool ensureOutput(ReplaceQuestion &replace);
    void reportFailure(const QString &error);

    std::unique_ptr<QPrinter> printer_;
    A4PrintCopy a4Copy_;
    PrintReport report_;
};

} // namespace vexmora::editor
