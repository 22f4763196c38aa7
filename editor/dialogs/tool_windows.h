#pragma once
// The tool windows the build-and-play commands refresh: the conversion log (TForm10), the
// converter return values (TForm12) and the version window (TForm2). Their own commands beyond
// what the main window calls are filled in with the diagnostics windows.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QWidget>

namespace vexmora::editor {

class TForm10 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm10(QWidget *parent = nullptr);
    QPlainTextEdit *RichEdit1;
    QStatusBar *StatusBar1;
    // Re-display: the log up to its first zero byte, a blank line, the track summary.
    void Button1Click();
};

class TForm12 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm12(QWidget *parent = nullptr);
    QLineEdit *Edit[10] = {}; // Edit[1] .. Edit[9]
    QStatusBar *StatusBar1;
    // Re-display: reads the error state of the selected library and fills the fields.
    void Button1Click();
};

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(QWidget *parent = nullptr);
    QLabel *Label9, *Label10, *Label11, *Label12, *Label15;
};

extern TForm10 *Form10;
extern TForm12 *Form12;
extern TForm2 *Form2;

} // namespace vexmora::editor
