#pragma once
// Prompter: every modal box of the programs (message boxes and the common dialogs: open,
// save, font, print and printer set-up) goes through here, so that tests can answer them
// and nothing blocks offscreen.
//
// In the program a call shows the real Qt dialog. In a test, install a scripted answerer:
//
//   ScriptedPrompter script;                       // installs itself, removes itself at scope end
//   script.push(Prompter::Answer::press(Prompter::Yes));
//   script.push(Prompter::Answer::file("/tmp/x/a.mml"));
//   ...drive the window...
//   ASSERT_EQ(script.requests().size(), 2);         // what was asked, in order
//   EXPECT_EQ(script.requests()[0].text, QString::fromUtf8("..."));
//
// Every request is recorded (kind, caption, text, buttons, dialog title, filter...). When
// the script has no answer left, the request is answered like a press on Cancel (or the
// box's only button) and counted in unexpected(), so a test can tell.
// A lower-level hook is Prompter::setAnswerer(function) (nullptr removes it).
// Safety net: with no answerer installed and the "offscreen" or "minimal" Qt platform,
// no dialog is shown either; the call is answered as Cancel (OK for an OK-only box) and
// a warning is logged.
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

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
        QString title;          // window title ("" = the system's)
        QString filter;         // "description|pattern|description|pattern..." ("*.txt;*.mml" allowed)
        int filterIndex = 1;    // 1-based index of the chosen filter
        QString initialDir;     // folder to start in; a file path starts in its folder
        QString fileName;       // preset / chosen file (first of files)
        QStringList files;      // chosen files (several with multiSelect)
        QString defaultExt;     // "txt": added to a typed name without extension
        bool multiSelect = false;
        bool overwritePrompt = false;  // save: ask before replacing an existing file
    };

    // What a dialog asked; handed to the answerer and recorded by ScriptedPrompter.
    struct Request {
        Kind kind = MessageBox;
        QString caption;        // message box caption / dialog title
        QString text;           // message box text
        Buttons buttons = OkOnly;
        Icon icon = NoIcon;
        Result defaultButton = NoButton;
        FileDialog file;        // for OpenFile / SaveFile: the dialog's state before showing
        QFont font;             // for Font: the font shown
        QPrinter* printer = nullptr; // Print, PrinterSetup, PrintPreview: the printer in use
        PageRange pages;        // Print: the pages shown
    };

    // The answer to a request.
    struct Answer {
        bool accepted = false;  // dialogs: confirmed
        Result button = Cancel; // message boxes: the button pressed
        QStringList files;      // OpenFile / SaveFile: the chosen files
        int filterIndex = 0;    // OpenFile / SaveFile: chosen filter (0 = keep)
        QFont font;             // Font: the chosen font
        static Answer press(Result r) { Answer a; a.button = r; a.accepted = (r == Ok || r == Yes); return a; }
        static Answer file(const QString& f) { Answer a; a.accepted = true; a.button = Ok; a.files = {f}; return a; }
        static Answer filesOf(const QStringList& f) { Answer a; a.accepted = true; a.button = Ok; a.files = f; return a; }
        static Answer fontOf(const QFont& f) { Answer a; a.accepted = true; a.button = Ok; a.font = f; return a; }
        static Answer accept() { Answer a; a.accepted = true; a.button = Ok; return a; }
        static Answer cancel() { return Answer{}; }
    };

    using Answerer = std::function<Answer(const Request&)>;

    // Shows a message box; returns the button pressed (Cancel / No when closed otherwise).
    // An empty caption gives a box without a caption text of its own.
    static Result message(QWidget* parent, const QString& text, const QString& caption = QString(),
                          Buttons buttons = OkOnly, Icon icon = NoIcon, Result defaultButton = NoButton);
    // Open dialog; true when confirmed (dialog.files / fileName / filterIndex updated).
    static bool openFile(QWidget* parent, FileDialog& dialog);
    // Save dialog; true when confirmed (likewise).
    static bool saveFile(QWidget* parent, FileDialog& dialog);
    // Font dialog; true when confirmed, font then holds the choice.
    static bool chooseFont(QWidget* parent, QFont& font);
    // Print dialog for printer (printer and its settings); true when confirmed.
    static bool printDialog(QWidget* parent, QPrinter* printer);
    // The file dialog that openFile / saveFile show, not yet run.
    static QFileDialog *newFileDialog(QWidget *parent, const FileDialog &dialog, bool save);
    // The 1-based index of the filter chosen in a dialog newFileDialog made for `dialog`; 0 if none.
    static int selectedFilterIndex(const QFileDialog *shown, const FileDialog &dialog);
    // Print dialog showing the pages of `pages`; true when confirmed.
    static bool printDialog(QWidget* parent, QPrinter* printer, const PageRange& pages);
    // The print dialog that printDialog shows, not yet run. Besides the installed printers it
    // always offers printing to a PDF file, so a machine without a printer can still print.
    static QPrintDialog* newPrintDialog(QWidget* parent, QPrinter* printer, const PageRange* pages);
    // Printer set-up (page set-up) dialog; true when confirmed.
    static bool printerSetup(QWidget* parent, QPrinter* printer);
    // Print preview: `paint` draws the document onto the printer it is given; the preview shows
    // it, and the user may print it from there. Returns when the preview closes; true when the
    // document was printed. A test's answer "accepted" stands for a print from the preview: paint
    // then draws onto `printer`.
    static bool printPreview(QWidget* parent, QPrinter* printer, const std::function<void(QPrinter*)>& paint);

    // Installs the test answerer (nullptr removes it).
    static void setAnswerer(Answerer answerer);
    // True while an answerer is installed.
    static bool hasAnswerer();

private:
    static bool answerOnly(const Request& request, Answer& answer);
    static bool runPrintDialog(QWidget* parent, QPrinter* printer, const PageRange* pages);
};

// A queue of answers installed as the Prompter's answerer for its lifetime; see above.
class ScriptedPrompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter();
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    // Adds the answer to the next unanswered request.
    void push(const Prompter::Answer& answer) { answers_.push_back(answer); }
    // Every request seen, in order.
    const std::vector<Prompter::Request>& requests() const { return requests_; }
    // Number of requests that found no answer queued.
    int unexpected() const { return unexpected_; }
    // Number of answers still queued.
    int pending() const { return int(answers_.size()); }
    // Forgets the recorded requests (the queue stays).
    void clearRequests() { requests_.clear(); unexpected_ = 0; }

private:
    Prompter::Answer answer(const Prompter::Request& request);
    std::deque<Prompter::Answer> answers_;
    std::vector<Prompter::Request> requests_;
    int unexpected_ = 0;
};
