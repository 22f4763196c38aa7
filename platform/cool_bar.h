// A cool bar: a strip of bands (tool bars and panels), each holding one control, laid out in rows.
// A band may start a new row (its break), may be hidden, and has a width it asks for; the last band
// of a row takes what is left of it. A row too narrow for its bands either wraps them into a new
// row or squeezes them within it, as the owner chooses (a squeezed tool bar shows its chevron). Where
// the owner lets the user move the bands, each band has a grip at its left edge by which it is
// dragged along its row, into another row or into a new one. The editor, its web preview and the
// player keep their bars' layouts with it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

struct CoolBand {
    QString name; // component name of the band's control ("ToolBar1", "Panel1" ...)
    QWidget *control = nullptr;
    bool lineBreak = false;
    bool visible = true;
    int width = 0; // what the band asks for, its grip included
    // The control was hidden by its owner (an option), not by the band: the band shows nothing.
    bool controlHidden = false;
    // The handle at the band's left edge the user drags it by (shown where bands can be moved).
    QWidget *grip = nullptr;
};

// A band's grip: an etched handle, announced to assistive technology as a grip named after its band.
class CoolBandGrip : public QWidget {
    Q_OBJECT
  public:
    CoolBandGrip(const QString &bandName, QWidget *parent);

  protected:
    void paintEvent(QPaintEvent *e) override;
};

class CoolBar : public QWidget {
    Q_OBJECT
  public:
    // What a row does with bands it has no room for.
    enum class Overflow {
        NewRow,  // the first band that does not fit starts a new row (the bar grows taller)
        Squeeze, // rows start only at breaks; the bands of a full row narrow, down to their least
    };

    // What the user may do by dragging a band's grip.
    enum class Dragging {
        Off,       // nothing: the bands have no grips
        KeepOrder, // move a band's left edge within its row, or start or end a row at it
        Free,      // also reorder the bands, within a row and into another or a new row
    };

    explicit CoolBar(QWidget *parent = nullptr);

    Overflow overflow() const { return overflow_; }
    void setOverflow(Overflow overflow);
    Dragging dragging() const { return dragging_; }
    void setDragging(Dragging dragging);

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

    // A shown band as placed: its index, its left edge and width, and the width its control asks
    // for (with the grip).
    struct PlacedBand {
        int band, x, w, natural;
    };
    // A row of them, with its top and height.
    struct Row {
        int top, height;
        std::vector<PlacedBand> bands;
    };

  signals:
    // The user has dragged a band to another place, row or width.
    void layoutChanged();

  protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Places the shown bands in rows and returns the height the rows need.
    int placeBands(int width);
    int gripWidth() const;
    void startDrag(QWidget *grip, QPoint at);
    void dragTo(QPoint at);
    void endDrag();

    std::vector<CoolBand> bands_;
    std::vector<Row> rows_; // as last placed
    Overflow overflow_ = Overflow::NewRow;
    Dragging dragging_ = Dragging::Off;
    bool applying_ = false; // the bar itself is showing or hiding controls
    // A drag in progress works from the layout as it was at the press, so that wherever the
    // pointer goes the band lands in the same place.
    struct Drag {
        QWidget *control;
        int grabX; // from the band's left edge to the pointer
        int width; // of the bar
        std::vector<CoolBand> bands;
        std::vector<Row> rows;
    };
    std::optional<Drag> drag_;
};
