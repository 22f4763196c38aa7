/*
 * Routes every modal prompt (message box, open, save, font, print, page set-up and preview)
 * through one gate, answerOnly. That gate answers from a registered Backend, or with a cancel-like
 * answer on a headless platform, or lets the real Qt dialog show. Each public call first builds a
 * Request describing the prompt. It then either copies the backend's Answer into the caller's
 * state or runs the dialog and copies the dialog's result back. The backend pointer is one
 * function-local static shared by all calls and is never owned or deleted here. newFileDialog and
 * newPrintDialog build the dialogs, so the dialogs shown here and those made by callers get the
 * same set-up.
 */
#include "prompter.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

namespace {

// One pointer for the whole program, null until setBackend; it is returned by reference so
// setBackend can write it.
Prompter::Backend *&backendSlot() {
    static Prompter::Backend *b = nullptr;
    return b;
}

// Without an answerer on a platform that shows nothing, a modal box would wait forever.
bool headless() {
    const QString p = QGuiApplication::platformName();
    // With no application instance, or on the offscreen or minimal platform, no dialog could be
    // answered by a user.
    return !QGuiApplication::instance() || p == QStringLiteral("offscreen") || p == QStringLiteral("minimal");
}

// The answer when no listed button was pressed: OK for OkOnly, No for YesNo, Abort for
// AbortRetryIgnore, and Cancel for every set that has it.
Prompter::Result defaultAnswerFor(Prompter::Buttons b) {
    switch (b) {
    case Prompter::OkOnly:
        return Prompter::Ok;
    case Prompter::YesNo:
        return Prompter::No;
    case Prompter::AbortRetryIgnore:
        return Prompter::Abort;
    default:
        return Prompter::Cancel;
    }
}

// "desc|*.txt;*.mml|desc2|*.*" -> Qt name filters. "*.*" names every file, as it does on the
// system the filters were written for (here it would miss names without a dot).
QStringList qtFilters(const QString &filter) {
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // Parts are read in description/pattern pairs; a trailing unpaired part is ignored. Example:
    // "Text|*.txt;*.mml|All|*.*" gives "Text (*.txt *.mml)" and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList pats = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &pat : pats)
            if (pat == QStringLiteral("*.*"))
                pat = QStringLiteral("*");
        out << parts[i] + QStringLiteral(" (") + pats.join(u' ') + u')';
    }
    return out;
}

// True when every description names its own patterns ("ＭＩＤＩファイル（*.mid）"): the dialog
// then shows the descriptions alone, not each followed by its patterns once more.
bool descriptionsNamePatterns(const QString &filter) {
    // False as soon as one description has no '*'; a filter without any '|' is a single part and
    // is also false.
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].contains(u'*'))
            return false;
    return parts.size() > 1;
}

// An absolute file name is used as is. A file path given as initialDir is reduced to its folder,
// and a relative name is joined onto that folder. Example: initialDir "/d/a.txt" (an existing
// file) with fileName "b.mid" gives "/d/b.mid".
QString startFolder(const Prompter::FileDialog &d) {
    if (!d.fileName.isEmpty() && QFileInfo(d.fileName).isAbsolute())
        return d.fileName;
    QString dir = d.initialDir;
    if (!dir.isEmpty() && QFileInfo(dir).isFile())
        dir = QFileInfo(dir).absolutePath();
    if (!d.fileName.isEmpty())
        return dir.isEmpty() ? d.fileName : dir + u'/' + d.fileName;
    return dir;
}

// A filterIndex of 0 or less keeps the caller's earlier choice.
void applyFileAnswer(Prompter::FileDialog &d, const QStringList &files, int filterIndex) {
    d.files = files;
    d.fileName = files.isEmpty() ? QString() : files.first();
    if (filterIndex > 0)
        d.filterIndex = filterIndex;
}

bool runFileDialog(QWidget *parent, Prompter::FileDialog &d, bool save) {
    // The unique_ptr deletes the dialog when this returns, even though it also has a parent.
    std::unique_ptr<QFileDialog> dlg(Prompter::newFileDialog(parent, d, save));
    if (dlg->exec() != QDialog::Accepted)
        return false;
    const QStringList files = dlg->selectedFiles();
    // An accepted dialog with no chosen file counts as cancelled, and the caller's state is left
    // unchanged.
    if (files.isEmpty())
        return false;
    applyFileAnswer(d, files, Prompter::selectedFilterIndex(dlg.get(), d));
    return true;
}

} // namespace

void Prompter::setBackend(Backend *backend) { backendSlot() = backend; }

Prompter::Backend *Prompter::backend() { return backendSlot(); }

