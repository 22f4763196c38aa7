/*
 * Builds three tool windows and fills two of them from the main window on request: the conversion
 * log, the converter return values, and a version window of five labels. Each is a Qt::Tool widget
 * held through a global pointer. Both re-display methods read state owned by Form1 and do nothing
 * while Form1 is null. The return-values window asks Form1 to read its error state first, so its
 * fields show that state as it is at the moment of the click.
 */
#include "tool_windows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "../mainwindow/main_window.h"
#include "cp932.h"
#include "rich_edit.h"

namespace vexmora::editor {

// These pointers start null; the constructors here do not assign them.
TForm10 *Form10 = nullptr;
TForm12 *Form12 = nullptr;
TForm2 *Form2 = nullptr;

// Qt::Tool gives a tool window that stays with its parent rather than a separate top-level window.
TForm10::TForm10(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName("Form10");
    setWindowTitle(QStringLiteral("コンバートログ"));
    auto *layout = new QVBoxLayout(this);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(RichEdit1);
    auto *again = new QPushButton(QStringLiteral("再表示"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(again, &QPushButton::clicked, this, &TForm10::Button1Click);
    // Closing only hides the window, so the widget and the log text it shows survive until the
    // next show.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(again);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    resize(400, 420);
}

void TForm10::Button1Click() {
    if (!Form1)
        return;
    const std::string &log = Form1->FConvertLog;
    // The log is cut at its first zero byte: a log holding "ab", a zero byte, then "cd" shows only
    // "ab".
    const size_t end = log.find('\0');
    QByteArray text(log.data(), qsizetype(end == std::string::npos ? log.size() : end));
    // A blank line holding one space separates the log from the track summary; both are CP932
    // bytes, decoded together below.
    text += "\r\n \r\n";
    text += QByteArray(Form1->FTrackSummary.data(), qsizetype(Form1->FTrackSummary.size()));
    // CR LF pairs become LF so the plain-text view shows no extra line breaks.
    RichEdit1->setPlainText(Cp932::decode(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TForm12::TForm12(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName("Form12");
    setWindowTitle(QStringLiteral("コンバータ戻り値"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // labels[0] is empty because Edit[0] is never created; the loop builds rows 1 to 9 only.
    const char *labels[] = {
        "",          "コンバータ:", "メッセージ:",     "エラーコード:",       "チャンネル:",
        "トラック:", "フレーズ:",   "ソースファイル:", "ターゲットファイル:", "ファイルサイズ:"};
    for (int i = 1; i <= 9; ++i) {
        Edit[i] = new QLineEdit(this);
        Edit[i]->setReadOnly(true);
        // Click focus only, so Tab moves past these read-only fields.
        Edit[i]->setFocusPolicy(Qt::ClickFocus);
        form->addRow(QString::fromUtf8(labels[i]), Edit[i]);
    }
    layout->addLayout(form);
    auto *again = new QPushButton(QStringLiteral("再表示"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(again, &QPushButton::clicked, this, &TForm12::Button1Click);
    // After hiding, focus goes back to the main editor when the main window exists.
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        if (Form1)
            Form1->RichEdit1->setFocus();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(again);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
}

void TForm12::Button1Click() {
    if (!Form1)
        return;
    TForm1 &f = *Form1;
    f.ReadErrorState();
    const QString none = QStringLiteral("なし");
    Edit[1]->setText(f.ComboBox1->currentText());
    Edit[2]->setText(f.FErrStage != 0 ? Cp932::decode(f.FErrMessage) : none);
    Edit[3]->setText(f.FErrHasMessage ? QString::number(f.FErrStage) : none);
    Edit[4]->setText(f.FErrKind != 0 ? QString::number(f.FErrChannel) : none);
    Edit[5]->setText(f.FErrKind != 0 ? QString::number(f.FErrTrack) : none);
    Edit[6]->setText(f.FErrKind != 0 ? QString::number(f.FErrPhrase) : none);
    // A negative page index leaves both path fields empty instead of indexing the page lists.
    const int p = f.PageIndex();
    Edit[7]->setText(p >= 0 ? f.FPagePath[size_t(p)] : QString());
    Edit[8]->setText(p >= 0 ? f.FPageSmfPath[size_t(p)] : QString());
    Edit[9]->setText(QString::number(f.FConvertResult) + QStringLiteral(" Byte"));
}

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto *layout = new QVBoxLayout(this);
    // The five labels are created empty, in this order, one per layout row.
    for (QLabel **l : {&Label9, &Label10, &Label11, &Label12, &Label15}) {
        *l = new QLabel(this);
        layout->addWidget(*l);
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(ok);
}

} // namespace vexmora::editor
