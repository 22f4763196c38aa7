// EditorSettings (the main window's sections of the settings store) and the tool-bar layout file.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include "main_window.h"
#include "rich_edit.h"
#include "screen_placement.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {

const QString kKey = QStringLiteral("Software\\VexmoraEditor\\Editor");

// The thirteen tool bar and panel sections.
QStringList barSections() {
    QStringList s;
    for (int i = 1; i <= 11; ++i)
        s << QStringLiteral("ToolBar%1").arg(i);
    s << QStringLiteral("Panel1") << QStringLiteral("Panel2");
    return s;
}

QString bandSection(int i) { return QStringLiteral("CoolBar1->Bands[%1]").arg(i); }

} // namespace

void TForm1::ReadSettings() {
    SettingsStore ini(kKey);
    QRect g = geometry();
    const int h = ini.ReadInteger("Form1", "Height", g.height());
    const int l = ini.ReadInteger("Form1", "Left", g.x());
    const int t = ini.ReadInteger("Form1", "Top", g.y());
    const int w = ini.ReadInteger("Form1", "Width", g.width());
    QRect r(l, t, std::max(w, 200), std::max(h, 150));
    if (FCenterOnShow) {
        // The first two starts open centred with the stored (or design) size.
        if (QScreen *s = QGuiApplication::primaryScreen())
            r.moveCenter(s->availableGeometry().center());
    }
    r = OntoScreen(r);
    setGeometry(r);

    CoolBar1->setVisible(ini.ReadBool("CoolBar1", "Visible", CoolBar1->isVisibleTo(this)));
    const bool tabs = ini.ReadBool("TabControl1", "Visible", TabControl1->isVisibleTo(this));
    TabControl1->setVisible(tabs);
    RichEdit1->setVisible(tabs);
    StatusBar1->setVisible(ini.ReadBool("StatusBar1", "Visible", StatusBar1->isVisibleTo(this)));

    for (const QString &sec : barSections()) {
        const int at = CoolBar1->indexOf(sec);
        if (at < 0)
            continue;
        CoolBand &b = CoolBar1->band(at);
        b.Width = ini.ReadInteger(sec, "Width", b.Width);
        b.Visible = ini.ReadBool(sec, "Visible", b.Visible);
    }
    for (int i = 0; i <= 12 && i < CoolBar1->bandCount(); ++i) {
        const QString sec = bandSection(i);
        CoolBand &b = CoolBar1->band(i);
        b.Break = ini.ReadBool(sec, "Bands", b.Break);
        b.Visible = ini.ReadBool(sec, "Visible", b.Visible);
        b.Width = std::clamp(ini.ReadInteger(sec, "Width", b.Width), 0, 100000);
        const int index = ini.ReadInteger(sec, "Index", i);
        if (index >= 0 && index < CoolBar1->bandCount())
            CoolBar1->moveBand(i, index);
    }
    CoolBar1->relayout();

    const QString source = ini.ReadString("ComboBox1", "Text", ComboBox1->currentText());
    if (ComboBox1->findText(source) < 0)
        ComboBox1->addItem(source); // shown as stored; a build refuses it
    ComboBox1->setCurrentText(source);

    TextRetImageIndex = ini.ReadInteger("N8", "ImageIndex", TextRetImageIndex) == 0 ? 0 : 1;
    RichEdit1->setWordWrap(TextRetImageIndex == 0);
    TextRet->setChecked(TextRetImageIndex == 0);

    const QString dialogs[3] = {"OpenDialog1", "OpenDialog2", "SaveDialog1"};
    DialogState *states[3] = {&OpenDialog1, &OpenDialog2, &SaveDialog1};
    for (int i = 0; i < 3; ++i) {
        states[i]->FilterIndex = ini.ReadInteger(dialogs[i], "FilterIndex", states[i]->FilterIndex);
        states[i]->InitialDir = ini.ReadString(dialogs[i], "InitialDir", states[i]->InitialDir);
    }
    FDefaultBaseName.clear();
    FShowHint = ini.ReadBool("Form1", "ShowHint", FShowHint);
    auto *splitter = static_cast<QSplitter *>(RichEdit1->parentWidget());
    const int gutter = std::clamp(ini.ReadInteger("Form1", "Splitter", RichEdit2->width()), 1, 400);
    splitter->setSizes({gutter, std::max(width() - gutter, 100)});
}

void TForm1::ReadFontSettings() {
    SettingsStore ini(kKey);
    QFont f = RichEdit1->font();
    FFontCharset = ini.ReadInteger("RichEdit1->Font", "Chaset", FFontCharset);
    f.setFamily(ini.ReadString("RichEdit1->Font", "Name", f.family()));
    const int size = ini.ReadInteger("RichEdit1->Font", "Size", f.pointSize() > 0 ? f.pointSize() : 10);
    if (size > 0 && size < 200)
        f.setPointSize(size);
    f.setBold(ini.ReadBool("RichEdit1->Font->Style", "fsBold", false));
    f.setItalic(ini.ReadBool("RichEdit1->Font->Style", "fsItlic", false));
    f.setUnderline(ini.ReadBool("RichEdit1->Font->Style", "fsUnderline", false));
    f.setStrikeOut(ini.ReadBool("RichEdit1->Font->Style", "fsStrikeOut", false));
    RichEdit1->setFont(f);
}

