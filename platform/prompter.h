#pragma once
// Prompter: every modal box of the programs (message boxes and the common dialogs: open,
// save, font, print and printer set-up) goes through here.
//
// Each call is put as a Request to the answering backend. With none set (the programs) the
// real Qt dialog is shown; a backend set with setBackend() answers instead, with no screen.
// Safety net: with no backend on the "offscreen" or "minimal" Qt platform no dialog is shown
// either; the call is answered as Cancel (OK for an OK-only box) and a warning is logged.
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QPrinter;
class QPrintDialog;
class QFileDialog;

class Prompter {
  public:
    // Results of a message box (the classic button identifiers).
    enum Result { NoButton = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
    // The button sets of a message box.
    enum Buttons { OkOnly, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
    enum Icon { NoIcon, Information, Warning, Critical, Question };
    enum Kind { MessageBox, OpenFile, SaveFile, Font, Print, PrinterSetup, PrintPreview };

    // The pages a print dialog shows: from and to, and the lowest and highest page it accepts.
    // The dialog offers no page range of its own choice and no selection: it prints every page.
    struct PageRange {
        int from = 0;
        int to = 0;
        int min = 0;
        int max = 0;
    };

    // A file dialog's state, kept by the caller between uses like a dialog component:
    // execute() shows it and, when confirmed, updates fileName, files and filterIndex.
    struct FileDialog {
        QString title;       // window title ("" = the system's)
        QString filter;      // "description|pattern|description|pattern..." ("*.txt;*.mml" allowed)
        int filterIndex = 1; // 1-based index of the chosen filter
        QString initialDir;  // folder to start in; a file path starts in its folder
        QString fileName;    // preset / chosen file (first of files)
        QStringList files;   // chosen files (several with multiSelect)
        QString defaultExt;  // "txt": added to a typed name without extension
        bool multiSelect = false;
        bool overwritePrompt = false; // save: ask before replacing an existing file
    };

    // What a dialog asked; handed to the backend.
    struct Request {
        Kind kind = MessageBox;
        QString caption; // message box caption / dialog title
        QString text;    // message box text
        Buttons buttons = OkOnly;
        Icon icon = NoIcon;
        Result defaultButton = NoButton;
        FileDialog file;             // for OpenFile / SaveFile: the dialog's state before showing
        QFont font;                  // for Font: the font shown
        QPrinter *printer = nullptr; // Print, PrinterSetup, PrintPreview: the printer in use
        PageRange pages;             // Print: the pages shown
    };

    // The answer to a request.
    struct Answer {
        bool accepted = false;  // dialogs: confirmed
        Result button = Cancel; // message boxes: the button pressed
        QStringList files;      // OpenFile / SaveFile: the chosen files
        int filterIndex = 0;    // OpenFile / SaveFile: chosen filter (0 = keep)
        QFont font;             // Font: the chosen font
        static Answer press(Result r) {
            Answer a;
            a.button = r;
            a.accepted = (r == Ok || r == Yes);
            return a;
        }
        static Answer file(const QString &f) {
            Answer a;
            a.accepted = true;
            a.button = Ok;
            a.files = {f};
            return a;
        }
        static Answer filesOf(const QStringList &f) {
            Answer a;
            a.accepted = true;
            a.button = Ok;
            a.files = f;
            return a;
        }
        static Answer fontOf(const QFont &f) {
            Answer a;
            a.accepted = true;
            a.button = Ok;
            a.font = f;
            return a;
        }
        static Answer accept() {
            Answer a;
            a.accepted = true;
            a.button = Ok;
            return a;
        }
        static Answer cancel() { return Answer{}; }
    };

    // Answers requests in place of the dialogs.
    class Backend {
      public:
        virtual ~Backend() = default;
        virtual Answer answer(const Request &request) = 0;
    };

    // Shows a message box; returns the button pressed (Cancel / No when closed otherwise).
    // An empty caption gives a box without a caption text of its own.
    static Result message(QWidget *parent, const QString &text, const QString &caption = QString(),
                          Buttons buttons = OkOnly, Icon icon = NoIcon, Result defaultButton = NoButton);
    // Open dialog; true when confirmed (dialog.files / fileName / filterIndex updated).
    static bool openFile(QWidget *parent, FileDialog &dialog);
    // Save dialog; true when confirmed (likewise).
    static bool saveFile(QWidget *parent, FileDialog &dialog);
    // Font dialog; true when confirmed, font then holds the choice.
    static bool chooseFont(QWidget *parent, QFont &font);
    // Print dialog for printer (printer and its settings); true when confirmed. Like the one with
    // pages, it offers no page range and no selection: a print prints every page.
    static bool printDialog(QWidget *parent, QPrinter *printer);
    // The file dialog that openFile / saveFile show, not yet run.
    static QFileDialog *newFileDialog(QWidget *parent, const FileDialog &dialog, bool save);
    // The 1-based index of the filter chosen in a dialog newFileDialog made for `dialog`; 0 if none.
    static int selectedFilterIndex(const QFileDialog *shown, const FileDialog &dialog);
    // Print dialog showing the pages of `pages`; true when confirmed.
    static bool printDialog(QWidget *parent, QPrinter *printer, const PageRange &pages);
    // The print dialog that printDialog shows, not yet run. Besides the installed printers it
    // always offers printing to a PDF file, so a machine without a printer can still print.
    static QPrintDialog *newPrintDialog(QWidget *parent, QPrinter *printer, const PageRange *pages);
    // Printer set-up (page set-up) dialog; true when confirmed.
    static bool printerSetup(QWidget *parent, QPrinter *printer);
    // Print preview: `paint` draws the document onto the printer it is given; the preview shows
    // it, and the user may print it from there. Returns when the preview closes; true when the
    // document was printed. A test's answer "accepted" stands for a print from the preview: paint
    // then draws onto `printer`.
    static bool printPreview(QWidget *parent, QPrinter *printer,
                             const std::function<void(QPrinter *)> &paint);

    // Sets the backend that answers every later request (nullptr: the dialogs again). The
    // backend stays the caller's.
    static void setBackend(Backend *backend);
    static Backend *backend();

  private:
    static bool answerOnly(const Request &request, Answer &answer);
    static bool runPrintDialog(QWidget *parent, QPrinter *printer, const PageRange *pages);
};
