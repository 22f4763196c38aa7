// EditorSettings (the main window's sections of the settings store) and the tool-bar layout file.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include "editor_window.h"
#include "line_number_gutter.h"
#include "rich_edit.h"
#include "safe_file.h"
#include "screen_placement.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {

// The thirteen tool bar and panel sections.
QStringList barSections() {
    QStringList s;
    // Eleven tool-bar sections and then the two panels make the thirteen names. The readers and
    // writers below skip any name the cool bar does not hold, since indexOf gives a negative index
    // for it.
    for (int i = 1; i <= 11; ++i)
        s << QStringLiteral("ToolBar%1").arg(i);
    s << QStringLiteral("Panel1") << QStringLiteral("Panel2");
    return s;
}

// Band sections are keyed by position, not by name: i = 3 gives "CoolBar1->Bands[3]".
QString bandSection(int i) { return QStringLiteral("CoolBar1->Bands[%1]").arg(i); }

} // namespace

// A stored width or height that is missing falls back to the present one, and the result is grown
// to at least 200 by 150. A stored 120 by 400 becomes 200 by 400.
void EditorWindow::readSettings() {
    SettingsStore ini(kEditorSettingsKey);
    const StoredPlace place = ReadPlace(ini, "Form1");
    const QSize size =
        QSize(place.width.value_or(width()), place.height.value_or(height())).expandedTo(QSize(200, 150));
    if (centerOnShow) {
        // The first two starts open centred with the stored (or design) size.
        resize(size.boundedTo(QSize(1 << 24, 1 << 24)));
        CentreWindow(this);
    } else {
        // A missing left or top each falls back on its own to the frame's present position, so a
        // stored left with no top keeps the present top.
        const QPoint at = FramePosition(this);
        PlaceWindow(this, QPoint(place.left.value_or(at.x()), place.top.value_or(at.y())), size);
    }
    // The cool bar is laid out for the new width before its bands are read, and again at the end
    // once widths, visibility and order are known.
    coolBar->relayout(width());

    coolBar->setVisible(ini.ReadBool("CoolBar1", "Visible", coolBar->isVisibleTo(this)));
    // One stored flag drives both the tab bar and the editor, so hiding the tabs hides the text
    // too.
    const bool tabs = ini.ReadBool("TabControl1", "Visible", pageTabs->isVisibleTo(this));
    pageTabs->setVisible(tabs);
    editor->setVisible(tabs);
    statusArea->setVisible(ini.ReadBool("StatusBar1", "Visible", statusArea->isVisibleTo(this)));

    // The named sections set width and visibility first. The positional sections below then read
    // with these values as defaults, so a stored positional value wins over the named one.
    for (const QString &sec : barSections()) {
        const int at = coolBar->indexOf(sec);
        if (at < 0)
            continue;
        CoolBand &b = coolBar->band(at);
        b.width = ini.ReadInteger(sec, "Width", b.width);
        b.visible = ini.ReadBool(sec, "Visible", b.visible);
    }
    // At most thirteen bands are handled. A stored Index outside the band count leaves the band
    // where it is. Because moveBand runs inside the loop, a later band(i) is whatever sits at i
    // after the earlier moves.
    for (int i = 0; i <= 12 && i < coolBar->bandCount(); ++i) {
        const QString sec = bandSection(i);
        CoolBand &b = coolBar->band(i);
        b.lineBreak = ini.ReadBool(sec, "Bands", b.lineBreak);
        b.visible = ini.ReadBool(sec, "Visible", b.visible);
        b.width = std::clamp(ini.ReadInteger(sec, "Width", b.width), 0, 100000);
        const int index = ini.ReadInteger(sec, "Index", i);
        if (index >= 0 && index < coolBar->bandCount())
            coolBar->moveBand(i, index);
    }
    coolBar->relayout(width());

    const QString source = ini.ReadString("ComboBox1", "Text", soundSourceBox->currentText());
    // A stored source the list lacks is added, so the box can show it.
    if (soundSourceBox->findText(source) < 0)
        soundSourceBox->addItem(source); // shown as stored; a build refuses it
    soundSourceBox->setCurrentText(source);

    // Any stored value other than 0 becomes 1: for example 7 gives 1, which means wrap off. Word
    // wrap and the action's check mark both follow this one value.
    wordWrapImageIndex = ini.ReadInteger("N8", "ImageIndex", wordWrapImageIndex) == 0 ? 0 : 1;
    editor->setWordWrap(wordWrapImageIndex == 0);
    wordWrapAction->setChecked(wordWrapImageIndex == 0);

    // The section names and the states pair up by position, in the same order writeSettings uses.
    const QString dialogs[3] = {"OpenDialog1", "OpenDialog2", "SaveDialog1"};
    DialogState *states[3] = {&openDialogState, &projectDialogState, &saveDialogState};
    for (int i = 0; i < 3; ++i) {
        states[i]->filterIndex = ini.ReadInteger(dialogs[i], "FilterIndex", states[i]->filterIndex);
        states[i]->initialDir = ini.ReadString(dialogs[i], "InitialDir", states[i]->initialDir);
    }
    showHints = ini.ReadBool("Form1", "ShowHint", showHints);
    // The editor's parent is cast to the splitter that holds the gutter and the editor. The gutter
    // gets 1 to 400 pixels and the editor gets the rest, but never less than 100. A width of 800
    // with a gutter of 40 gives {40, 760}; a width of 120 gives {40, 100}.
    auto *splitter = static_cast<QSplitter *>(editor->parentWidget());
    const int gutter = std::clamp(ini.ReadInteger("Form1", "Splitter", lineNumberGutter->width()), 1, 400);
    splitter->setSizes({gutter, std::max(width() - gutter, 100)});
}

