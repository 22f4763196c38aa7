#pragma once
// VexmoraEditor's main window. One class (members and handler names as the editor has always
// called them), split over files by concern:
//   frame.cpp        widgets, start-up, show, close, status bar, edit-command enabling
//   settings.cpp     EditorSettings and the tool-bar layout file
//   pages.cpp        page switching and the page commands
//   files.cpp        loading and saving page files, the command line
//   build_play.cpp   converting through the converter libraries and playing the result
// The per-page arrays come from PageTable, so tool windows reach them as Form1->FPagePath[i].

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>

#include "cool_bar.h"
#include "model/page_table.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSlider;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class QPlainTextEdit;

class RichEdit;
class MediaPlayer;

namespace vexmora::editor {

struct ConverterLibrary;

class TForm1 : public QMainWindow, public PageTable {
    Q_OBJECT
  public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // ---- components -------------------------------------------------------------------------
    CoolBar *CoolBar1 = nullptr;
    QToolBar *ToolBar[14] = {}; // ToolBar[1] .. ToolBar[13]; ToolBar[6] carries the menu bar
    QMenuBar *MainMenu1 = nullptr;
    QWidget *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr; // sound source
    QWidget *Panel2 = nullptr;
    QSlider *TrackBar1 = nullptr; // play position
    int TrackBar1Tag = 0;         // 1: the last position change came from the timer
    QLineEdit *Memo3 = nullptr;   // position display
    QTabBar *TabControl1 = nullptr;
    QPlainTextEdit *RichEdit2 = nullptr; // line-number gutter
    ::RichEdit *RichEdit1 = nullptr;
    QWidget *StatusBar1 = nullptr;
    QLabel *StatusPanel[5] = {};
    ::MediaPlayer *MediaPlayer1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Commands whose enabling other code changes.
    QAction *NewText = nullptr, *Save1 = nullptr, *AllSave = nullptr, *Close1 = nullptr, *AllClose = nullptr,
            *Exit = nullptr;
    QAction *Undo = nullptr, *RePlace = nullptr, *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr,
            *Del1 = nullptr;
    QAction *Undo2 = nullptr, *Replace2 = nullptr, *Cut2 = nullptr, *Copy2 = nullptr, *Paste2 = nullptr,
            *Delete2 = nullptr;
    QAction *N15 = nullptr, *N54 = nullptr, *N16 = nullptr, *N13 = nullptr, *N39 = nullptr, *N14 = nullptr,
            *N35 = nullptr, *N46 = nullptr, *ESC = nullptr;
    QAction *N19 = nullptr, *N21 = nullptr, *About1 = nullptr;
    QAction *A1 = nullptr, *D2 = nullptr, *R1 = nullptr, *L1 = nullptr, *Close2 = nullptr;
    QAction *TextRet = nullptr;
    int TextRetImageIndex = 1; // 0 = word wrap on, 1 = off
    QToolButton *ToolButton3 = nullptr, *ToolButton9 = nullptr, *ToolButton6 = nullptr,
                *ToolButton7 = nullptr, *ToolButton8 = nullptr, *ToolButton11 = nullptr,
                *ToolButton20 = nullptr;

    // Dialog state kept in the settings store.
    struct DialogState {
        int FilterIndex = 0;
        QString InitialDir;
    } OpenDialog1, OpenDialog2, SaveDialog1;

    // ---- frame members ----------------------------------------------------------------------
    int FInitPos = 0;
    QString FStartDirectory;
    QString FDefaultBaseName;
    QString FCaptionFileName;
    quint32 FSavedWaveVolume = 0;
    bool FMidiHelpCreated = false, FMmlHelpCreated = false, FErrorTableCreated = false;
    int FSkipActivateClick = 0;
    bool FShowHint = true;
    int FFontCharset = 128; // the Shift-JIS character set
    unsigned char FPageSwitchLock = 0;

    // ---- conversion members -----------------------------------------------------------------
    std::string FConvertLog;
    std::string FTrackSummary;
    int FConvertResult = 0;
    int FErrKind = 0, FErrStage = 0, FErrChannel = 0, FErrTrack = 0, FErrPhrase = 0;
    // Copies of the library's texts, taken at once: the library's own storage changes with its
    // next conversion. Null stays empty.
    QByteArray FErrMessage, FErrCode;
    bool FErrHasMessage = false;
    // Whether the last build left an SMF file that F8 may play (a write error does not).
    bool FBuildSucceeded = false;

    // ---- frame (frame.cpp) ------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void UpdateEditCommands();
    void RefreshStatusBar();
    void SetStatus(const QString &text); // status panel 0
    QString StatusText(int panel) const;
    static QString NumberToText(int n) { return QString::number(n); }
    void SetCaptionState(const QString &state); // caption = FCaptionFileName + state
    // Where the tool-bar layout and settings live.
    QString ToolBarIniPath() const;
    QString WindowCaption() const;

    // ---- settings (settings.cpp) ------------------------------------------------------------
    void ReadSettings();
    void ReadFontSettings();
    void WriteSettings();
    void ReadToolBarLayout();
    bool WriteToolBarLayout();

    // ---- pages (pages.cpp) ------------------------------------------------------------------
    int PageIndex() const;
    int PageCount() const;
    void TabControl1Changing();
    void TabControl1Change();
    void SelectTab(int n);
    // Inserts an empty page after the shown one and shows it; false at the page limit (reported in
    // the status bar).
    bool PageCreateClick();
    // Deletes the shown page; false when its save question was cancelled or its save failed.
    bool PageDeleteClick();
    void Close1Click();
    void AllCloseClick();
    void R1Click();
    void L1Click();
    void MovePage(int from, int to); // the drop of a dragged tab
    void TabControl1DblClick(int index);
    void DisableUndoCommands();

    // ---- files (files.cpp) ------------------------------------------------------------------
    bool LoadPageFile(const QString &path);
    void ResetPageView(bool highlight = true);
    void OpenCommandLineFiles(const QStringList &args);
    void NewTextClick();
    // Saves the shown page; false when the save was cancelled or failed.
    bool Save1Click();
    // Saves every modified page; false when one was cancelled or failed.
    bool AllSaveClick();
    bool SavePageFile(int k);
    bool SaveNameClick();
    // Asks for a file name for page k; false when cancelled.
    bool AskSaveName(int k);
    void SetPagePaths(int k, const QString &path);
    void MediaReset();
    void UpdateLineNumbers();

    // ---- build and play (build_play.cpp) ----------------------------------------------------
    void N15Click();          // build
    void N54Click();          // build and play
    void N16Click();          // play from the start
    void N13Click();          // play or resume
    void N14Click();          // pause or resume
    void N39Click();          // stop
    void N35Click();          // rewind
    void ToolButton19Click(); // fast forward
    void ESCClick();
    void Timer1Timer();
    void TrackBar1Change();
    void About1Click();
    void N19Click();
    void N21Click();
    // The return-value window's re-read of the error state into the error members.
    void ReadErrorState();
    bool OpenAndPlay(qint64 from);
    static QString Cp932Text(const QByteArray &bytes);
    bool SmfFileExists() const;
    int RewindStep() const;

    // Command-line arguments handed over by main (the first one is the program).
    QStringList FCommandLine;
    QString FLastPlayError; // why the last play failed, for the status bar

  protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildWidgets();
    void buildMenus();
    void buildToolBars();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption, void (TForm1::*handler)(),
                        const QKeySequence &key = {});
    bool FShown = false;
    bool FCenterOnShow = false;
    QPoint FDragStart;
    int FDragTab = -1;
};

extern TForm1 *Form1;

} // namespace vexmora::editor
