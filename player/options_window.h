// The player's options window: shows and hides the bars, the list and hints.
#pragma once

#include <QDialog>
#include <array>

class PlayerWindow;
class QCheckBox;
class QPushButton;
class QWidget;

class PlayerOptionsWindow : public QDialog {
    Q_OBJECT
  public:
    // Shows and hides the parts of the player window it belongs to.
    explicit PlayerOptionsWindow(PlayerWindow *player);
    ~PlayerOptionsWindow() override;

    void showCentred(QWidget *over);
    // Checks each box by whether its part is shown now, then shows the window centred over `over`.
    void showFor(bool hintsShown, QWidget *over);
    void closeClicked();

    QCheckBox *fileBarBox, *reloadBarBox, *transportBarBox, *positionPanelBox, *searchPanelBox, *fileListBox,
        *statusLineBox, *hintsBox;
    QPushButton *closeButton;

  private:
    // Each box with the part of the player window it shows and hides (hints aside).
    struct Part {
        QCheckBox *box;
        QWidget *shown;
    };
    std::array<Part, 7> parts() const;
    PlayerWindow *player_;
};
