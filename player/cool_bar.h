// A bar of bands in rows, as the player's tool area is laid out: each band
// holds one control, may start a new row (its break), may be hidden, and has
// a width; the last band of a row takes what is left of that row.
#pragma once

#include <QVBoxLayout>
#include <QWidget>
#include <vector>

class CoolBar : public QWidget {
    Q_OBJECT
  public:
    explicit CoolBar(QWidget *parent = nullptr);

    // Appends a band holding the widget (which the bar then owns).
    void addBand(QWidget *child, int width, bool rowBreak);

    int bandCount() const { return int(bands_.size()); }
    bool bandBreak(int i) const { return bands_.at(i).rowBreak; }
    bool bandVisible(int i) const { return bands_.at(i).visible; }
    int bandWidth(int i) const;
    void setBandBreak(int i, bool rowBreak);
    void setBandVisible(int i, bool visible);
    void setBandWidth(int i, int width);
    QWidget *bandChild(int i) const { return bands_.at(i).child; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Band {
        QWidget *frame = nullptr;
        QWidget *child = nullptr;
        int width = 0;
        bool rowBreak = false;
        bool visible = true;
    };
    void relayout();

    std::vector<Band> bands_;
    QVBoxLayout *rows_ = nullptr;
};
