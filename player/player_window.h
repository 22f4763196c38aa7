// VexmoraPlayer's main window: transport, file list, settings.
//
// Handlers keep the names of the original form (ToolButton4Click, N16Click...)
// so that behaviour can be traced command by command; the path logic they use
// lives in file_pattern.h.
#pragma once

#include <QMainWindow>
#include <QString>

#include "prompter.h"

class CoolBar;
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

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  // paramFile: the first command-line argument ("" when none); it is made
  // current and played at once when the window has been created.
  explicit TForm1(const QString &paramFile = QString(), QWidget *parent = nullptr);
  ~TForm1() override;

  static const char *SettingsKey();

  // State (read by the options window and by tests).
  QString FCurFile;
  QString FFindExt;
  QString FCurPath;
  int FPlayMode = 0;
  int FPlayLoop = 0;
  int FPlayNumber = 0;
  // Counts the ticks of Timer2 (the window's Tag in the original form).
  int Tag = 0;

  // Components, named as on the original form.
  CoolBar *CoolBar1 = nullptr;
  QToolBar *ToolBar1 = nullptr, *ToolBar2 = nullptr, *ToolBar3 = nullptr;
  QToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton4 = nullptr,
              *ToolButton5 = nullptr, *ToolButton6 = nullptr, *ToolButton7 = nullptr,
              *ToolButton8 = nullptr;
  QWidget *Panel1 = nullptr, *Panel2 = nullptr;
  QSlider *TrackBar1 = nullptr;
  QComboBox *ComboBox1 = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QListWidget *ListBox1 = nullptr;
  QWidget *StatusBar1 = nullptr;
  QLabel *StatusPanel0 = nullptr, *StatusPanel1 = nullptr;
  QLineEdit *Edit1 = nullptr;
  MediaPlayer *MediaPlayer1 = nullptr;
  QTimer *Timer1 = nullptr, *Timer2 = nullptr;
  Prompter::FileDialog OpenDialog1;
  QMenu *PopupMenu1 = nullptr, *PopupMenu2 = nullptr, *PopupMenu3 = nullptr;
  QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr,
          *N6 = nullptr, *N7 = nullptr, *N10 = nullptr, *Exit1 = nullptr, *About1 = nullptr;
  QAction *N12 = nullptr, *N13 = nullptr, *N14 = nullptr, *N16 = nullptr, *N17 = nullptr,
          *N18 = nullptr, *N21 = nullptr, *N23 = nullptr;
  QAction *T1 = nullptr, *C1 = nullptr, *P1 = nullptr, *D1 = nullptr, *A1 = nullptr;

  // Transport.
  void ToolButton1Click();
  void ToolButton4Click();
  void ToolButton5Click();
  void ToolButton6Click();
  void ToolButton7Click();
  void ToolButton8Click();
  void ToolButton2Click();
  void N16Click();
  void N17Click();
  void N18Click();
  void Timer1Timer();
  void Timer2Timer();
  void TrackBar1Change();
  void PlayParamFile();
  bool IsPlayFile();
  void PlayNextFile();
  // A drop of these files (the window's dropped-files message).
  void WMDropFiles(const QStringList &files);

  // File list.
  void ComboBox1Change();
  void ComboBox1DblClick();
  void SpeedButton1Click();
  void ListBox1DblClick();
  void N12Click();
  void N13Click();
  void N14Click();
  void N21Click();
  void N23Click();
  void T1Click();
  void C1Click();
  void P1Click();
  void D1Click();
  void A1Click();
  void FormShow();
  QString UpSearchPattern(const QString &text) const;

  // Frame.
  void FormCreate();
  void FormClose();
  void FormCanResize();
  void N10Click();
  void About1Click();
  void Exit1Click();

  // Sets the bar from code: such moves never seek (the bar's Tag in the original).
  void SetBarPosition(int position);
  void SetBarMax(int max);
  QString StatusText(int panel) const;
  // The window's hints (tooltips), switched by the options window.
  bool HintsShown() const { return hintsShown_; }
  void SetHintsShown(bool shown);

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildForm();
  void BuildMenus();
  void ShowFile(const QString &file);
  // The common playing sequence; reportInStatus shows a media error in the
  // status bar instead of a message box. False when the media player failed.
  bool StartFile(const QString &file, bool fromZero, bool reportInStatus = false);
  void ShowMediaError();
  void ListThePattern();
  void PutIntoHistory();
  // Steps FPlayNumber through the list by delta until a playable entry; a
  // folder entry stops the walk there. Returns true when FCurFile changed.
  bool StepThroughList(int delta);
  void ReadSettings();
  void WriteSettings();

  bool closedOnce_ = false;
  bool hintsShown_ = true;
  int barTag_ = 0;
  QString paramFile_;
};

extern TForm1 *Form1;
