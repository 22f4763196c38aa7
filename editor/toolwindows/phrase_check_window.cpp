/*
 * Provides the note-length calculator: a pane holding an MML fragment, a reversed default-length
 * box, and read-only lines for the total and its breakdown. calculate takes the pane as CP932
 * bytes with CRLF line ends and puts an L command with the default length in front. It passes the
 * result to the GM2 converter's MMLTime and shows the ticks only when ErrHandle reports no
 * message. The pane's edit entries sit in the window's context menu. The fragment, the default
 * length and the total are read from section Form9 when the window is made and written back by
 * saveOwnValues.
 */
#include "phrase_check_window.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cp932.h"
#include "main_commands.h"
#include "model/converter_checks.h"
#include "model/converter_set.h"
#include "model/editor_model.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
const QString kSection = QStringLiteral("Form9");
} // namespace

// Since stepBy turns the direction round, stepping up lowers the value. Up is therefore enabled
// while the value is above the minimum, and down while it is below the maximum. At 1 only down is
// enabled; at 255 only up.
QAbstractSpinBox::StepEnabled ReversedSpinBox::stepEnabled() const {
    StepEnabled e = StepNone;
    if (value() > minimum())
        e |= StepUpEnabled;
    if (value() < maximum())
        e |= StepDownEnabled;
    return e;
}

