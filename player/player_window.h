// VexmoraPlayer's main window: transport, file list, settings.
//
// Every command the user can give (menus, tool buttons, keys) is one entry of
// the window's command table (player_commands.cpp); the path logic the
// commands use lives in file_pattern.h.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>

#include "prompter.h"

class AboutWindow;
class CoolBar;
class PlayerOptionsWindow;
class MediaPlayer;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;

class PlayerWindow : public QMainWindow {
    Q_OBJECT
  public:
    // paramFile: the first command-line argument ("" when none); it is made
    // current and played at once when the window has been created.
    explicit PlayerWindow(const QString &paramFile = QString(), QWidget *parent = nullptr);
    ~PlayerWindow() override;

    static const char *settingsKey();

    // State (read by the options window and by tests).
    QString currentFile;
    QString findExtension;
    QString currentPath;
    int playMode = 0;
    int playLoop = 0;
    int playNumber = 0;
    // Counts the ticks of pauseTimer: the pause between two files of a
    // continuous play.
    int pauseTicks = 0;

    // Components. Their stored sections keep their layout names ("ToolBar1",
    // "Panel2", "ListBox1"...: see kComponents in player_window.cpp).
    CoolBar *coolBar = nullptr;
    QToolBar *fileBar = nullptr, *reloadBar = nullptr, *transportBar = nullptr;
    QWidget *positionPanel = nullptr, *searchPanel = nullptr;
    QSlider *positionBar = nullptr;
    QComboBox *patternBox = nullptr;
    QToolButton *folderUpButton = nullptr;
    QListWidget *fileList = nullptr;
    QWidget *statusLine = nullptr;
    QLabel *fileStatus = nullptr, *listStatus = nullptr;
    MediaPlayer *mediaPlayer = nullptr;
    QTimer *positionTimer = nullptr, *pauseTimer = nullptr;
    Prompter::FileDialog openDialog;
    QMenu *windowMenu = nullptr, *listMenu = nullptr, *patternMenu = nullptr;
    // The checkable commands, whose checks the window sets from its state.
    QAction *singleModeAction = nullptr, *continuousModeAction = nullptr, *sortAction = nullptr;
    // The action of a command of the table by its ident ("open", "play"...);
    // nullptr for an unknown ident.
    QAction *commandAction(const QString &id) const;
    // The tool button of a command, nullptr when it has none.
    QToolButton *commandButton(const QString &id) const;
    PlayerOptionsWindow *optionsWindow() const { return optionsWindow_; }

    // Transport.
    void openFile();
    void reloadAndPlay();
    void play();
    void pause();
    void stop();
    void previousFile();
    void nextFile();
    void playSelected();
    void togglePlayMode();
    void followPosition();
    void pauseTick();
    void positionBarMoved();
    void playCommandLineFile();
    bool isPlayNumberPlayable();
    void playNextInList();
    // A drop of these files (the window's dropped-files message).
    void dropFiles(const QStringList &files);

    // File list.
    void patternEdited();
    void listPatternAndRemember();
    void folderUp();
    void fileListActivated();
    void filterAllFiles();
    void filterMidiFiles();
    void filterWaveFiles();
    void toggleSorting();
    void copyListEntry();
    void cutPattern();
    void copyPattern();
    void pastePattern();
    void deletePatternSelection();
    void selectAllPattern();
    void refillRootPatterns();
    QString upSearchPattern(const QString &text) const;

    // Frame.
    void initialise();
    void shutDown();
    void showOptions();
    void showAbout();
    void quit();

    // Sets the bar from code: such moves never seek (a flag guards the change handler).
    void setBarPosition(int position);
    void setBarMaximum(int max);
    QString statusText(int panel) const;
    // The window's hints (tooltips), switched by the options window.
    bool hintsShown() const { return hintsShown_; }
    void setHintsShown(bool shown);

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildWidgets();
    void buildCommands();
    void showFile(const QString &file);
    // The common playing sequence; reportInStatus shows a media error in the
    // status bar instead of a message box. False when the media player failed.
    bool startFile(const QString &file, bool fromZero, bool reportInStatus = false);
    void showMediaError();
    void listPattern();
    void rememberPattern();
    // Steps playNumber through the list by delta until a playable entry; a
    // folder entry stops the walk there. Returns true when currentFile changed.
    bool stepThroughList(int delta);
    void readSettings();
    void writeSettings();

    QHash<QString, QAction *> actions_;
    QHash<QString, QToolButton *> buttons_;
    bool closedOnce_ = false;
    PlayerOptionsWindow *optionsWindow_ = nullptr;
    AboutWindow *aboutWindow_ = nullptr;
    bool hintsShown_ = true;
    int settingBar_ = 0;
    QString paramFile_;
};