// True means `answer` is filled and no dialog may show; false means the caller shows the real
// dialog. A set backend wins over the headless check.
bool Prompter::answerOnly(const Request &request, Answer &answer) {
    if (Backend *b = backendSlot()) {
        answer = b->answer(request);
        return true;
    }
    if (headless()) {
        qWarning("Prompter: no backend set on a headless platform; answering Cancel to \"%s\"",
                 qUtf8Printable(request.text.isEmpty() ? request.caption : request.text));
        // A default Answer is not accepted and carries Cancel; a message box instead gets its
        // button set's default answer.
        answer = Answer{};
        if (request.kind == MessageBox)
            answer.button = defaultAnswerFor(request.buttons);
        return true;
    }
    return false;
}

Prompter::Result Prompter::message(QWidget *parent, const QString &text, const QString &caption,
                                   Buttons buttons, Icon icon, Result defaultButton) {
    Request r;
    r.kind = MessageBox;
    r.text = text;
    r.caption = caption;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    Answer a;
    if (answerOnly(r, a))
        return a.button;

    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
    switch (icon) {
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    case NoIcon:
        break;
    }
    struct Pair {
        Result r;
        QMessageBox::StandardButton b;
    };
    // Maps each Result to its Qt button; used both to pick the default button and to translate the
    // pressed one back.
    static const Pair pairs[] = {{Ok, QMessageBox::Ok},         {Cancel, QMessageBox::Cancel},
                                 {Abort, QMessageBox::Abort},   {Retry, QMessageBox::Retry},
                                 {Ignore, QMessageBox::Ignore}, {Yes, QMessageBox::Yes},
                                 {No, QMessageBox::No}};
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case OkOnly:
        set = QMessageBox::Ok;
        break;
    case OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case AbortRetryIgnore:
        set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        break;
    case YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case RetryCancel:
        set = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(set);
    for (const Pair &p : pairs) {
        // The default is set only when that button is in the shown set; otherwise Qt's own choice
        // stands.
        if (p.r == defaultButton && (set & p.b))
            box.setDefaultButton(p.b);
    }
    // exec() returns the standard button pressed; anything not found in the table falls back to
    // defaultAnswerFor.
    const int pressed = box.exec();
    for (const Pair &p : pairs) {
        if (pressed == p.b)
            return p.r;
    }
    return defaultAnswerFor(buttons);
}

bool Prompter::openFile(QWidget *parent, FileDialog &dialog) {
    Request r;
    r.kind = OpenFile;
    r.caption = dialog.title;
    r.file = dialog;
    Answer a;
    if (answerOnly(r, a)) {
        // A backend's answer without files is treated as a cancel.
        if (!a.accepted || a.files.isEmpty())
            return false;
        // An open dialog keeps every answered file only with multiSelect, otherwise just the
        // first; a save always keeps one.
        applyFileAnswer(dialog, dialog.multiSelect ? a.files : QStringList{a.files.first()}, a.filterIndex);
        return true;
    }
    return runFileDialog(parent, dialog, false);
}

bool Prompter::saveFile(QWidget *parent, FileDialog &dialog) {
    Request r;
    r.kind = SaveFile;
    r.caption = dialog.title;
    r.file = dialog;
    Answer a;
    if (answerOnly(r, a)) {
        if (!a.accepted || a.files.isEmpty())
            return false;
        applyFileAnswer(dialog, {a.files.first()}, a.filterIndex);
        return true;
    }
    return runFileDialog(parent, dialog, true);
}

bool Prompter::chooseFont(QWidget *parent, QFont &font) {
    Request r;
    r.kind = Font;
    r.font = font;
    Answer a;
    if (answerOnly(r, a)) {
        // The caller's font is replaced only on acceptance.
        if (a.accepted)
            font = a.font;
        return a.accepted;
    }
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok)
        font = chosen;
    return ok;
}

bool Prompter::printDialog(QWidget *parent, QPrinter *printer) {
    return runPrintDialog(parent, printer, nullptr);
}

bool Prompter::printDialog(QWidget *parent, QPrinter *printer, const PageRange &pages) {
    return runPrintDialog(parent, printer, &pages);
}

// `pages` is null for the overload without pages, and the Request then carries a zeroed PageRange.
bool Prompter::runPrintDialog(QWidget *parent, QPrinter *printer, const PageRange *pages) {
    Request r;
    r.kind = Print;
    r.printer = printer;
    if (pages)
        r.pages = *pages;
    Answer a;
    if (answerOnly(r, a))
        return a.accepted;
    // With no backend and no printer there is nothing to show, so the call fails without a dialog.
    if (!printer)
        return false;
    std::unique_ptr<QPrintDialog> dlg(newPrintDialog(parent, printer, pages));
    if (dlg->exec() != QDialog::Accepted)
        return false;
    // Whatever range the dialog left on the printer, it is reset so that every print covers all
    // pages.
    printer->setPrintRange(QPrinter::AllPages);
    return true;
}