void EditorWindow::readFontSettings() {
    SettingsStore ini(kEditorSettingsKey);
    QFont f = editor->font();
    // The key spellings "Chaset" and "fsItlic" must stay as they are, because writeSettings writes
    // the same keys.
    fontCharset = ini.ReadInteger("RichEdit1->Font", "Chaset", fontCharset);
    f.setFamily(ini.ReadString("RichEdit1->Font", "Name", f.family()));
    // Falls back to 10 when the font has no point size. A stored size outside 1 to 199 keeps the
    // current size.
    const int size = ini.ReadInteger("RichEdit1->Font", "Size", f.pointSize() > 0 ? f.pointSize() : 10);
    if (size > 0 && size < 200)
        f.setPointSize(size);
    // The style flags default to off, not to the current font's style.
    f.setBold(ini.ReadBool("RichEdit1->Font->Style", "fsBold", false));
    f.setItalic(ini.ReadBool("RichEdit1->Font->Style", "fsItlic", false));
    f.setUnderline(ini.ReadBool("RichEdit1->Font->Style", "fsUnderline", false));
    f.setStrikeOut(ini.ReadBool("RichEdit1->Font->Style", "fsStrikeOut", false));
    editor->setFont(f);
}

void EditorWindow::writeSettings() {
    SettingsStore ini(kEditorSettingsKey);
    ini.WriteInteger("Form1", "InitPos", startCount);
    WritePlace(ini, "Form1", this);
    const QRect cb = coolBar->geometry();
    ini.WriteInteger("CoolBar1", "Height", cb.height());
    ini.WriteInteger("CoolBar1", "Left", cb.x());
    ini.WriteInteger("CoolBar1", "Top", cb.y());
    ini.WriteInteger("CoolBar1", "Width", cb.width());
    ini.WriteBool("CoolBar1", "Visible", coolBar->isVisibleTo(this));
    ini.WriteBool("TabControl1", "Visible", pageTabs->isVisibleTo(this));
    ini.WriteBool("StatusBar1", "Visible", statusArea->isVisibleTo(this));
    // Counts only the sections the cool bar holds, so the TabOrder values run 0, 1, 2 and so on
    // without gaps.
    int tabOrder = 0;
    for (const QString &sec : barSections()) {
        const int at = coolBar->indexOf(sec);
        if (at < 0)
            continue;
        const CoolBand &b = coolBar->band(at);
        const QRect r = b.control->geometry();
        ini.WriteInteger(sec, "Height", r.height());
        ini.WriteInteger(sec, "Left", r.x());
        ini.WriteInteger(sec, "Top", r.y());
        ini.WriteInteger(sec, "Width", b.width);
        ini.WriteBool(sec, "Visible", b.visible);
        ini.WriteInteger(sec, "TabOrder", tabOrder++);
        // Writes 1 when the control's focus policy includes tab focus.
        ini.WriteInteger(sec, "TabStop", b.control->focusPolicy() & Qt::TabFocus ? 1 : 0);
    }
    for (int i = 0; i <= 12 && i < coolBar->bandCount(); ++i) {
        const CoolBand &b = coolBar->band(i);
        ini.WriteBool(bandSection(i), "Bands", b.lineBreak);
        ini.WriteBool(bandSection(i), "Visible", b.visible);
        ini.WriteInteger(bandSection(i), "Width", b.width);
        // Index is written as the band's present position i, which is the same position its
        // section is keyed by.
        ini.WriteInteger(bandSection(i), "Index", i);
    }
    ini.WriteString("ComboBox1", "Text", soundSourceBox->currentText());
    const QFont f = editor->font();
    ini.WriteInteger("RichEdit1->Font", "Chaset", fontCharset);
    ini.WriteString("RichEdit1->Font", "Name", f.family());
    ini.WriteInteger("RichEdit1->Font", "Size", f.pointSize());
    ini.WriteBool("RichEdit1->Font->Style", "fsBold", f.bold());
    ini.WriteBool("RichEdit1->Font->Style", "fsItlic", f.italic());
    ini.WriteBool("RichEdit1->Font->Style", "fsUnderline", f.underline());
    ini.WriteBool("RichEdit1->Font->Style", "fsStrikeOut", f.strikeOut());
    ini.WriteInteger("N8", "ImageIndex", wordWrapImageIndex);
    const QString dialogs[3] = {"OpenDialog1", "OpenDialog2", "SaveDialog1"};
    const DialogState *states[3] = {&openDialogState, &projectDialogState, &saveDialogState};
    for (int i = 0; i < 3; ++i) {
        ini.WriteInteger(dialogs[i], "FilterIndex", states[i]->filterIndex);
        ini.WriteString(dialogs[i], "InitialDir", states[i]->initialDir);
    }
    ini.WriteBool("Form1", "ShowHint", showHints);
    ini.WriteInteger("Form1", "Splitter", lineNumberGutter->width());
}

QString EditorWindow::toolBarLayoutPath() const {
    // The tool-bar layout file, ToolBar.ini, sits beside the settings store.
    return SettingsStore::fileBeside(kEditorSettingsKey, QStringLiteral("ToolBar.ini"));
}

void EditorWindow::readToolBarLayout() {
    QFile f(toolBarLayoutPath());
    // When the file is missing or cannot be opened, the layout stays as it is.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    // At most 1 << 20 bytes, one MiB, are read. A longer file is cut off there.
    const QByteArray data = f.read(1 << 20);
    coolBar->restoreLayout(data); // a foreign or damaged file leaves the design layout
}

bool EditorWindow::writeToolBarLayout() {
    // Returns writeOwnFile's result. saveLayout's bytes are what readToolBarLayout hands to
    // restoreLayout.
    return SettingsStore::writeOwnFile(toolBarLayoutPath(), coolBar->saveLayout());
}

} // namespace vexmora::editor
