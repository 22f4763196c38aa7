/*
 * Turns a page's CP932 text into printed rows and pages, measuring width in cells where a byte is
 * one cell. The text is cut at line breaks, each line is wrapped into rows, and the row indices
 * are grouped into pages. A4 page sizes come from the font height, and the report's header, title
 * and footer texts are built here.
 */
#include "print_layout.h"
#include "platform/cp932.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

namespace vexmora::editor {

namespace {} // namespace

int a4LinesPerPage(int fontPixelHeight) {
    const int height = std::abs(fontPixelHeight);
    if (height == 0)
        return 0;
    // Integer division of the text height; a 16-pixel font gives 1027 / 16 = 64 lines.
    return std::max(1, kA4TextHeightPixels / height);
}

int a4PageCount(int lineCount, int linesPerPage) {
    if (linesPerPage <= 0)
        return 0;
    if (lineCount <= 0)
        return 1;
    // This is ceiling division: 130 lines at 64 a page gives (130 + 63) / 64 = 3 pages.
    return (lineCount + linesPerPage - 1) / linesPerPage;
}

QList<QByteArray> pageLines(const QByteArray &text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines << text.mid(start, i - start);
        // A CR directly followed by LF is taken as one break, so no empty line appears between the
        // two bytes.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QList<QByteArray> wrapLine(const QByteArray &line, int cellsPerRow, int tabWidth) {
    cellsPerRow = std::max(cellsPerRow, 2); // room for one two-byte character
    tabWidth = std::max(tabWidth, 1);
    QList<QByteArray> rows;
    QByteArray row;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b == '\t') {
            // Row bytes are its cells; a row of 5 cells with tab width 8 gets 3 blanks. A blank
            // that finds the row full starts a new row, so a tab may spill across rows.
            int blanks = tabWidth - int(row.size()) % tabWidth;
            while (blanks-- > 0) {
                if (row.size() == cellsPerRow)
                    rows << std::exchange(row, QByteArray());
                row += ' ';
            }
            continue;
        }
        // A lead byte at the very end of the line has no trail byte, so it counts as one cell.
        const int width = Cp932::isLeadByte(b) && i + 1 < line.size() ? 2 : 1;
        if (row.size() + width > cellsPerRow)
            rows << std::exchange(row, QByteArray());
        row += line.mid(i, width);
        i += width - 1;
    }
    // The final row is always added, so an empty line still yields one empty row.
    rows << row;
    return rows;
}

QList<QByteArray> printRows(const QByteArray &text, int cellsPerRow, int tabWidth) {
    QList<QByteArray> rows;
    for (const QByteArray &line : pageLines(text))
        rows << wrapLine(line, cellsPerRow, tabWidth);
    return rows;
}

QList<PrintedPage> paginate(int rowCount, int firstPageRows, int rowsPerPage) {
    firstPageRows = std::max(firstPageRows, 1);
    rowsPerPage = std::max(rowsPerPage, 1);
    QList<PrintedPage> pages;
    int row = 0;
    // The do-while gives at least one page: with rowCount 0 the result is the single page {0, 0}.
    do {
        const int room = pages.isEmpty() ? firstPageRows : rowsPerPage;
        const int count = std::min(room, std::max(rowCount - row, 0));
        pages << PrintedPage{row, count};
        row += count;
    } while (row < rowCount);
    return pages;
}

QString reportPrintedText(const QDateTime &when) {
    return QStringLiteral("Printed ") + when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString reportTitle(const QString &pagePath) {
    return QStringLiteral("File \"%1\"").arg(QFileInfo(pagePath).fileName());
}

QString reportFooter(int pageNumber) { return QStringLiteral("Page") + QString::number(pageNumber); }

} // namespace vexmora::editor
