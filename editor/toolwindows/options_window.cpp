/*
 * Builds the editor options window from the tables kCheckOptions and kColorOptions plus the fixed
 * tab width and tag style lists, and keeps the controls and model.options in step. Each control's
 * handler (takeCheck, takeColor, takeTabWidth, takeTagStyle) writes one field of model.options,
 * sets changed_ and asks the commands to apply that one option at once. showOptions goes the other
 * way: it sets the controls from a set of options with their signals blocked, so no handler runs.
 * showEvent keeps a copy of the options at every opening; cancel puts that copy back into the
 * model and the controls and applies the effects again, while ok only hides. readOwnValues and
 * saveOwnValues move the values between the model and the settings store.
 */
#include "options_window.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <vector>

#include "main_commands.h"
#include "model/editor_model.h"
#include "option_colors.h"
#include "settings_store.h"

namespace vexmora::editor {

namespace {
// The settings section for every value this window reads and writes; the same name is handed to
// ToolWindow as its section.
const QString kSection = QStringLiteral("Form24");

// The colours a colour box offers: the sixteen standard ones and the four extended ones; the roles
// of the desktop's palette (kSystemColors) follow them.
struct NamedColor {
    const char *name;
    quint32 value; // 0x00BBGGRR
};
// The order here is the order of items in every colour box. The constructor builds the shared
// swatches in this order and then in kSystemColors order, and its item loops walk the swatches in
// that same order. Reordering only one of those loops would put swatches beside the wrong names.
constexpr NamedColor kColors[] = {
    {"Black", 0x000000},      {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},       {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},     {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},       {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
    {"MoneyGreen", 0xC0DCC0}, {"SkyBlue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"MedGray", 0xA4A0A0},
};

// The tab width and tag boxes take their values from their lists only: a typed character would
// pick the item it starts (typing 9 in the tab width makes it 9), so every character typed into
// a box or its open list is dropped. Keys that type nothing (arrows, Page keys, Tab, Enter, Esc)
// keep their work.
class TypingDiscarder : public QObject {
  public:
    // The filter is a child of the box, so it is destroyed with it. The list view gets the filter
    // too, because keys typed while the list is open go to the view and not to the box.
    explicit TypingDiscarder(QComboBox *box) : QObject(box) {
        box->installEventFilter(this);
        box->view()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent *>(e)->text();
            // Returning true swallows the key press. Keys that type nothing give empty text or a
            // non-printable character, so they fall through to the default handling.
            if (!typed.isEmpty() && typed.at(0).isPrint())
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

// The colour framed in black. Drawn pixel by pixel: a painter for each of the boxes' many swatches
// costs the editor's start more than the swatches themselves.
QIcon swatch(quint32 c) {
    // Sixteen by twelve pixels filled with the colour. The two loops below overwrite the outermost
    // rows and columns, which leaves a one-pixel black frame.
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colorFromRef(c));
    const QRgb frame = qRgb(0, 0, 0);
    for (int x = 0; x < image.width(); ++x) {
        image.setPixel(x, 0, frame);
        image.setPixel(x, image.height() - 1, frame);
    }
    for (int y = 0; y < image.height(); ++y) {
        image.setPixel(0, y, frame);
        image.setPixel(image.width() - 1, y, frame);
    }
    return QIcon(QPixmap::fromImage(image));
}
} // namespace

// The controls are built in their layout order, and the stored values are read last because
// showOptions needs every box to exist.
OptionsWindow::OptionsWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(model, commands,
                 {.section = kSection, .title = QStringLiteral("エディタオプション"), .fixedSize = true},
                 parent) {
    auto *layout = new QVBoxLayout(this);
    for (size_t i = 0; i < kCheckOptions.size(); ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(kCheckOptions[i].caption), this);
        // Object names count from 1, so checkBoxes[0] is optionBox1.
        box->setObjectName(QStringLiteral("optionBox%1").arg(i + 1));
        // The lambda captures the index, so each box's toggle updates only its own table entry.
        connect(box, &QCheckBox::toggled, this, [this, i] { takeCheck(i); });
        checkBoxes[i] = box;
        layout->addWidget(box);
    }

    auto *lower = new QHBoxLayout;
    auto *colorGroup = new QGroupBox(QStringLiteral("カラー設定"), this);
    auto *colorGrid = new QGridLayout(colorGroup);
    // Every colour box lists the same colours: their swatches are made once and shared.
    std::vector<QIcon> swatches;
    for (const NamedColor &c : kColors)
        swatches.push_back(swatch(c.value));
    for (const SystemColor &c : kSystemColors)
        swatches.push_back(swatch(c.value));
    for (size_t i = 0; i < kColorOptions.size(); ++i) {
        auto *box = new QComboBox(colorGroup);
        box->setObjectName(QStringLiteral("colorBox%1").arg(i + 1));
        // Each item's data is its colour value, which colorOf reads and setColor searches for.
        auto shared = swatches.begin();
        for (const NamedColor &c : kColors)
            box->addItem(*shared++, QString::fromLatin1(c.name), c.value);
        for (const SystemColor &c : kSystemColors)
            box->addItem(*shared++, QString::fromLatin1(c.name), c.value);
        connect(box, &QComboBox::currentIndexChanged, this, [this, i] { takeColor(i); });
        colorBoxes[i] = box;
        auto *label = new QLabel(QString::fromUtf8(kColorOptions[i].caption), colorGroup);
        label->setBuddy(box);
        colorGrid->addWidget(label, int(i), 0);
        colorGrid->addWidget(box, int(i), 1);
    }
    lower->addWidget(colorGroup);

    auto *editGroup = new QGroupBox(QStringLiteral("編集設定"), this);
    auto *editGrid = new QGridLayout(editGroup);
    // Neither box takes typing: its values come from its list.
    tabWidthBox = new QComboBox(editGroup);
    tabWidthBox->setObjectName(QStringLiteral("tabWidthBox"));
    // Item k holds the text of k + 1, so index 7 is the width 8.
    for (int w = 1; w <= 24; ++w)
        tabWidthBox->addItem(QString::number(w));
    // Set before the handler is connected, so this default does not write the model or apply
    // anything.
    tabWidthBox->setCurrentText(QStringLiteral("8"));
    connect(tabWidthBox, &QComboBox::currentIndexChanged, this, [this] { takeTabWidth(); });
    tagStyleBox = new QComboBox(editGroup);
    tagStyleBox->setObjectName(QStringLiteral("tagStyleBox"));
    tagStyleBox->addItems(tagStyleItems());
    // Index 1 is the bold style, because takeTagStyle treats every index but 0 as bold. It is set
    // before the connect below, so this default writes nothing to the model.
    tagStyleBox->setCurrentIndex(1);
    connect(tagStyleBox, &QComboBox::currentIndexChanged, this, [this] { takeTagStyle(); });
    int row = 0;
    for (QComboBox *box : {tabWidthBox, tagStyleBox}) {
        // The discarder is a child of the box, so nothing here needs to keep or free it.
        new TypingDiscarder(box);
        auto *label =
            new QLabel(box == tabWidthBox ? QStringLiteral("タブ幅") : QStringLiteral("タグ"), editGroup);
        label->setBuddy(box);
        editGrid->addWidget(label, row, 0);
        editGrid->addWidget(box, row++, 1);
    }
    lower->addWidget(editGroup);
    layout->addLayout(lower);

    auto *buttons = new QHBoxLayout;
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    auto *cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(okButton, &QPushButton::clicked, this, &OptionsWindow::ok);
    connect(cancelButton, &QPushButton::clicked, this, &OptionsWindow::cancel);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // Only model.options and the controls take the stored values here; no effect is applied.
    SettingsStore ini(settingsKey());
    readOwnValues(ini);
}

// An empty box has no current data, and that invalid value converts to 0.
quint32 OptionsWindow::colorOf(const QComboBox *box) { return box->currentData().toUInt(); }

void OptionsWindow::setColor(QComboBox *box, quint32 color) {
    int at = box->findData(color);
    // The new item is named "$" followed by eight upper-case hex digits, so 0x123456 becomes
    // $00123456. A later call with the same value finds this item instead of adding another.
    if (at < 0) { // a colour of its own joins the list under its number
        box->addItem(swatch(color), QStringLiteral("$%1").arg(color, 8, 16, QChar(u'0')).toUpper(), color);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

void OptionsWindow::showOptions(const EditorOptions &o) {
    for (size_t i = 0; i < kCheckOptions.size(); ++i) {
        // With toggled blocked, showing values neither sets changed_ nor applies effects again.
        const QSignalBlocker block(checkBoxes[i]);
        checkBoxes[i]->setChecked(o.*kCheckOptions[i].field);
    }
    for (size_t i = 0; i < kColorOptions.size(); ++i) {
        const QSignalBlocker block(colorBoxes[i]);
        setColor(colorBoxes[i], o.*kColorOptions[i].field);
    }
    const QSignalBlocker b1(tabWidthBox), b2(tagStyleBox);
    // A non-editable box selects only an item whose text matches. A width outside 1 to 24 matches
    // none, so the current item stays as it was.
    tabWidthBox->setCurrentText(QString::number(o.tabWidth));
    tagStyleBox->setCurrentIndex(o.boldTags ? 1 : 0);
}

void OptionsWindow::takeCheck(size_t i) {
    // Every handler sets changed_, so cancel can tell whether there is anything to restore.
    changed_ = true;
    model.options.*kCheckOptions[i].field = checkBoxes[i]->isChecked();
    commands.applyOption(kCheckOptions[i].option);
}

void OptionsWindow::takeColor(size_t i) {
    changed_ = true;
    model.options.*kColorOptions[i].field = colorOf(colorBoxes[i]);
    commands.applyOption(kColorOptions[i].option);
}

void OptionsWindow::takeTabWidth() {
    changed_ = true;
    model.options.tabWidth = tabWidthFromText(tabWidthBox->currentText());
    commands.applyOption(EditorOption::TabWidth);
}

void OptionsWindow::takeTagStyle() {
    changed_ = true;
    model.options.boldTags = tagStyleBox->currentIndex() != 0;
    commands.applyOption(EditorOption::TagStyle);
}

void OptionsWindow::showEvent(QShowEvent *e) {
    ToolWindow::showEvent(e);
    // The copy is taken afresh at every opening, so Cancel returns to the latest opening and not
    // to construction.
    shownAtOpen_ = model.options;
    changed_ = false;
}

void OptionsWindow::ok() {
    // The changes are already in the model and applied, so OK only clears the flag and hides.
    changed_ = false;
    hide();
}

// Cancel brings back the values shown at opening and applies every effect again with them.
void OptionsWindow::cancel() {
    // With no change since opening, the model still matches the copy and nothing is applied again.
    if (changed_) {
        model.options = shownAtOpen_;
        // showOptions blocks the signals, so restoring the controls does not run the take handlers
        // or set changed_ again.
        showOptions(shownAtOpen_);
        // Every check option's effect is applied again except SilenceBeeps. Its restored value
        // still goes into the model.
        for (const CheckOption &c : kCheckOptions)
            if (c.option != EditorOption::SilenceBeeps)
                commands.applyOption(c.option);
        for (const ColorOption &c : kColorOptions)
            commands.applyOption(c.option);
        commands.applyOption(EditorOption::TabWidth);
        commands.applyOption(EditorOption::TagStyle);
    }
    hide();
}

void OptionsWindow::readOwnValues(SettingsStore &ini) {
    // A default-constructed set gives the fallback for each key missing from the store.
    const EditorOptions first;
    // Starting from the model's options keeps the value of any field not read below.
    EditorOptions o = model.options;
    for (const CheckOption &c : kCheckOptions)
        o.*c.field = ini.ReadBool(kSection, QString::fromLatin1(c.ident), first.*c.field);
    o.tabWidth = tabWidthFromText(ini.ReadString(kSection, QStringLiteral("ComboBox1"), QStringLiteral("8")));
    // The tag style is stored both as item text and as index, with the second item as the default.
    // boldTagsFromStored decides the style from the pair.
    o.boldTags = boldTagsFromStored(
        ini.ReadString(kSection, QStringLiteral("ComboBox2"), QStringLiteral("太字")),
        ini.ReadString(kSection, QStringLiteral("ComboBox2->ItemIndex"), QStringLiteral("1")));
    for (const ColorOption &c : kColorOptions)
        o.*c.field = colorFromText(
            ini.ReadString(kSection, QString::fromLatin1(c.ident), QString::number(first.*c.field)),
            first.*c.field);
    // The model is written before the controls so that the two agree.
    model.options = o;
    showOptions(o);
}

void OptionsWindow::saveOwnValues(SettingsStore &ini) {
    const EditorOptions &o = model.options;
    for (const CheckOption &c : kCheckOptions)
        ini.WriteBool(kSection, QString::fromLatin1(c.ident), o.*c.field);
    ini.WriteString(kSection, QStringLiteral("ComboBox1"), QString::number(o.tabWidth));
    // The text and the index are written together, which is the pair readOwnValues reads back.
    ini.WriteString(kSection, QStringLiteral("ComboBox2"), tagStyleItems().at(o.boldTags ? 1 : 0));
    ini.WriteInteger(kSection, QStringLiteral("ComboBox2->ItemIndex"), o.boldTags ? 1 : 0);
    for (const ColorOption &c : kColorOptions)
        ini.WriteString(kSection, QString::fromLatin1(c.ident), colorToText(o.*c.field));
}

} // namespace vexmora::editor
