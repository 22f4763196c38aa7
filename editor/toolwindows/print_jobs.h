#pragma once
// What the print window prints, apart from the window itself: the painter that lays a page's text
// onto printed pages, the copy of the text that the A4 print works on, and the report with its
// header, page footers and preview. Neither helper is ever shown.

#include <QByteArray>
#include <QDateTime>
#include <QFont>
#include <QString>

class QPrinter;
class QWidget;

namespace vexmora::editor {

// How a text is laid onto the pages of one print.
struct TextPrintStyle {
    // The text's font, sized in points. Its family comes first; a Japanese font fills in what it
    // lacks.
    QFont font;
    // Above 0: every page holds exactly this many rows; a font too tall for them is made smaller.
    int rowsPerPage = 0;
    // The report's header on the first page and "Page" footers on every page.
    bool report = false;
    QString title;       // report: the title under the header
    QDateTime printedAt; // report: the time in the header
    int tabWidth = 8;
};

// The family that prints the code page's Japanese characters.
inline constexpr char kJapanesePrintFamily[] = "IPAGothic";

// The editor's font as printing takes it: sized in points, as it shows on the screen.
QFont printFontOf(const QFont &screenFont);

// Paints `text` (page bytes) onto `printer` as one job. False, with the reason in `error`, when
// the printer could not start the job.
bool printPageText(QPrinter *printer, const QByteArray &text, const TextPrintStyle &style,
                   QString *error = nullptr);

// Whether the user was already asked about replacing the PDF file the printer names: the dialog
// that named the file (a save dialog, or the print dialog, which asks before it accepts a file that
// exists) did so, and a second question about the same file would only repeat it.
enum class ReplaceQuestion { Ask, AlreadyAsked };

// Prints as printPageText does. A print into a PDF file goes into a temporary file beside it,
// which replaces the file only when the print is complete, so a failed print leaves an older file
// of that name whole; an existing file is replaced only after the user agreed (asked here unless
// `replace` says the user was asked already). A file that cannot be written is named with the
// reason. False with an empty `error` when the user kept the file.
bool printPageTextSafely(QWidget *parent, QPrinter *printer, const QByteArray &text,
                         const TextPrintStyle &style, QString *error = nullptr,
                         ReplaceQuestion replace = ReplaceQuestion::Ask);

// The copy of the page that the A4 print paginates: the editor's text and font.
struct A4PrintCopy {
    QByteArray text;
    QFont font;
    int fontPixelHeight = 0; // the editor font's height on screen

    // The lines of the copy.
    int lineCount() const;
    // Lines a page holds for the font; 0 when the font gives no line count.
    int linesPerPage() const;
    // The pages the copy offers in the print dialog.
    int pageCount() const;
};

// The report: the editor's text under a header ("Printed" with the date and time, the title), a
// "Page" footer on each page, shown first in a preview from which the user prints.
struct PrintReport {
    QString title;
    QFont font;
    QByteArray text;                 // the editor's text, bound before each print
    int firstPage = 0, lastPage = 0; // 0: all pages

    // Shows the preview; returns when it closes. True when the report was printed from it.
    bool preview(QWidget *parent, QPrinter *printer);
    // The last reason a print failed; empty after a good one.
    QString error;
};

} // namespace vexmora::editor
