/*
 * Shows in nine read-only fields what the converter reported for the last conversion, refreshed on
 * demand by "再表示". refresh asks the commands to read the converter's error state into
 * model.conversion, then fills each field from it and from the shown page's paths, writing "なし"
 * where no value applies.
 */
#include "return_values_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "cp932.h"
#include "main_commands.h"
#include "model/editor_model.h"

namespace vexmora::editor {

namespace {
// Wide enough for the paths of the source and target files.
const ToolWindow::Style kStyle{
    .section = QStringLiteral("Form12"),
    .title = QStringLiteral("コンバータ戻り値"),
    .designSize = QSize(460, 330),
};
} // namespace

ReturnValuesWindow::ReturnValuesWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, kStyle, parent) {
    setToolTip(QStringLiteral("デバッグ情報を確認できます"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const char *labels[] = {
        "コンバータ:", "メッセージ:",     "エラーコード:",       "チャンネル:",    "トラック:",
        "フレーズ:",   "ソースファイル:", "ターゲットファイル:", "ファイルサイズ:"};
    // Nine labels for nine fields, in the order of the Field enum, so fields[i] is
    // field(Field(i)).
    for (int i = 0; i < 9; ++i) {
        fields[i] = new QLineEdit(this);
        fields[i]->setReadOnly(true);
        // ClickFocus keeps the Tab key out of the fields, while a click still lets the user select
        // and copy their text.
        fields[i]->setFocusPolicy(Qt::ClickFocus);
        form->addRow(QString::fromUtf8(labels[i]), fields[i]);
    }
    layout->addLayout(form);
    auto *again = new QPushButton(QStringLiteral("再表示"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(again, &QPushButton::clicked, this, &ReturnValuesWindow::refresh);
    connect(close, &QPushButton::clicked, this, [this] { closeToEditor(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(again);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    statusLine = new QStatusBar(this);
    statusLine->setSizeGripEnabled(false);
    layout->addWidget(statusLine);
}

void ReturnValuesWindow::refresh() {
    // The state must be read first, because every field below comes from model.conversion as this
    // call leaves it.
    commands.readConverterErrorState();
    const ConversionReport &c = model.conversion;
    const QString none = QStringLiteral("なし");
    fields[Converter]->setText(commands.soundSource());
    // A failed file write leaves the stage at 0 but says why in the message, and its data length
    // was never written: both show the failure, not a success.
    const bool failed = c.hasErrorMessage;
    // The message shows when a stage is set or a message exists, but the code shows only when a
    // message exists: a write failure at stage 0 shows its message and the code 0.
    fields[Message]->setText(c.errorStage != 0 || failed ? Cp932::decode(c.errorMessage) : none);
    fields[ErrorCode]->setText(failed ? QString::number(c.errorStage) : none);
    // Channel, track and phrase apply only when errorKind is non-zero.
    fields[Channel]->setText(c.errorKind != 0 ? QString::number(c.errorChannel) : none);
    fields[Track]->setText(c.errorKind != 0 ? QString::number(c.errorTrack) : none);
    fields[Phrase]->setText(c.errorKind != 0 ? QString::number(c.errorPhrase) : none);
    const int p = commands.shownPage();
    fields[SourceFile]->setText(p >= 0 ? model.pages.pagePath[size_t(p)] : QString());
    fields[TargetFile]->setText(p >= 0 ? model.pages.pageSmfPath[size_t(p)] : QString());
    // A failure shows "0 Byte" rather than a length that was never written.
    fields[FileSize]->setText(QString::number(failed ? 0 : c.dataLength) + QStringLiteral(" Byte"));
}

} // namespace vexmora::editor
