#pragma once
// The arithmetic and texts of the editor's printing, free of widgets: how many lines an A4 page
// holds for the editor's font, how many pages a text offers, how a page's text is cut into printed
// rows and the rows into pages, and the texts of the report's header and footer.
//
// Printed text is measured in cells of a fixed-pitch font: a one-byte character of the code page
// takes one cell, a two-byte character two, so a row of a page is a run of page bytes.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace vexmora::editor {

// The height of an A4 page's text in the editor's screen pixels.
inline constexpr int kA4TextHeightPixels = 1027;

// The lines an A4 page holds for an editor font of this height in pixels (the sign is ignored):
// 1027 / height. A font taller than the page still prints one line per page; a height of 0
// has no line count (0 is returned and the print is refused).
int a4LinesPerPage(int fontPixelHeight);

// The pages a text of `lineCount` lines fills at `linesPerPage` lines a page; an empty text still
// offers one page. 0 when linesPerPage is not positive.
int a4PageCount(int lineCount, int linesPerPage);

// The lines of a page text (CR LF, a lone LF or CR ends a line); an empty text has no line, and a
// text ending in a line break has no empty line after it.
QList<QByteArray> pageLines(const QByteArray &text);

// Cuts one line into rows of at most `cellsPerRow` cells, tabs opened to the next multiple of
// `tabWidth` cells. A two-byte character is never split; an empty line gives one empty row.
QList<QByteArray> wrapLine(const QByteArray &line, int cellsPerRow, int tabWidth = 8);

// Every printed row of a page text.
QList<QByteArray> printRows(const QByteArray &text, int cellsPerRow, int tabWidth = 8);

// One printed page: its rows are rows [firstRow, firstRow + rowCount) of the text.
struct PrintedPage {
    int firstRow = 0;
    int rowCount = 0;
    bool operator==(const PrintedPage &) const = default;
};

// Splits `rowCount` rows into pages: the first page holds `firstPageRows` rows (fewer when a
// header takes room), every other page `rowsPerPage`. There is always at least one page; a page
// holds at least one row even when the space given is smaller.
QList<PrintedPage> paginate(int rowCount, int firstPageRows, int rowsPerPage);

// The report's header: "Printed " and the date and time of printing.
QString reportPrintedText(const QDateTime &when);
// The report's title: "File " and the page's file name (no folder) in double quotes.
QString reportTitle(const QString &pagePath);
// The report's page footer: "Page" directly followed by the page number ("Page1").
QString reportFooter(int pageNumber);

} // namespace vexmora::editor
