/*
 * Builds the print window's mode buttons and carries out a print in the chosen mode. print()
 * closes the window and dispatches on mode(), which reads the three radio buttons. Every path uses
 * printer(), one QPrinter made on first use that keeps the print dialog's choices between prints.
 * The plain and A4 paths call ensureOutput so that a PDF printer without a file name gets one,
 * then hand the text to printPageTextSafely and warn with any non-empty error; the report path
 * fills report_ and opens its preview. The chosen mode is read from the settings section at
 * construction and written back by saveOwnValues.
 */
#include "print_window.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "main_commands.h"
#include "model/editor_model.h"
#include "model/print_layout.h"
#include "prompter.h"
#include "rich_edit.h"
#include "settings_store.h"

namespace vexmora::editor {

PrintWindow::PrintWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = QStringLiteral("Form17"), .title = QStringLiteral("印刷")},
                 parent) {
    setToolTip(QStringLiteral("印刷モードを選択します"));
    auto *layout = new QHBoxLayout(this);

    auto *group = new QGroupBox(QStringLiteral("印刷モード"), this);
    auto *modes = new QVBoxLayout(group);
    plainButton = new QRadioButton(QStringLiteral("プリント印刷"), group);
    a4Button = new QRadioButton(QStringLiteral("Ａ４サイズ印刷"), group);
    reportButton = new QRadioButton(QStringLiteral("レポート印刷"), group);
    plainButton->setChecked(true);
    modes->addWidget(plainButton);
    modes->addWidget(a4Button);
    modes->addWidget(reportButton);
    layout->addWidget(group);

    auto *buttons = new QVBoxLayout;
    setupButton = new QPushButton(QStringLiteral("設定"), this);
    printButton = new QPushButton(QStringLiteral("印刷"), this);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    printButton->setDefault(true);
    connect(setupButton, &QPushButton::clicked, this, &PrintWindow::setUpPrinter);
    connect(printButton, &QPushButton::clicked, this, &PrintWindow::print);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeToEditor(); });
    buttons->addWidget(setupButton);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    resize(sizeHint());

    SettingsStore ini(settingsKey());
    const QString s = section();
    // Each stored flag falls back to its button's current state, so with nothing stored the plain
    // print checked above stays chosen.
    const bool a4 = ini.ReadBool(s, QStringLiteral("RadioButton2"), a4Button->isChecked());
    const bool report = ini.ReadBool(s, QStringLiteral("RadioButton3"), reportButton->isChecked());
    // The buttons exclude each other: the last one stored as chosen wins, and none chosen keeps
    // the first ("RadioButton1" itself decides nothing).
    (report ? reportButton : a4 ? a4Button : plainButton)->setChecked(true);
}

PrintWindow::~PrintWindow() = default;

// HighResolution, A4 and portrait are set only when the printer is made; later dialogs may change
// them, which is why printA4 and printReport set the page size again before they print.
QPrinter &PrintWindow::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setPageOrientation(QPageLayout::Portrait);
    }
    return *printer_;
}

PrintWindow::Mode PrintWindow::mode() const {
    // Report is tested before A4 and A4 before plain; the radio buttons share one group, so only
    // one of them is checked at a time.
    return reportButton->isChecked() ? Mode::Report : a4Button->isChecked() ? Mode::A4 : Mode::Plain;
}

void PrintWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    // The focus goes to "印刷" each time the window shows, so the keys start on the print button.
    printButton->setFocus();
}

void PrintWindow::saveOwnValues(SettingsStore &ini) {
    const QString s = section();
    // All three flags are written, though the constructor reads back only the second and third.
    ini.WriteBool(s, QStringLiteral("RadioButton1"), plainButton->isChecked());
    ini.WriteBool(s, QStringLiteral("RadioButton2"), a4Button->isChecked());
    ini.WriteBool(s, QStringLiteral("RadioButton3"), reportButton->isChecked());
}

void PrintWindow::setUpPrinter() { Prompter::printDialog(this, &printer()); }

void PrintWindow::print() {
    // The window closes before any dialog or message comes up, and those open over the parent
    // widget rather than over this window.
    close();
    switch (mode()) {
    case Mode::Plain:
        printPlain();
        break;
    case Mode::A4:
        printA4();
        break;
    case Mode::Report:
        printReport();
        break;
    }
}

