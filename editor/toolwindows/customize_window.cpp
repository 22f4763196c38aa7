/*
 * Seventeen check boxes, each showing or hiding one of the main window's parts through commands.
 * kParts, kCaptions and checkBoxes match by index. The first three boxes go in the editor group
 * and the rest in a two-column grid. Each toggle takes effect at once, and readParts sets the
 * boxes from the main window with their signals blocked.
 */
#include "customize_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "main_commands.h"
#include "settings_store.h"

namespace vexmora::editor {

// The order here must match kCaptions and the box order.
const std::array<const char *, 17> CustomizeWindow::kParts{
    "CoolBar1", "StatusBar1", "ShowHint",  "ToolBar1",  "ToolBar2", "ToolBar3",
    "ToolBar4", "ToolBar5",   "Panel1",    "Panel2",    "ToolBar6", "ToolBar7",
    "ToolBar8", "ToolBar9",   "ToolBar10", "ToolBar11", "ToolBar12"};

namespace {
// The caption for each box, by the same index as kParts.
const char *const kCaptions[17] = {"ﾂｰﾙﾊﾞｰ",     "ｽﾃｰﾀｽﾊﾞｰ", "ﾋﾝﾄ",    "ﾌｧｲﾙ",    "編集",  "書体",
                                   "ｺﾝﾊﾞｰﾀ",     "ﾌﾟﾚｲﾔｰ",   "ﾓｰﾄﾞ",   "ﾄﾗｯｸﾊﾞｰ", "ﾒﾆｭｰ",  "やり直し",
                                   "コード検索", "ﾀﾌﾞ",      "ｲﾝﾃﾞﾝﾄ", "検索",    "しおり"};
} // namespace

CustomizeWindow::CustomizeWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands,
                 {.section = QStringLiteral("Form5"), .title = QStringLiteral("カスタマイズ")}, parent) {
    auto *layout = new QVBoxLayout(this);
    auto *editorGroup = new QGroupBox(QStringLiteral("エディタ"), this);
    auto *editorLayout = new QHBoxLayout(editorGroup);
    auto *barGroup = new QGroupBox(QStringLiteral("ツールバー"), this);
    auto *barGrid = new QGridLayout(barGroup);
    for (size_t i = 0; i < kParts.size(); ++i) {
        // Indexes 0 to 2 are the editor parts; the rest are bars.
        QWidget *group = i < 3 ? editorGroup : barGroup;
        auto *box = new QCheckBox(QString::fromUtf8(kCaptions[i]), group);
        box->setObjectName(QStringLiteral("partShownBox%1").arg(i + 1));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this, i] { boxClicked(i); });
        checkBoxes[i] = box;
        if (i < 3)
            editorLayout->addWidget(box);
        else
            barGrid->addWidget(box, int(i - 3) / 2, int(i - 3) % 2);
    }
    layout->addWidget(editorGroup);
    layout->addWidget(barGroup);
    auto *buttons = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    connect(close, &QPushButton::clicked, this, &CustomizeWindow::closeKeepingParts);
    connect(okButton, &QPushButton::clicked, this, &CustomizeWindow::ok);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void CustomizeWindow::readParts() {
    for (size_t i = 0; i < kParts.size(); ++i) {
        // Blocking the box's signals keeps setChecked from calling boxClicked and setting the part
        // again.
        const QSignalBlocker block(checkBoxes[i]);
        checkBoxes[i]->setChecked(commands.partShown(QString::fromLatin1(kParts[i])));
    }
}

void CustomizeWindow::boxClicked(size_t i) {
    const QString part = QString::fromLatin1(kParts[i]);
    const bool on = checkBoxes[i]->isChecked();
    // The part is set only when it differs from the box.
    if (commands.partShown(part) != on)
        commands.setPartShown(part, on);
    if (part == QLatin1String("ShowHint"))
        setHintsShown(on); // the switch is this window's own as well
}

void CustomizeWindow::closeKeepingParts() {
    // The boxes are brought back to what the main window shows before the window closes.
    readParts();
    closeToEditor();
}

// Every toggle has already taken effect, so OK only closes.
void CustomizeWindow::ok() { closeToEditor(); }

} // namespace vexmora::editor
