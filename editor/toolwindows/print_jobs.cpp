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

// A PDF file named by the printer, as the print goes to it: the finished print is renamed over it.
struct PdfTarget {
    QByteArray path;      // the file, a link followed to the file it names
    QByteArray temporary; // the file the print goes into, beside it
    bool existed = false;
};

// Makes the empty file the print goes into, beside the target and with its permissions; errno
// says why when it cannot.
bool createTemporary(PdfTarget &t) {
    const qsizetype slash = t.path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : t.path.left(slash);
    const QByteArray name = t.path.mid(slash + 1);
    struct stat old {};
    t.existed = ::stat(t.path.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        t.temporary = folder + '/' + SafeFile::temporaryName(folder, name);
        const int fd = ::open(t.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (t.existed)
                ::fchmod(fd, old.st_mode & 07777);
            ::close(fd);
            return true;
        }
        if (errno != EEXIST && errno != EINTR)
            return false;
    }
    errno = EEXIST;
    return false;
}

// A PDF file that could not be written: which file, and why (the system's reason when it gave one).
QString unwritablePdf(const QString &name, const QString &reason) {
    return QStringLiteral("PDF ファイル「%1」を書き込めませんでした（%2）。").arg(name, reason);
}

// True when the file holds a whole PDF: the engine writes the end-of-file mark last, so a file cut
// short by a full disk lacks it. The file is flushed to the disk before it may replace another.
bool isCompletePdf(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool complete = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 16) {
        char tail[32] = {};
        const off_t from = std::max<off_t>(0, st.st_size - off_t(sizeof tail));
        const ssize_t got = ::pread(fd, tail, sizeof tail, from);
        complete = got > 0 && QByteArray(tail, int(got)).contains("%%EOF") && ::fsync(fd) == 0;
    }
    return ::close(fd) == 0 && complete;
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
    PdfTarget target;
    target.path = QFile::encodeName(info.isSymLink() && info.exists() ? info.canonicalFilePath()
                                                                      : info.absoluteFilePath());
    if (info.exists()) {
        if (info.isDir()) {
            if (error)
                *error = QStringLiteral("「%1」はフォルダのため、PDF ファイルを印刷できません。").arg(name);
            return false;
        }
        if (replace == ReplaceQuestion::Ask &&
            Prompter::message(parent, QStringLiteral("「%1」は既に存在します。置き換えますか？").arg(name),
                              QStringLiteral("印刷"), Prompter::YesNo, Prompter::Question,
                              Prompter::No) != Prompter::Yes)
            return false;
    }
    // The print cannot start where its file cannot be made (a full disk, no free inodes, no
    // right to write in the folder): that is the file's fault, not the printer's.
    if (!createTemporary(target)) {
        if (error)
            *error = unwritablePdf(name, QString::fromLocal8Bit(std::strerror(errno))) +
                     (target.existed ? QStringLiteral("「%1」は以前のまま残っています。").arg(name)
                                     : QStringLiteral("「%1」は作られていません。").arg(name));
        return false;
    }
    printer->setOutputFileName(QFile::decodeName(target.temporary));
    QString failure;
    bool done = printPageText(printer, text, style, &failure);
    printer->setOutputFileName(name);
    if (done && !isCompletePdf(target.temporary)) {
        // The engine does not say why a write failed; a file cut short had its disk filled up or
        // reached the size a file may have.
        done = false;
        failure = unwritablePdf(name, QStringLiteral("途中で書き込みが止まりました"));
    }
    if (done && ::rename(target.temporary.constData(), target.path.constData()) != 0) {
        done = false;
        failure = QStringLiteral("印刷した PDF ファイルを「%1」に置けませんでした。").arg(name);
    }
    if (!done) {
        ::unlink(target.temporary.constData());
        if (error)
            *error = failure + (target.existed ? QStringLiteral("「%1」は以前のまま残っています。").arg(name)
                                               : QStringLiteral("「%1」は作られていません。").arg(name));
        return false;
    }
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