bool PrintWindow::ensureOutput(ReplaceQuestion &replace) {
    // A printer with a device, or a PDF printer that already names a file, needs nothing, and
    // `replace` keeps the value the caller gave it.
    if (printer().outputFormat() != QPrinter::PdfFormat || !printer().outputFileName().isEmpty())
        return true;
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("PDF ファイルに印刷");
    dialog.filter = QStringLiteral("PDF ファイル (*.pdf)|*.pdf");
    dialog.defaultExt = QStringLiteral("pdf");
    dialog.overwritePrompt = true;
    // A cancelled dialog or an empty name ends the print before anything is set on the printer.
    if (!Prompter::saveFile(parentWidget(), dialog) || dialog.fileName.isEmpty())
        return false;
    printer().setOutputFileName(dialog.fileName);
    // The save dialog's overwritePrompt already asked about an existing file, so
    // printPageTextSafely must not ask a second time.
    replace = ReplaceQuestion::AlreadyAsked;
    return true;
}

void PrintWindow::reportFailure(const QString &error) {
    Prompter::message(parentWidget(), error, QStringLiteral("印刷"), Prompter::OkOnly, Prompter::Warning);
}

void PrintWindow::printPlain() {
    // Anything but Yes at this question prints nothing.
    if (Prompter::message(parentWidget(), QStringLiteral("印刷を開始します。よろしいですか？"), QString(),
                          Prompter::YesNo, Prompter::Question) != Prompter::Yes)
        return;
    ReplaceQuestion replace = ReplaceQuestion::Ask;
    if (!ensureOutput(replace))
        return;
    ::RichEdit *editor = commands.editorControl();
    // The plain print's job name is the fixed "RichEdit1", while the A4 print takes the save file
    // name and the report takes its title.
    printer().setDocName(QStringLiteral("RichEdit1"));
    TextPrintStyle style;
    style.font = printFontOf(editor->font());
    QString error;
    // A false result with an empty error means the user kept an existing PDF file, which needs no
    // warning.
    if (!printPageTextSafely(parentWidget(), &printer(), editor->text(), style, &error, replace) &&
        !error.isEmpty())
        reportFailure(error);
}

void PrintWindow::printA4() {
    ::RichEdit *editor = commands.editorControl();
    a4Copy_.text = editor->text();
    a4Copy_.font = printFontOf(editor->font());
    a4Copy_.fontPixelHeight = QFontInfo(editor->font()).pixelSize();
    // linesPerPage works from the fields just set, so the copy must be filled first; 0 or less
    // means no page range can be offered, and the user is told to choose another font.
    const int perPage = a4Copy_.linesPerPage();
    if (perPage <= 0) {
        reportFailure(
            QStringLiteral("エディタのフォントの高さが 0 のため、Ａ４サイズ印刷のページを決められません。"
                           "フォントを選び直してください。"));
        return;
    }
    const int pages = a4Copy_.pageCount();
    printer().setPageSize(QPageSize(QPageSize::A4));
    // The range passed runs from 1 to the copy's page count; a cancelled dialog prints nothing.
    if (!Prompter::printDialog(parentWidget(), &printer(), Prompter::PageRange{1, pages, 1, pages}))
        return;
    // The print dialog asks before it accepts a PDF file that exists.
    ReplaceQuestion replace = ReplaceQuestion::AlreadyAsked;
    if (!ensureOutput(replace))
        return;
    printer().setDocName(commands.saveDialogFileName());
    TextPrintStyle style;
    style.font = a4Copy_.font;
    // With rowsPerPage above 0, every printed page holds exactly perPage lines, so the pages
    // printed match the numbers the dialog offered.
    style.rowsPerPage = perPage;
    QString error;
    if (!printPageTextSafely(parentWidget(), &printer(), a4Copy_.text, style, &error, replace) &&
        !error.isEmpty())
        reportFailure(error);
}

void PrintWindow::printReport() {
    const int page = commands.shownPage();
    // With no shown page (a negative index), the title is made from an empty path.
    const QString path = page >= 0 ? model.pages.pagePath[size_t(page)] : QString();
    report_.title = reportTitle(path);
    report_.font = printFontOf(commands.editorControl()->font());
    report_.text = commands.editorControl()->text();
    // Both bounds at 0 mean all pages, so a range left by an earlier print is not carried into
    // this one.
    report_.firstPage = 0;
    report_.lastPage = 0;
    printer().setPageSize(QPageSize(QPageSize::A4));
    printer().setPageOrientation(QPageLayout::Portrait);
    printer().setDocName(report_.title);
    // Returns only when the preview closes; any printing happens from within the preview.
    report_.preview(parentWidget(), &printer());
}

} // namespace vexmora::editor
