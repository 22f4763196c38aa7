#pragma once
// The main window's cool bar: a strip of bands (tool bars and panels) laid out in rows. A band
// that has its line break set starts a new row. The layout is kept in "ToolBar.ini" between runs.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace vexmora::editor {

struct CoolBand {
    QString name; // component name of the band's control ("ToolBar1", "Panel1" ...)
    QWidget *control = nullptr;
    bool lineBreak = false;
    bool visible = true;
    int width = 0;
};

class CoolBar : public QWidget {
    Q_OBJECT
  public:
    explicit CoolBar(QWidget *parent = nullptr);

    // Appends a band in design order.
    void addBand(const QString &name, QWidget *control, bool lineBreak, int width);
    int bandCount() const { return int(bands_.size()); }
    CoolBand &band(int i) { return bands_[size_t(i)]; }
    int indexOf(const QString &name) const;
    // Moves band `from` to position `to` (the others shift).
    void moveBand(int from, int to);
    // Rebuilds the rows after bands changed, for the bar's width or for `forWidth` when the bar is
    // about to take that width (its height then fits before the window is sized).
    void relayout(int forWidth = -1);

    // The layout as text: one line per band in band order.
    QByteArray saveLayout() const;
    // Applies a layout written by saveLayout. Anything unreadable or foreign leaves the bar as it
    // was and returns false, so the design layout stays.
    bool restoreLayout(const QByteArray &data);

  protected:
    void resizeEvent(QResizeEvent *e) override;

  private:
    // Places the visible bands in rows: a band starts a new row at its line break or when the
    // row has no room left for it. Returns the height the rows need.
    int placeBands(int width);
    std::vector<CoolBand> bands_;
};

} // namespace vexmora::editor