PhraseCheckWindow::PhraseCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = kSection, .title = QStringLiteral("”MTｒｋ” チェック")},
                 parent) {
    setToolTip(QStringLiteral("ＭＭＬの音の長さ合計を計算します"));
    setMinimumSize(560, 156);
    auto *layout = new QVBoxLayout(this);
    auto *fragmentLabel = new QLabel(QStringLiteral("\"MTrk\" $xx$xx$xx$xx  :  = ～"), this);
    layout->addWidget(fragmentLabel);
    fragmentPane = new QPlainTextEdit(this);
    fragmentLabel->setBuddy(fragmentPane);
    fragmentPane->setObjectName(QStringLiteral("fragmentPane"));
    fragmentPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    fragmentPane->setContextMenuPolicy(Qt::NoContextMenu); // the window's menu serves the pane too
    layout->addWidget(fragmentPane, 1);

    auto *fields = new QGridLayout;
    defaultLength = new ReversedSpinBox(this);
    defaultLength->setObjectName(QStringLiteral("defaultLength"));
    // The spin box clamps any value to 1 to 255, including a stored one read at the end.
    defaultLength->setRange(1, 255);
    defaultLength->setValue(4);
    totalLine = new QLineEdit(this);
    totalLine->setObjectName(QStringLiteral("totalLine"));
    totalLine->setReadOnly(true);
    breakdownLine = new QLineEdit(this);
    breakdownLine->setObjectName(QStringLiteral("breakdownLine"));
    breakdownLine->setReadOnly(true);
    // Each label names its field, for the keys and for assistive technology.
    auto labelled = [&](const QString &caption, QWidget *field, int row, int column, int span) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, row, column);
        // The field takes the column after its label and spans span columns, so the breakdown line
        // covers columns 1 to 3 under both fields.
        fields->addWidget(field, row, column + 1, 1, span);
    };
    labelled(QStringLiteral("基本音長:"), defaultLength, 0, 0, 1);
    labelled(QStringLiteral("合計値:"), totalLine, 0, 2, 1);
    labelled(QStringLiteral("音長値:"), breakdownLine, 1, 0, 3);
    // Column 3, the total line's column, takes the spare width.
    fields->setColumnStretch(3, 1);
    layout->addLayout(fields);

    auto *clear = new QPushButton(QStringLiteral("ﾃｷｽﾄｸﾘｱ"), this);
    auto *calc = new QPushButton(QStringLiteral("長さ計算"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(clear, &QPushButton::clicked, this, &PhraseCheckWindow::clearText);
    connect(calc, &QPushButton::clicked, this, &PhraseCheckWindow::calculate);
    connect(close, &QPushButton::clicked, this, [this] { closeToEditor(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(calc);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    auto add = [this](const QString &caption, const QKeySequence &key, auto slot) {
        // Each entry goes into the window's context menu with its shortcut. The returned action is
        // kept for the entries tied to the selection.
        return addWindowEntry(contextMenu(), caption, key, slot);
    };
    cutAction = add(QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X),
                    [this] { fragmentPane->cut(); });
    copyAction = add(QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                     [this] { fragmentPane->copy(); });
    add(QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] {
        // The selection is removed before pasting, so the pasted text takes its place.
        fragmentPane->textCursor().removeSelectedText();
        fragmentPane->paste();
    });
    deleteAction = add(QStringLiteral("削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D),
                       [this] { fragmentPane->textCursor().removeSelectedText(); });
    add(QStringLiteral("総て選択(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { fragmentPane->selectAll(); });
    add(QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        // Undo runs only when the document has a step to undo.
        if (fragmentPane->document()->isUndoAvailable())
            fragmentPane->undo();
    });
    contextMenu()->addAction(QStringLiteral("ﾃｷｽﾄｸﾘｱ"), this, &PhraseCheckWindow::clearText);
    // Only cut, copy and delete are handed over to follow the pane's selection; the other entries
    // are not.
    enableOnSelection(fragmentPane, {cutAction, copyAction, deleteAction});
    resize(560, 240);

    SettingsStore ini(settingsKey());
    // The stored fragment is the pane's plain text, with LF line ends, not the CRLF bytes of
    // fragment().
    fragmentPane->setPlainText(ini.ReadString(kSection, QStringLiteral("RichEdit1"), QString()));
    defaultLength->setValue(ini.ReadInteger(kSection, QStringLiteral("UpDown1"), defaultLength->value()));
    // Only the total is restored; the breakdown starts empty.
    totalLine->setText(ini.ReadString(kSection, QStringLiteral("Edit1"), totalLine->text()));
}

void PhraseCheckWindow::setFragment(const QByteArray &bytes) {
    fragmentPane->setPlainText(Cp932::decode(bytes));
}

QByteArray PhraseCheckWindow::fragment() const {
    QString text = fragmentPane->toPlainText();
    // Each LF becomes CRLF before encoding, so "a\nb" is sent as "a\r\nb".
    text.replace(u'\n', QStringLiteral("\r\n"));
    return Cp932::encode(text);
}

void PhraseCheckWindow::calculate() {
    const QByteArray text = fragment();
    // An empty fragment clears only the total; the breakdown keeps its last text.
    if (text.isEmpty()) {
        totalLine->clear();
        return;
    }
    // The limit counts CP932 bytes after the CRLF expansion, so each line end counts as two bytes.
    if (text.size() > kMaxFragmentBytes) {
        // Nothing longer reaches the converter: one page is all its work buffers hold.
        totalLine->setText(noteTotalText(0));
        breakdownLine->setText(QStringLiteral(" 計算できるのは%1バイトまでです").arg(kMaxFragmentBytes));
        return;
    }
    // The default length command first, then the fragment; a zero byte ends the converter's text.
    QByteArray f = "L" + defaultLength->cleanText().toLatin1() + text;
    ConverterLibrary *gm2 = ConverterSet::instance().find(QStringLiteral("GM2"));
    // If the converter or either entry point is missing, nothing is called. The total shows zero
    // and the breakdown is emptied.
    if (!gm2 || !gm2->MMLTime || !gm2->ErrHandle) {
        totalLine->setText(noteTotalText(0));
        breakdownLine->clear();
        return;
    }
    std::string log; // the fragment's own log, not shown
    const int ticks = gm2->MMLTime(f.data(), log);
    // A failed conversion still leaves the ticks counted up to the failure; its error message
    // tells the failure apart.
    int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
    char *message = nullptr;
    char *code = nullptr;
    // ErrHandle fills its out-parameters from the conversion just run, and only message is
    // checked.
    gm2->ErrHandle(kind, stage, message, channel, track, phrase, code);
    if (message != nullptr) {
        totalLine->setText(noteTotalText(0));
        breakdownLine->clear();
        return;
    }
    totalLine->setText(noteTotalText(ticks));
    breakdownLine->setText(noteBreakdownText(ticks));
}

void PhraseCheckWindow::clearText() {
    fragmentPane->clear();
    totalLine->clear();
    breakdownLine->clear();
}

void PhraseCheckWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    // The fragment takes the typing when the window opens, unless the user left the keys in
    // another of its fields.
    if (focusWidget() == this)
        fragmentPane->setFocus();
}

void PhraseCheckWindow::saveOwnValues(SettingsStore &ini) {
    // The fragment is saved as shown, and the breakdown is not saved.
    ini.WriteString(kSection, QStringLiteral("RichEdit1"), fragmentPane->toPlainText());
    ini.WriteInteger(kSection, QStringLiteral("UpDown1"), defaultLength->value());
    ini.WriteString(kSection, QStringLiteral("Edit1"), totalLine->text());
}

} // namespace vexmora::editor
