// The options, customise, sound-device and file-lister windows as the main window uses them: their
// commands, the effect of each option, the bars the customise window shows and hides, and the
// file lister's load and play.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>

#include "editor_window.h"
#include "media_player.h"
#include "native_name.h"
#include "prompter.h"
#include "rich_edit.h"
#include "settings_store.h"
#include "toolwindows/customize_window.h"
#include "toolwindows/file_lister_window.h"
#include "toolwindows/options_window.h"
#include "toolwindows/sound_device_window.h"

namespace vexmora::editor {

bool EditorWindow::beep() {
    if (model_.options.silenceBeeps)
        return false;
    desktop_.beep();
    return true;
}

// The shown page takes its highlighting anew when its extension has a highlighter switched on, and
// loses it otherwise; `onlyHighlightable` leaves other pages alone.
void EditorWindow::refreshForOptions(bool onlyHighlightable) {
    const QString ext = pages.pageExtension[size_t(pageIndex())].toLower();
    const bool mml = ext == QLatin1String(".mml");
    const bool html = ext == QLatin1String(".html") || ext == QLatin1String(".htm");
    if ((mml && model_.options.highlightMml) || (html && model_.options.highlightHtml))
        refreshHighlight();
    else if (!onlyHighlightable || mml || html)
        refreshPlain();
}

void EditorWindow::applyOption(EditorOption option) {
    const EditorOptions &o = model_.options;
    const QString ext = pages.pageExtension[size_t(pageIndex())].toLower();
    switch (option) {
    case EditorOption::ChangeTabWidth:
    case EditorOption::TabWidth:
        setEditorTabStops(o.changeTabWidth ? o.tabWidth : 0);
        refreshForOptions(false);
        break;
    case EditorOption::ShowLineNumbers:
    case EditorOption::CaretLineMark:
        applyDisplayOptions();
        break;
    case EditorOption::HighlightMml:
        if (ext == QLatin1String(".mml"))
            o.highlightMml ? refreshHighlight() : refreshPlain();
        break;
    case EditorOption::HighlightHtml:
        if (ext == QLatin1String(".html") || ext == QLatin1String(".htm"))
            o.highlightHtml ? refreshHighlight() : refreshPlain();
        break;
    case EditorOption::CaretDesign:
        // Off: the control's own thin caret comes back.
        o.caretDesign ? updateCaret() : editor->setCaretSize({});
        break;
    case EditorOption::TagStyle:
        applyDisplayOptions(); // the tag style of the highlighting's attributes
        refreshForOptions(true);
        break;
    case EditorOption::TextColor:
    case EditorOption::BackgroundColor:
    case EditorOption::LineNumberColor:
    case EditorOption::BookmarkColor:
    case EditorOption::TagColor: {
        // A colour changes no text: the modified flag stays as it was.
        const bool modified = editor->modified();
        applyDisplayOptions();
        if (option == EditorOption::TagColor)
            refreshForOptions(true);
        editor->setModified(modified);
        editor->setFocus();
        break;
    }
    default: // read where they act: typing, saving, beeps
        break;
    }
}

// ---- the customise window's parts ----------------------------------------------------------------

namespace {

// Keeps the tool tips of the main window's own widgets (its tool buttons, bars and menus) away while
// its hint switch is off. A tool tip goes to the widget under the mouse, so the filter is on the
// application; the tool windows follow the switch on their own terms.
class MainWindowHints : public QObject {
  public:
    explicit MainWindowHints(EditorWindow *window) : QObject(window), w_(window) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::ToolTip || !watched->isWidgetType() ||
            w_->partShown(QStringLiteral("ShowHint")))
            return false;
        for (QWidget *at = static_cast<QWidget *>(watched); at; at = at->parentWidget()) {
            if (at == w_)
                return true;
            if (qobject_cast<ToolWindow *>(at))
                return false;
        }
        return false;
    }

  private:
    EditorWindow *w_;
};

} // namespace

void EditorWindow::installHintSwitch() { qApp->installEventFilter(new MainWindowHints(this)); }

bool EditorWindow::partShown(const QString &part) const {
    if (part == QLatin1String("CoolBar1"))
        return coolBar->isVisibleTo(this);
    if (part == QLatin1String("StatusBar1"))
        return statusArea->isVisibleTo(this);
    if (part == QLatin1String("ShowHint"))
        return showHints;
    const int at = coolBar->indexOf(part);
    return at >= 0 && coolBar->band(at).visible;
}

void EditorWindow::setPartShown(const QString &part, bool shown) {
    if (part == QLatin1String("ShowHint")) {
        showHints = shown;
        return;
    }
    QWidget *bar = part == QLatin1String("CoolBar1")     ? static_cast<QWidget *>(coolBar)
                   : part == QLatin1String("StatusBar1") ? statusArea
                                                         : nullptr;
    if (bar) {
        // The window grows and shrinks with the bar, so the editor keeps its size.
        if (bar->isVisibleTo(this) == shown)
            return;
        const int h = bar->height();
        bar->setVisible(shown);
        resize(width(), height() + (shown ? h : -h));
        return;
    }
    const int at = coolBar->indexOf(part);
    if (at < 0)
        return;
    coolBar->band(at).visible = shown;
    coolBar->relayout();
}

// ---- the file lister's load and play -------------------------------------------------------------

bool EditorWindow::loadIntoShownPage(const QString &path) {
    if (!mayReplaceText())
        return false;
    if (path.isEmpty() || !NativeName::isFile(path))
        return false; // nothing selected, or a folder entry
    QFile f;
    QString error;
    if (!NativeName::openForReading(f, path, &error) || f.size() > editor->maxLength()) {
        if (f.isOpen())
            error = QStringLiteral("ページに入りきりません");
        Prompter::message(this, QStringLiteral("ファイルを開けません。\n%1\n%2").arg(path, error),
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return false;
    }
    const QByteArray bytes = f.readAll();
    const size_t p = size_t(pageIndex());
    // The page keeps its own file, name and extension; only its text is new. Its undo steps and
    // bookmarks belonged to the old text, so they go, as they do when a file is opened.
    editor->setText(bytes);
    editor->setModified(false);
    pages.pageModified[p] = 0;
    resetPageView();
    editor->select(pages.pageSelStart[p], pages.pageSelLength[p]);
    editor->ensureCursorVisible();
    refreshStatusBar();
    followInBrowser();
    updateEditCommands();
    // Run from the file lister: the main window becomes the active one, so the typing goes on
    // in the loaded text.
    focusEditor();
    return true;
}

void EditorWindow::playFile(const QString &requested) {
    const QString path = requested.isEmpty() ? mediaPlayer->fileName() : requested;
    if (path.isEmpty())
        return;
    mediaPlayer->close();
    mediaPlayer->setFileName(path);
    captionFileName = QFileInfo(path).fileName();
    setCaptionState(QStringLiteral(" - [演奏]"));
    positionSlider->setValue(0);
    if (!mediaPlayer->open() || !mediaPlayer->play()) {
        lastPlayError = mediaPlayer->errorMessage();
        mediaPlayer->close();
        Prompter::message(this, lastPlayError.isEmpty() ? path : lastPlayError,
                          QStringLiteral("VexmoraEditor"), Prompter::OkOnly, Prompter::Warning);
        return;
    }
    positionSlider->setMaximum(int(std::min<qint64>(mediaPlayer->length(), INT_MAX)));
    positionTimer->start();
}

} // namespace vexmora::editor
