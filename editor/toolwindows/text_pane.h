#pragma once
// Helpers for the read-only text panes of the tool windows (help viewers, logs, dump list).

#include <QFont>
#include <QObject>
#include <functional>

class RichEdit;

namespace vexmora::editor {

class DumpPane;

// Swallows the arrow keys that cannot move the caret of a pane: Left at position 0, Up on the
// first line, Down on the last line or at the end of the text, Right at the end of the text.
// Every other key passes. Installed on the pane as an event filter.
class EdgeArrowFilter : public QObject {
    Q_OBJECT
  public:
    explicit EdgeArrowFilter(RichEdit *pane);
    explicit EdgeArrowFilter(DumpPane *pane);
    // Where a pane's caret stands: its position, its line, and the pane's line count and length.
    struct Caret {
        qsizetype at;
        int line;
        int lineCount;
        qsizetype textLength;
    };
    // True when the key would be swallowed with the pane's caret where it is.
    static bool swallows(const Caret &caret, int key);
    static bool swallows(const RichEdit *pane, int key);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    EdgeArrowFilter(QObject *pane, std::function<Caret()> caret);
    QObject *pane_;
    std::function<Caret()> caret_;
};

// The copy command of the help texts: the selection goes to the clipboard only when it is shorter
// than 48 characters as the pane shows them (a full-width character and a line break count one
// each); a longer selection copies nothing and leaves the clipboard as it was. Returns true when
// something was copied.
inline constexpr int kShortCopyLimit = 48;
bool copyShortSelection(const RichEdit *pane);

// The font of a pane whose text lines up in columns: a Japanese font of fixed width first (a
// full-width character exactly as wide as two half-width ones), then the system's fixed font for
// what it lacks.
QFont columnFont();

} // namespace vexmora::editor
