#include "print_jobs.h"

#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cp932.h"
#include "model/print_layout.h"
#include "prompter.h"
#include "safe_file.h"

namespace vexmora::editor {

namespace {

// The report's header and footer texts are set in 9 points.
constexpr int kReportPointSize = 9;

QFont withJapaneseFallback(QFont font) {
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    if (!families.contains(QLatin1String(kJapanesePrintFamily)))
        families << QLatin1String(kJapanesePrintFamily);
    font.setFamilies(families);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// The space of one half-width cell: the wider of a Latin letter and half a kana.
qreal cellWidth(const QFontMetricsF &m) {
    return std::max(m.horizontalAdvance(QLatin1Char('M')), m.horizontalAdvance(QChar(0x3042)) / 2);
}

struct Layout {
    QFont textFont, smallFont;
    qreal rowHeight = 1, ascent = 0, smallHeight = 0, smallAscent = 0;
    qreal headerHeight = 0, footerHeight = 0;
    QRectF area;
    QList<QByteArray> rows;
    QList<PrintedPage> pages;
};

Layout layOut(QPrinter *printer, const QByteArray &text, const TextPrintStyle &style) {
    Layout l;
    const QRectF paint = printer->pageLayout().paintRectPixels(printer->resolution());
    l.area = QRectF(0, 0, paint.width(), paint.height());
    l.smallFont = withJapaneseFallback(QFont(style.font));
    l.smallFont.setPointSize(kReportPointSize);
    l.smallFont.setBold(false);
    l.smallFont.setItalic(false);
    const QFontMetricsF small(l.smallFont, printer);
    l.smallHeight = small.lineSpacing();
    l.smallAscent = small.ascent();
    if (style.report) {
        l.headerHeight = 2 * l.smallHeight + l.smallHeight / 2;
        l.footerHeight = l.smallHeight + l.smallHeight / 2;
    }
    const qreal bodyHeight = std::max<qreal>(l.area.height() - l.headerHeight - l.footerHeight, 1);

    l.textFont = withJapaneseFallback(style.font);
    if (l.textFont.pointSizeF() <= 0)
        l.textFont.setPointSizeF(kReportPointSize);
    if (style.rowsPerPage > 0) {
        // A fixed row count: the row height is the page's height shared out, and a font whose
        // lines do not fit in it is brought down until they do.
        l.rowHeight = bodyHeight / style.rowsPerPage;
        qreal points = l.textFont.pointSizeF();
        while (points > 0.5 && QFontMetricsF(l.textFont, printer).lineSpacing() > l.rowHeight) {
            points *= 0.95;
            l.textFont.setPointSizeF(points);
        }
    } else {
        l.rowHeight = QFontMetricsF(l.textFont, printer).lineSpacing();
    }
    const QFontMetricsF m(l.textFont, printer);
    l.ascent = m.ascent();
    const int cells = std::max(2, int(l.area.width() / cellWidth(m)));
    l.rows = printRows(text, cells, style.tabWidth);

    const int firstRows = style.rowsPerPage > 0
                              ? style.rowsPerPage
                              : int((l.area.height() - l.headerHeight - l.footerHeight) / l.rowHeight);
    const int otherRows =
        style.rowsPerPage > 0 ? style.rowsPerPage : int((l.area.height() - l.footerHeight) / l.rowHeight);
    l.pages = paginate(int(l.rows.size()), firstRows, otherRows);
    return l;
}

// A PDF file that could not be written: which file, and why (the system's reason when it gave one).
QString unwritablePdf(const QString &name, const QString &reason) {
    return QStringLiteral("PDF ファイル「%1」を書き込めませんでした（%2）。").arg(name, reason);
}

// True when the bytes are a whole PDF: the engine writes the end-of-file mark last, so a print cut
// short lacks it.
bool isCompletePdf(const QByteArray &pdf) { return pdf.size() > 16 && pdf.right(32).contains("%%EOF"); }

// The whole content of a file held open as fd.
bool readWhole(int fd, QByteArray &out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    out.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(out.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QFont printFontOf(const QFont &screenFont) {
    QFont font = screenFont;
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(QFontInfo(screenFont).pointSizeF());
    return font;
}

bool printPageText(QPrinter *printer, const QByteArray &text, const TextPrintStyle &style, QString *error) {
    if (error)
        error->clear();
    QPainter p;
    if (!printer || !p.begin(printer)) {
        if (error)
            *error = QStringLiteral("印刷を開始できませんでした。プリンタの設定を確認してください。");
        return false;
    }
    const Layout l = layOut(printer, text, style);
    for (qsizetype k = 0; k < l.pages.size(); ++k) {
        if (k > 0 && !printer->newPage()) {
            if (error)
                *error = QStringLiteral("印刷の途中でプリンタがページを受け付けませんでした。");
            p.end();
            return false;
        }
        const PrintedPage &page = l.pages[k];
        qreal y = 0;
        if (style.report) {
            p.setFont(l.smallFont);
            if (k == 0) {
                p.drawText(QPointF(0, l.smallAscent), reportPrintedText(style.printedAt));
                p.drawText(QPointF(0, l.smallHeight + l.smallAscent), style.title);
                y = l.headerHeight;
            }
            p.drawText(QRectF(0, l.area.height() - l.smallHeight, l.area.width(), l.smallHeight),
                       Qt::AlignHCenter | Qt::AlignBottom, reportFooter(int(k) + 1));
        }
        p.setFont(l.textFont);
        for (int r = 0; r < page.rowCount; ++r)
            p.drawText(QPointF(0, y + r * l.rowHeight + l.ascent), Cp932::decode(l.rows[page.firstRow + r]));
    }
    p.end();
    return true;
}

bool printPageTextSafely(QWidget *parent, QPrinter *printer, const QByteArray &text,
                         const TextPrintStyle &style, QString *error, ReplaceQuestion replace) {
    if (error)
        error->clear();
    // Only a print into a PDF file goes to a file; a preview's picture and a printer take the
    // pages as they come.
    const bool pdfFile = printer && printer->outputFormat() == QPrinter::PdfFormat &&
                         !printer->outputFileName().isEmpty() && printer->paintEngine() &&
                         printer->paintEngine()->type() == QPaintEngine::Pdf;
    if (!pdfFile)
        return printPageText(printer, text, style, error);

    const QString name = printer->outputFileName();
    const QFileInfo info(name);
    if (info.isDir()) {
        if (error)
            *error = QStringLiteral("「%1」はフォルダのため、PDF ファイルを印刷できません。").arg(name);
        return false;
    }
    const bool existed = info.exists();
    if (existed && replace == ReplaceQuestion::Ask &&
        Prompter::message(parent, QStringLiteral("「%1」は既に存在します。置き換えますか？").arg(name),
                          QStringLiteral("印刷"), Prompter::YesNo, Prompter::Question,
                          Prompter::No) != Prompter::Yes)
        return false;
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = unwritablePdf(name, reason) +
                     (existed ? QStringLiteral("「%1」は以前のまま残っています。").arg(name)
                              : QStringLiteral("「%1」は作られていません。").arg(name));
        return false;
    };
    // The print goes into a file in memory that only this process holds, and the whole PDF is then
    // saved by the writer of every other file: beside the old file, renamed over it once every byte
    // is on disk. A failed or killed print leaves an older file of that name whole and nothing
    // beside it, and a disk that cannot take the file is named as the cause.
    const int memory = ::memfd_create("print.pdf", MFD_CLOEXEC);
    if (memory < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    printer->setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(memory));
    QString failure;
    const bool printed = printPageText(printer, text, style, &failure);
    printer->setOutputFileName(name);
    QByteArray pdf;
    const bool read = printed && readWhole(memory, pdf);
    ::close(memory);
    // The engine does not say why its writes stopped (it writes into memory here, so it is not the
    // printer, and hardly ever the disk).
    if (!read || !isCompletePdf(pdf))
        return fail(QStringLiteral("途中で書き込みが止まりました"));
    int cause = 0;
    if (!SafeFile::write(name, pdf, nullptr, &cause))
        return fail(QString::fromLocal8Bit(std::strerror(cause)));
    return true;
}

int A4PrintCopy::lineCount() const { return int(pageLines(text).size()); }

int A4PrintCopy::linesPerPage() const { return a4LinesPerPage(fontPixelHeight); }

int A4PrintCopy::pageCount() const { return a4PageCount(lineCount(), linesPerPage()); }

bool PrintReport::preview(QWidget *parent, QPrinter *printer) {
    error.clear();
    TextPrintStyle style;
    style.font = font;
    style.report = true;
    style.title = title;
    style.printedAt = QDateTime::currentDateTime();
    printer->setFromTo(firstPage, lastPage);
    return Prompter::printPreview(parent, printer, [&](QPrinter *target) {
        style.printedAt = QDateTime::currentDateTime();
        // The preview prints through the print dialog, which asked about a PDF file that exists.
        if (!printPageTextSafely(parent, target, text, style, &error, ReplaceQuestion::AlreadyAsked) &&
            !error.isEmpty())
            Prompter::message(parent, error, QStringLiteral("印刷"), Prompter::OkOnly, Prompter::Warning);
    });
}

} // namespace vexmora::editor
