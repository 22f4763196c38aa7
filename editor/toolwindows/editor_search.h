#pragma once
// The search steps that the find, replace and all-pages windows share, acting on the page shown
// in the main editor: find after or before the selection, select a match, replace the selection
// (its undo record pushed first) and replace all in the page. The windows add their own fields,
// histories and walks through the pages.

#include <QByteArray>
#include <QString>

#include "model/page_table.h"
#include "model/text_search.h"

namespace vexmora::editor {

struct EditorModel;
class MainCommands;

// The status texts of the search windows.
namespace searchText {
inline const QString found() { return QStringLiteral("検索文字列を見つけました"); }
inline const QString notFound() { return QStringLiteral("検索文字列が見つかりません"); }
inline const QString replaceNotFound() { return QStringLiteral("置換文字列が見つかりません"); }
inline const QString replaced() { return QStringLiteral("文字列を置換しました"); }
inline const QString replaceFound() { return QStringLiteral("置換文字列を見つけました"); }
inline const QString emptySearch() { return QStringLiteral("検索文字列を入力してください"); }
inline const QString unusableSearch() {
    return QStringLiteral("検索文字列に使用できない文字が含まれています");
}
inline const QString unusableReplacement() {
    return QStringLiteral("置換文字列に使用できない文字が含まれています");
}
inline QString pageFull() { return vexmora::editor::pageSizeLimitMessage(); }
// "N個の置換を終了しました", and why it stopped when a replacement would have grown the page too far.
QString replaceCount(int count, bool limitReached = false);
} // namespace searchText

// A search field's text in page bytes: line ends become CR LF.
QByteArray searchBytes(const QString &fieldText);
// The status text that refuses a search, or a replacement when one is given, because a field holds a
// character the page's code page cannot hold ("€", an emoji); empty when both can be used. Such a text
// could only stand for '?' and would find or insert every '?' instead, so it finds nothing.
QString unusableFieldStatus(const QString &searchField, const QString *replacementField = nullptr);

class EditorSearch {
  public:
    EditorSearch(EditorModel &model, MainCommands &commands) : model_(model), commands_(commands) {}

    // The first match after the end of the editor's selection; -1 if none.
    qsizetype findForward(const QByteArray &pattern, SearchOptions options) const;
    // The last match before the selection start (so a selected match is not found again); -1.
    qsizetype findBackward(const QByteArray &pattern, SearchOptions options) const;
    // Selects `length` bytes from `at` with the caret at the start, so that a downward find goes
    // on after the match and an upward one before it.
    void selectMatch(qsizetype at, int length);

    // One find in the shown page, with its status text; true when found. The editor gets the
    // focus either way.
    bool find(const QByteArray &pattern, SearchOptions options, bool up);

    // Replaces the editor's selection by `replacement` (its undo record pushed first) and selects
    // the inserted text with the caret at its start. False, with the reason in the status bar and
    // nothing changed, when the page would grow past its size limit.
    bool replaceSelection(const QByteArray &replacement);

    enum class ReplaceStep { ReplacedSelection, Replaced, NotFound, Refused };
    // One replace click: a selection that differs from the replacement is replaced; otherwise the
    // next match in the direction is selected and replaced. Sets the status text.
    ReplaceStep replaceNext(const QByteArray &pattern, const QByteArray &replacement, SearchOptions options,
                            bool up);

    // Replaces every match in the shown page, downward from the selection start or upward before
    // it, with one undo record on the shown page for the whole run. The texts, options and page are
    // the ones given here, taken when the run starts. `stop` is asked after each replacement
    // whether the run ends there (Esc); none: the run goes through. Sets no status text.
    ReplaceAllResult replaceAll(const QByteArray &pattern, const QByteArray &replacement,
                                SearchOptions options, bool up, const StopCheck &stop);
    // The replace-all of a window's button on the shown page: the user's input waits until the
    // run ends (Esc stops a downward run), then the status tells the count or that nothing was
    // found and the commands' states are brought up to date.
    void replaceAllReporting(const QByteArray &pattern, const QByteArray &replacement, SearchOptions options,
                             bool up);

  private:
    EditorModel &model_;
    MainCommands &commands_;
};

} // namespace vexmora::editor
