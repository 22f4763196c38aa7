#include "dump_list_window.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "cp932.h"
#include "main_commands.h"
#include "model/dump_text.h"
#include "model/editor_model.h"
#include "rich_edit.h"
#include "text_pane.h"

namespace vexmora::editor {

namespace {
const int kDumpLineWidth = 9 + 16 * 4 + 2 + 17 + 1; // characters of a full dump line
const int kPaneTextWidth = 540;                     // what the 608-pixel window leaves for them
} // namespace

DumpListWindow::DumpListWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands,
                 {.section = QStringLiteral("Form19"), .title = QStringLiteral("ダンプリスト")}, parent) {
    setAcceptDrops(true);
    // The columns line up only in a fixed-pitch font; the width fits a whole line of it.
    setFixedWidth(608);
    setMinimumHeight(112);
    auto *layout = new QVBoxLayout(this);
    fileBox = new QGroupBox(QStringLiteral("File:"), this);
    auto *boxLayout = new QVBoxLayout(fileBox);
    dumpPane = new ::RichEdit(fileBox);
    dumpPane->setReadOnly(true);
    dumpPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A whole line (offset, 16 hex items, 17 characters) fits the fixed width without scrolling.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (qreal size = font.pointSizeF(); size > 6; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(QString(kDumpLineWidth, u'0')) <= kPaneTextWidth)
            break;
    }
    dumpPane->setFont(font);
    dumpPane->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves the pane
    dumpPane->setAcceptDrops(false);                   // drops go to the window
    new EdgeArrowFilter(dumpPane);
    boxLayout->addWidget(dumpPane);
    layout->addWidget(fileBox, 1);

    auto *file = new QPushButton(QStringLiteral("ファイル"), this);
    auto *smf = new QPushButton(QStringLiteral(".midファイル"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(file, &QPushButton::clicked, this, &DumpListWindow::chooseFile);
    connect(smf, &QPushButton::clicked, this, &DumpListWindow::dumpPageSmf);
    connect(close, &QPushButton::clicked, this, [this] { closeToEditor(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(file);
    buttons->addWidget(smf);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    auto add = [this](const QString &caption, const QKeySequence &key, auto slot) {
        addWindowEntry(contextMenu(), caption, key, slot);
    };
    add(QStringLiteral("新規に開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { chooseFile(); });
    add(QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { dumpPane->copy(); });
    add(QStringLiteral("総て選択(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { dumpPane->selectAll(); });

    openDialog.filter = QStringLiteral("すべてのファイル（*.*）|*.*|ＭＩＤＩファイル（*.mid）|*.mid|"
                                       "ＷＡＶファイル（*.wav）|*.wav|ＥＸＥファイル（*.exe）|*.exe");
    resize(608, 420);

    fillTimer = new QTimer(this);
    fillTimer->setInterval(0);
    connect(fillTimer, &QTimer::timeout, this, &DumpListWindow::appendSlice);
}

void DumpListWindow::dumpFile(const QString &path) {
    QByteArray bytes;
    if (readDumpFile(path, bytes) == DumpFileResult::TooLarge) {
        Prompter::message(
            this,
            QStringLiteral("ファイルが大きすぎます。ダンプリストに表示できるのは%1MBまでです。\n%2")
                .arg(kMaxDumpFileBytes / (1024 * 1024))
                .arg(path),
            QStringLiteral("ダンプリスト"), Prompter::OkOnly, Prompter::Warning);
        return;
    }
    fileBox->setTitle(QStringLiteral("File:\"") + path + QStringLiteral("\""));
    // The first lines at once, in one assignment while hidden; a long dump's other lines are
    // built and added a short slice at a time, between which the window answers.
    const bool wasFilling = filling();
    fillTimer->stop();
    builder = std::make_unique<DumpTextBuilder>(std::move(bytes));
    dumpPane->hide();
    dumpPane->setText(builder->next(kFirstLines));
    dumpPane->show();
    dumpPane->moveCursor(QTextCursor::Start);
    if (builder->atEnd()) {
        builder.reset();
        if (wasFilling)
            commands.setStatus(QString());
    } else {
        progressShownAt_ = -kStatusMilliseconds;
        if (isVisible()) {
            showProgress();
            fillTimer->start();
        }
    }
}

void DumpListWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    if (builder && !fillTimer->isActive())
        fillTimer->start();
}

void DumpListWindow::hideEvent(QHideEvent *e) {
    if (fillTimer->isActive()) {
        fillTimer->stop();
        commands.setStatus(QString());
    }
    ToolWindow::hideEvent(e);
}

void DumpListWindow::showProgress() {
    if (!progressClock_.isValid())
        progressClock_.start();
    if (builder && progressClock_.elapsed() - progressShownAt_ >= kStatusMilliseconds) {
        progressShownAt_ = progressClock_.elapsed();
        commands.setStatus(QStringLiteral("ダンプリストを表示しています… %1 / %2 行")
                               .arg(builder->linesDone())
                               .arg(builder->lineCount()));
    }
}

bool DumpListWindow::filling() const { return builder != nullptr; }

void DumpListWindow::appendSlice() {
    // Lines end with a line feed, which never ends a two-byte character, so each slice decodes
    // alone. A slice stops after a few milliseconds, so the window answers between them.
    QElapsedTimer clock;
    clock.start();
    QTextCursor c(dumpPane->document());
    c.movePosition(QTextCursor::End);
    while (builder && clock.elapsed() < kSliceMilliseconds) {
        c.insertText(Cp932::decode(builder->next(kLinesPerStep)));
        if (builder->atEnd()) {
            fillTimer->stop();
            builder.reset();
            commands.setStatus(QString());
        }
    }
    showProgress();
}

void DumpListWindow::dumpPageSmf() {
    const int p = commands.shownPage();
    dumpFile(p >= 0 ? model.pages.pageSmfPath[size_t(p)] : QString());
}

void DumpListWindow::chooseFile() {
    if (Prompter::openFile(this, openDialog) && !openDialog.fileName.isEmpty())
        dumpFile(openDialog.fileName);
}

void DumpListWindow::dropFiles(const QStringList &paths) {
    if (paths.size() > 1) {
        Prompter::message(this, QStringLiteral("選択出来るファイルは１つです。"));
        return;
    }
    if (paths.size() == 1)
        dumpFile(paths.first());
}

void DumpListWindow::dragEnterEvent(QDragEnterEvent *e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void DumpListWindow::dropEvent(QDropEvent *e) {
    QStringList paths;
    for (const QUrl &url : e->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile(); // the whole path, however long
    e->acceptProposedAction();
    dropFiles(paths);
}

} // namespace vexmora::editor
