#pragma once
// The all-pages window ("全タブ検索／置換"): finds and replaces in the shown page and walks on
// through the other pages, forward to the last or back to the first. Its search and replacement
// texts are multi-line, so a search may span line breaks. Two buttons bring the editor back to the
// first page or to the place it was opened from.

#include "editor_search.h"
#include "search_fields.h"
#include "tool_window.h"

class QPlainTextEdit;
class QPushButton;

namespace vexmora::editor {

class FindWindow;

class AllPagesSearchWindow : public ToolWindow {
    Q_OBJECT
  public:
    AllPagesSearchWindow(EditorModel &model, MainCommands &commands, FindWindow &findWindow,
                         QWidget *parent = nullptr);

    QPlainTextEdit *searchMemo = nullptr, *replacementMemo = nullptr;
    SearchBoxes boxes;
    QPushButton *findButton = nullptr, *findPagesButton = nullptr, *replaceButton = nullptr,
                *replaceAllButton = nullptr, *replacePagesButton = nullptr, *closeButton = nullptr,
                *firstPageButton = nullptr, *returnButton = nullptr;

    // "検索": in the shown page.
    void findInPage();
    // "全タブ検索": in the shown page, then in the next pages (the previous ones upward), each
    // from its start (its end), until a match.
    void findThroughPages();
    // "置換": one replacement, walking on through the pages until a match.
    void replaceThroughPages();
    // "総て置換": every match in the shown page.
    void replaceAllInPage();
    // "全タブ置換": every match in the shown page from the caret and in every page after it (or
    // before it, upward); the status gives the total over all pages.
    void replaceAllPages();
    // "タブ先頭へ": the first page, caret at its start.
    void toFirstPage();
    // "タブ位置復帰": back to the page, scroll position and caret the window was opened from; a
    // page closed since then gives the last page, a caret past the end the end.
    void returnToPlace();

    // The search text; the main window hands over the editor's selection, all of it selected.
    QString searchText() const;
    void setSearchText(const QString &text);

    // Where "タブ位置復帰" brings the editor back to; set by the main window when it opens the
    // window as "全タブ検索／置換".
    struct ReturnPlace {
        int page = -1; // -1: no place set (the first page, caret 0)
        int selStart = 0;
        int vScroll = 0;
        int hScroll = 0;
    };
    ReturnPlace returnPlace() const { return returnPlace_; }
    void setReturnPlace(const ReturnPlace &place) { returnPlace_ = place; }

  protected:
    void showEvent(QShowEvent *e) override;
    void saveOwnValues(SettingsStore &ini) override;

  private:
    QByteArray pattern() const;
    QByteArray replacement() const;
    // False (with the message) when the search text is empty, or it (or, when replacing, the
    // replacement) holds a character the page cannot hold.
    bool haveSearchText(bool replacing);
    void handToFindWindow();
    // Moves to the next page (caret 0) or the previous one (caret at the end); false at the end
    // of the walk.
    bool stepPage(bool up);

    FindWindow &findWindow_;
    EditorSearch search_;
    ReturnPlace returnPlace_;
    bool running_ = false;
};

} // namespace vexmora::editor