QFileDialog *Prompter::newFileDialog(QWidget *parent, const FileDialog &d, bool save) {
    auto *dlg = new QFileDialog(parent, d.title, startFolder(d));
    dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg->setFileMode(save ? QFileDialog::AnyFile
                          : (d.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    // The overwrite prompt is shown only when overwritePrompt is set.
    dlg->setOption(QFileDialog::DontConfirmOverwrite, !d.overwritePrompt);
    dlg->setOption(QFileDialog::HideNameFilterDetails, descriptionsNamePatterns(d.filter));
    // Hidden files are listed as well.
    dlg->setFilter(dlg->filter() | QDir::Hidden);
    if (!d.defaultExt.isEmpty())
        dlg->setDefaultSuffix(d.defaultExt);
    const QStringList filters = qtFilters(d.filter);
    if (!filters.isEmpty()) {
        dlg->setNameFilters(filters);
        // The 1-based index is clamped into the filters. Example: with 2 filters, 0 selects the
        // first and 5 the second.
        const int idx = qBound(1, d.filterIndex, int(filters.size()));
        dlg->selectNameFilter(filters[idx - 1]);
    }
    return dlg;
}

int Prompter::selectedFilterIndex(const QFileDialog *shown, const FileDialog &d) {
    // A dialog that shows the descriptions alone names its choice by the description.
    const QString chosen = shown->selectedNameFilter();
    const QStringList filters = shown->nameFilters();
    const QStringList parts = d.filter.split(u'|');
    // A choice matches either the whole Qt filter or the bare description at part 2i; the result
    // is 1-based.
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || (2 * i < parts.size() && parts[2 * i] == chosen))
            return int(i) + 1;
    return 0;
}

namespace {
// Created with the dialog as parent, so it is deleted together with the dialog.
class PageChoiceHider : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        // The group is looked up by object name on every Show; if the dialog has no such child,
        // nothing is hidden. The event always goes on to the base filter.
        if (e->type() == QEvent::Show)
            if (auto *range = watched->findChild<QWidget *>(QStringLiteral("gbPrintRange")))
                range->hide();
        return QObject::eventFilter(watched, e);
    }
};
} // namespace

QPrintDialog *Prompter::newPrintDialog(QWidget *parent, QPrinter *printer, const PageRange *pages) {
    auto *dlg = new QPrintDialog(printer, parent);
    dlg->setOption(QAbstractPrintDialog::PrintToFile, true);
    if (pages) {
        // Min and max are set before from and to.
        dlg->setMinMax(pages->min, pages->max);
        dlg->setFromTo(pages->from, pages->to);
    }
    // Every print prints all pages: the dialog offers no page range, selection or current page
    // of its own. Setting the pages turns the page range on again, so this comes after them.
    dlg->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg->setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // The dialog shows its group of page choices whatever the options say, each time it shows:
    // the group is hidden then, so that the user meets no choice the print would not follow.
    dlg->installEventFilter(new PageChoiceHider(dlg));
    return dlg;
}

bool Prompter::printPreview(QWidget *parent, QPrinter *printer,
                            const std::function<void(QPrinter *)> &paint) {
    Request r;
    r.kind = PrintPreview;
    r.printer = printer;
    Answer a;
    if (answerOnly(r, a)) {
        // A backend's acceptance stands for printing from the preview, so the document is painted
        // onto the given printer.
        if (a.accepted && printer && paint)
            paint(printer);
        return a.accepted;
    }
    if (!printer)
        return false;
    QPrintPreviewDialog dlg(printer, parent);
    // The lambda captures `paint` by reference, which is sound because the dialog is local and is
    // destroyed before this returns.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter *target) {
        if (paint)
            paint(target);
    });
    // The preview paints onto its own picture; the dialog is accepted when the user printed.
    return dlg.exec() == QDialog::Accepted;
}

bool Prompter::printerSetup(QWidget *parent, QPrinter *printer) {
    Request r;
    r.kind = PrinterSetup;
    r.printer = printer;
    Answer a;
    // A backend's answer decides alone; the printer is not touched.
    if (answerOnly(r, a))
        return a.accepted;
    if (!printer)
        return false;
    QPageSetupDialog dlg(printer, parent);
    return dlg.exec() == QDialog::Accepted;
}
