/*
 * Builds a small window that asks the GM2 converter for the track count of the main editor's shown
 * page and writes the answer into a result line. The constructor lays out a caption, the result
 * line and two buttons. It then restores the line's last text from the window's "Edit1" ident.
 * Recalculate does the counting on each button press. saveOwnValues writes the line back under the
 * same ident when the user hides the window.
 */
#include "track_check_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main_commands.h"
#include "model/converter_checks.h"
#include "model/converter_set.h"
#include "model/editor_model.h"
#include "rich_edit.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
const QString kSection = QStringLiteral("Form8");
} // namespace

TrackCheckWindow::TrackCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands, {.section = kSection, .title = QStringLiteral("\"MThd\" チェック")},
                 parent) {
    setToolTip(QStringLiteral("ヘッダ記述のトラック数を計算します"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("\"MThd\" $00$00$00$06 $00$01 $nn$nn $01$E0"), this);
    layout->addWidget(label);
    resultLine = new QLineEdit(this);
    label->setBuddy(resultLine);
    resultLine->setObjectName(QStringLiteral("resultLine"));
    layout->addWidget(resultLine);
    auto *again = new QPushButton(QStringLiteral("再計算"), this);
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    connect(again, &QPushButton::clicked, this, &TrackCheckWindow::recalculate);
    connect(close, &QPushButton::clicked, this, [this] { closeToEditor(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(again);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(420, 120);

    SettingsStore ini(settingsKey());
    // The stored text falls back to the field's current text, so a missing "Edit1" leaves the line
    // as built.
    resultLine->setText(ini.ReadString(kSection, QStringLiteral("Edit1"), resultLine->text()));
}

void TrackCheckWindow::recalculate() {
    ::RichEdit *editor = commands.editorControl();
    if (!editor || editor->isEmpty()) {
        // With no editor control or an empty page, the converter is never called.
        resultLine->setText(noTrackTextText());
        return;
    }
    ConverterLibrary *gm2 = ConverterSet::instance().find(QStringLiteral("GM2"));
    // The count stays 0 when GM2 is not found, lacks MaxTrack, or the page is too long, and the
    // line then shows trackCountText(0).
    int tracks = 0;
    // The converter's work buffers hold one page; a larger text counts as faulty.
    if (gm2 && gm2->MaxTrack && editor->textLength() <= kMaxPageBytes) {
        const int p = commands.shownPage();
        // Without a shown page (p < 0), the converter gets an empty path.
        QByteArray smfPath = p >= 0 ? QFile::encodeName(model.pages.pageSmfPath[size_t(p)]) : QByteArray();
        QByteArray text = editor->text();
        std::string log; // the count's own log, not shown
        tracks = gm2->MaxTrack(smfPath.data(), text.data(), long(text.size()), log);
    }
    resultLine->setText(trackCountText(tracks));
}

void TrackCheckWindow::saveOwnValues(SettingsStore &ini) {
    ini.WriteString(kSection, QStringLiteral("Edit1"), resultLine->text());
}

} // namespace vexmora::editor
