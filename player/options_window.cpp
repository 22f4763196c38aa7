/*
 * Builds a dialog of eight check boxes in two columns with a close button below. Seven boxes each
 * show or hide one part of the player window, and the eighth turns the player's hints on or off.
 * showFor sets the boxes from what is shown now, and because only the clicked signal is connected,
 * that setting does not change any part. parts() pairs each box with its part, read from the
 * player on every call.
 */
#include "options_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>

#include "about_window.h"
#include "player_window.h"

PlayerOptionsWindow::PlayerOptionsWindow(PlayerWindow *player)
    : QDialog(player, Qt::Tool | Qt::WindowStaysOnTopHint), player_(player) {
    setWindowTitle(QString::fromUtf8("オプション"));
    auto *grid = new QGridLayout(this);
    auto box = [this](const char *text) { return new QCheckBox(QString::fromUtf8(text), this); };
    fileBarBox = box("ファイル");
    reloadBarBox = box("再生");
    transportBarBox = box("ﾌﾟﾚｲﾔｰ");
    positionPanelBox = box("ﾄﾗｯｸ");
    searchPanelBox = box("検索");
    fileListBox = box("ﾌｧｲﾙﾘｽﾄ");
    statusLineBox = box("ｽﾃｰﾀｽﾊﾞｰ");
    hintsBox = box("ﾋﾝﾄの表示");
    closeButton = new QPushButton(QString::fromUtf8("閉じる"), this);
    QCheckBox *boxes[] = {fileBarBox,     reloadBarBox, transportBarBox, positionPanelBox,
                          searchPanelBox, fileListBox,  statusLineBox,   hintsBox};
    // Box i goes to row i / 2, column i % 2: box 7 lands at row 3, column 1, which leaves row 4
    // for the close button.
    for (int i = 0; i < 8; ++i)
        grid->addWidget(boxes[i], i / 2, i % 2);
    grid->addWidget(closeButton, 4, 0, 1, 2, Qt::AlignHCenter);

    // clicked: only the user's own clicks act, not the window filling the checks.
    for (const Part &part : parts()) {
        QCheckBox *box = part.box;
        QWidget *shown = part.shown;
        connect(box, &QCheckBox::clicked, this, [box, shown] { shown->setVisible(box->isChecked()); });
    }
    connect(hintsBox, &QCheckBox::clicked, this, [this] { player_->setHintsShown(hintsBox->isChecked()); });
    connect(closeButton, &QPushButton::clicked, this, &PlayerOptionsWindow::closeClicked);
}

PlayerOptionsWindow::~PlayerOptionsWindow() = default;

void PlayerOptionsWindow::showCentred(QWidget *over) { ShowCentredAndActive(this, over); }

// Reads the player's widgets on each call, so the player must have created them before this window
// is constructed.
std::array<PlayerOptionsWindow::Part, 7> PlayerOptionsWindow::parts() const {
    return {{{fileBarBox, player_->fileBar},
             {reloadBarBox, player_->reloadBar},
             {transportBarBox, player_->transportBar},
             {positionPanelBox, player_->positionPanel},
             {searchPanelBox, player_->searchPanel},
             {fileListBox, player_->fileList},
             {statusLineBox, player_->statusLine}}};
}

void PlayerOptionsWindow::showFor(bool hintsShown, QWidget *over) {
    for (const Part &part : parts())
        part.box->setChecked(!part.shown->isHidden());
    hintsBox->setChecked(hintsShown);
    showCentred(over);
}

void PlayerOptionsWindow::closeClicked() { close(); }
