#pragma once
// What the kit's texts tell assistive technology beside their characters: the character, word,
// sentence, line or paragraph at, before or after an offset (a screen reader asks for the word at
// the caret as the user types), and the colours and font of a run in the form the readers take.
//
// Every text interface of the kit answers the unit queries through AccessibleTextUnits, which
// walks only the paragraph around the offset and answers at once for any offset, also one at the
// end of the text or outside it.

#include <QAccessible>
#include <QString>

class QColor;
class QFont;

class AccessibleTextUnits : public QAccessibleTextInterface {
  public:
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;

  protected:
    // The characters from `start` up to `end`.
    struct Span {
        int start = 0;
        int end = 0;
    };
    // The paragraph that holds the character at `offset` (0 <= offset < characterCount()): its
    // start and its text, its line break (LF, CR LF or CR) included. By default it is found in the
    // whole text.
    struct Paragraph {
        int start = 0;
        QString text;
    };
    virtual Paragraph paragraphAt(int offset) const;
    // The row the character at `offset` is shown on; a text that does not wrap shows each
    // paragraph on one row.
    virtual Span rowAt(int offset) const;

  private:
    // The unit that holds the character at `offset` (0 <= offset < characterCount()).
    Span unitAt(int offset, QAccessible::TextBoundaryType type) const;
    // The unit a query at `offset` stands on (0 <= offset <= characterCount()); at the end of the
    // text the last unit, or an empty one after a final line break or for a character.
    Span unitAround(int offset, QAccessible::TextBoundaryType type) const;
    QString answer(Span span, int *startOffset, int *endOffset) const;
};

// A colour in the "rgb(r,g,b)" form assistive technology reads from text attributes.
QString accessibleColor(const QColor &color);

// A run's attributes in the "name:value;" form Qt's own text views give assistive technology: the
// font's family, size, weight, style, underline and strike-out, then its colours.
QString accessibleTextAttributes(const QFont &font, bool underline, const QColor &foreground,
                                 const QColor &background);

// Makes every widget of exactly the class `Widget` (not a subclass of it, which has its own)
// answer assistive technology through `Interface`; safe to call more than once. Called before the
// first such widget is asked for its interface.
template <class Widget, class Interface> void installTextInterface() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className == QLatin1String(Widget::staticMetaObject.className()) && object &&
                object->isWidgetType())
                return new Interface(static_cast<Widget *>(object));
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}