void TForm1::WriteSettings() {
    SettingsStore ini(kKey);
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    ini.WriteInteger("Form1", "InitPos", FInitPos);
    ini.WriteInteger("Form1", "Height", g.height());
    ini.WriteInteger("Form1", "Left", g.x());
    ini.WriteInteger("Form1", "Top", g.y());
    ini.WriteInteger("Form1", "Width", g.width());
    const QRect cb = CoolBar1->geometry();
    ini.WriteInteger("CoolBar1", "Height", cb.height());
    ini.WriteInteger("CoolBar1", "Left", cb.x());
    ini.WriteInteger("CoolBar1", "Top", cb.y());
    ini.WriteInteger("CoolBar1", "Width", cb.width());
    ini.WriteBool("CoolBar1", "Visible", CoolBar1->isVisibleTo(this));
    ini.WriteBool("TabControl1", "Visible", TabControl1->isVisibleTo(this));
    ini.WriteBool("StatusBar1", "Visible", StatusBar1->isVisibleTo(this));
    int tabOrder = 0;
    for (const QString &sec : barSections()) {
        const int at = CoolBar1->indexOf(sec);
        if (at < 0)
            continue;
        const CoolBand &b = CoolBar1->band(at);
        const QRect r = b.control->geometry();
        ini.WriteInteger(sec, "Height", r.height());
        ini.WriteInteger(sec, "Left", r.x());
        ini.WriteInteger(sec, "Top", r.y());
        ini.WriteInteger(sec, "Width", b.Width);
        ini.WriteBool(sec, "Visible", b.Visible);
        ini.WriteInteger(sec, "TabOrder", tabOrder++);
        ini.WriteInteger(sec, "TabStop", b.control->focusPolicy() & Qt::TabFocus ? 1 : 0);
    }
    for (int i = 0; i <= 12 && i < CoolBar1->bandCount(); ++i) {
        const CoolBand &b = CoolBar1->band(i);
        ini.WriteBool(bandSection(i), "Bands", b.Break);
        ini.WriteBool(bandSection(i), "Visible", b.Visible);
        ini.WriteInteger(bandSection(i), "Width", b.Width);
        ini.WriteInteger(bandSection(i), "Index", i);
    }
    ini.WriteString("ComboBox1", "Text", ComboBox1->currentText());
    const QFont f = RichEdit1->font();
    ini.WriteInteger("RichEdit1->Font", "Chaset", FFontCharset);
    ini.WriteString("RichEdit1->Font", "Name", f.family());
    ini.WriteInteger("RichEdit1->Font", "Size", f.pointSize());
    ini.WriteBool("RichEdit1->Font->Style", "fsBold", f.bold());
    ini.WriteBool("RichEdit1->Font->Style", "fsItlic", f.italic());
    ini.WriteBool("RichEdit1->Font->Style", "fsUnderline", f.underline());
    ini.WriteBool("RichEdit1->Font->Style", "fsStrikeOut", f.strikeOut());
    ini.WriteInteger("N8", "ImageIndex", TextRetImageIndex);
    const QString dialogs[3] = {"OpenDialog1", "OpenDialog2", "SaveDialog1"};
    const DialogState *states[3] = {&OpenDialog1, &OpenDialog2, &SaveDialog1};
    for (int i = 0; i < 3; ++i) {
        ini.WriteInteger(dialogs[i], "FilterIndex", states[i]->FilterIndex);
        ini.WriteString(dialogs[i], "InitialDir", states[i]->InitialDir);
    }
    ini.WriteBool("Form1", "ShowHint", FShowHint);
    ini.WriteInteger("Form1", "Splitter", RichEdit2->width());
}

QString TForm1::ToolBarIniPath() const {
    // Beside the settings in the user's configuration folder: the folder above an installed
    // program is not the user's to write.
    return QFileInfo(SettingsStore::fileForKey(kKey)).absoluteDir().filePath(QStringLiteral("ToolBar.ini"));
}

void TForm1::ReadToolBarLayout() {
    QFile f(ToolBarIniPath());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = f.read(1 << 20);
    CoolBar1->restoreLayout(data); // a foreign or damaged file leaves the design layout
}

bool TForm1::WriteToolBarLayout() {
    const QString path = ToolBarIniPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path); // written beside, then renamed over the old file
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(CoolBar1->saveLayout());
    return f.commit();
}

} // namespace vexmora::editor
