#pragma once
// The note-length calculator: asks the GM2 converter for the length in ticks of an MML fragment
// and breaks it down into whole, half, quarter ... 64th notes.

#include <QSpinBox>

#include "tool_window.h"

class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace vexmora::editor {

// The longest fragment the calculator hands to the converter, in CP932 bytes: one page less the
// room the converter needs to wrap it into a document of its own.
inline constexpr int kMaxFragmentBytes = 1048576 - 1024;

// The default-length up-down counts the other way round: up gives a smaller number, a longer note.
class ReversedSpinBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override { QSpinBox::stepBy(-steps); }

  protected:
    StepEnabled stepEnabled() const override;
};

class PhraseCheckWindow : public ToolWindow {
    Q_OBJECT
  public:
    PhraseCheckWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // Puts `bytes` (CP932, a page's selection) into the fragment.
    void setFragment(const QByteArray &bytes);
    // The fragment as CP932 bytes with CRLF line ends.
    QByteArray fragment() const;
    // Converts "L" + default length + fragment and shows its total and breakdown.
    void calculate();
    // Empties the fragment, the total and the breakdown (the default length stays).
    void clearText();

    QPlainTextEdit *fragmentPane = nullptr;
    ReversedSpinBox *defaultLength = nullptr; // the default note length, 1 .. 255
    QLineEdit *totalLine = nullptr;           // ticks (64th notes)
    QLineEdit *breakdownLine = nullptr;       // "L1=..  L2=.."

  protected:
    void showEvent(QShowEvent *e) override;
    void saveOwnValues(SettingsStore &ini) override;

  private:
    QAction *cutAction = nullptr, *copyAction = nullptr, *deleteAction = nullptr;
};

} // namespace vexmora::editor
