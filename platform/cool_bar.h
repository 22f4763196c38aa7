// A cool bar: a strip of bands (tool bars and panels), each holding one control, laid out in rows.
// A band may start a new row (its break), may be hidden, and has a width it asks for; the last band
// of a row takes what is left of it. A row too narrow for its bands either wraps them into a new
// row or squeezes them within it, as the owner chooses (a squeezed tool bar shows its chevron). The
// editor, its web preview and the player keep their bars' layouts with it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <vector>

struct CoolBand {
    QString name; // component name of the band's control ("ToolBar1", "Panel1" ...)
    QWidget *control = nullptr;
    bool lineBreak = false;
    bool visible = true;
    int width = 0;
    // The control was hidden by its owner (an option), not by the band: the band shows nothing.
    bool controlHidden = false;
};

class CoolBar : public QWidget {
    Q_OBJECT
  public:
    // What a row does with bands it has no room for.
    enum class Overflow {
        NewRow,  // the first band that does not fit starts a new row (the bar grows taller)
        Squeeze, // rows start only at breaks; the bands of a full row narrow, down to their least
    };

    explicit CoolBar(QWidget *parent = nullptr);

    Overflow overflow() const { return overflow_; }
    void setOverflow(Overflow overflow);

    // Appends a band in design order; the bar becomes the control's parent. Without a name the
    // band takes the control's object name.
    void addBand(const QString &name, QWidget *control, bool lineBreak, int width);
    void addBand(QWidget *control, int width, bool lineBreak);
    int bandCount() const { return int(bands_.size()); }
    // A band to change in place; relayout() then applies the change.
    CoolBand &band(int i) { return bands_[size_t(i)]; }
    const CoolBand &band(int i) const { return bands_[size_t(i)]; }
    int indexOf(const QString &name) const;
    // Moves band `from` to position `to` (the others shift).
    void moveBand(int from, int to);
    // Rebuilds the rows after bands changed, for the bar's width or for `forWidth` when the bar is
    // about to take that width (its height then fits before the window is sized).
    void relayout(int forWidth = -1);

    // The same changes, each applied at once.
    bool bandBreak(int i) const { return bands_.at(size_t(i)).lineBreak; }
    bool bandVisible(int i) const { return bands_.at(size_t(i)).visible; }
    // The width the band asks for: what is kept and read back (the last band of a row shows
    // wider, a squeezed one narrower).
    int bandWidth(int i) const { return bands_.at(size_t(i)).width; }
    QWidget *bandChild(int i) const { return bands_.at(size_t(i)).control; }
    void setBandBreak(int i, bool lineBreak);
    void setBandVisible(int i, bool visible);
    void setBandWidth(int i, int width);

    // The layout as text: one line per band in band order.
    QByteArray saveLayout() const;
    // Applies a layout written by saveLayout. Anything unreadable or foreign leaves the bar as it
    // was and returns false, so the design layout stays.
    bool restoreLayout(const QByteArray &data);

    // With squeezed rows the bar is never narrower than its widest row of bands at their least.
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Places the shown bands in rows and returns the height the rows need.
    int placeBands(int width);
    std::vector<CoolBand> bands_;
    Overflow overflow_ = Overflow::NewRow;
    bool applying_ = false; // the bar itself is showing or hiding controls
};
