#include "dump_list_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "dump_pane.h"
#include "main_commands.h"
#include "model/dump_text.h"
#include "model/editor_model.h"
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
    dumpPane = new DumpPane(fileBox);
    dumpPane->setObjectName(QStringLiteral("dumpPane"));
    // A whole line (offset, 16 hex items, 17 characters) fits the fixed width without scrolling.
    QFont font = columnFont();
    for (qreal size = font.pointSizeF(); size > 6; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(u'0') * kDumpLineWidth <= kPaneTextWidth)
            break;
    }
    dumpPane->setFont(font);
    dumpPane->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves the pane
    dumpPane->setAcceptDrops(false);                   // drops go to the window
    dumpPane->setFocus(); // the dump is what the window is opened to read: its keys scroll it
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
    // The old dump goes before the new one is made, and the file's bytes as soon as their text
    // is: a long dump is held once.
    dumpPane->clear();
    fileBox->setTitle(QStringLiteral("File:\"") + path + QStringLiteral("\""));
    QByteArray text = dumpText(bytes);
    bytes = QByteArray();
    dumpPane->setText(std::move(text));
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
