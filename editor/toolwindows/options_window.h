#pragma once
// The editor options window: fifteen check boxes, the tab width and tag style boxes and six colour
// boxes. Every change writes the model's options and takes effect at once; Cancel puts back what
// the window showed when it was opened. The values live in section "Form24" of the settings store.

#include <array>

#include "model/editor_options.h"
#include "tool_window.h"

class QCheckBox;
class QComboBox;
class SettingsStore;

namespace vexmora::editor {

class OptionsWindow : public ToolWindow {
    Q_OBJECT
  public:
    OptionsWindow(EditorModel &model, MainCommands &commands, QWidget *parent = nullptr);

    // The stored values into the controls and the model, when the window is made; the main window
    // applies their effects once its widgets exist.
    void readOwnValues(SettingsStore &ini);
    void saveOwnValues(SettingsStore &ini) override;

    std::array<QCheckBox *, 15> checkBoxes{};
    QComboBox *tabWidthBox = nullptr; // "1" to "24"
    QComboBox *tagStyleBox = nullptr; // "標準", "太字"
    std::array<QComboBox *, 6> colorBoxes{};
    // The colour a colour box shows (0x00BBGGRR).
    static quint32 colorOf(const QComboBox *box);
    void setColor(QComboBox *box, quint32 color);

    void ok();
    void cancel();
    bool changed() const { return changed_; }

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    // Takes the controls' values into the model's options and applies the effect of one.
    void takeCheck(size_t i);
    void takeColor(size_t i);
    void takeTabWidth();
    void takeTagStyle();
    void showOptions(const EditorOptions &o); // controls from the values, without handlers
    bool changed_ = false;
    EditorOptions shownAtOpen_;
};

} // namespace vexmora::editor
