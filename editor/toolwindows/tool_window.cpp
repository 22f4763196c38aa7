#include "tool_window.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTimer>

#include "settings_store.h"

namespace vexmora::editor {

ToolWindow::ToolWindow(EditorModel &model, MainCommands &commands, const QString &section, QWidget *parent)
    : QWidget(parent, Qt::Tool), model(model), commands(commands) {
    setObjectName(section);
    // Esc hides the window wherever its focus is.
    auto *esc = new QAction(QStringLiteral("ESC"), this);
    esc->setObjectName(QStringLiteral("ESC"));
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, this, &QWidget::hide);
    addAction(esc);
}

QString ToolWindow::settingsKey() { return QStringLiteral("Software\\VexmoraEditor\\Editor"); }

void ToolWindow::loadPlacement(SettingsStore &ini) {
    const QString s = section();
    initPos = ini.ReadInteger(s, QStringLiteral("InitPos"), initPos);
    if (initPos < 2) {
        ++initPos;
        centreOnShow_ = true;
    }
    QRect r = geometry();
    if (!fixedPlacement)
        r.setHeight(ini.ReadInteger(s, QStringLiteral("Height"), r.height()));
    r.moveLeft(ini.ReadInteger(s, QStringLiteral("Left"), r.left()));
    r.moveTop(ini.ReadInteger(s, QStringLiteral("Top"), r.top()));
    if (!fixedPlacement)
        r.setWidth(ini.ReadInteger(s, QStringLiteral("Width"), r.width()));
    setGeometry(r);
    if (ini.ReadBool(s, QStringLiteral("Visible"), false))
        QTimer::singleShot(0, this, &QWidget::show);
}

void ToolWindow::savePlacement(SettingsStore &ini) {
    const QString s = section();
    const QRect r = geometry();
    ini.WriteInteger(s, QStringLiteral("InitPos"), initPos);
    if (!fixedPlacement)
        ini.WriteInteger(s, QStringLiteral("Height"), r.height());
    ini.WriteInteger(s, QStringLiteral("Left"), r.left());
    ini.WriteInteger(s, QStringLiteral("Top"), r.top());
    if (!fixedPlacement)
        ini.WriteInteger(s, QStringLiteral("Width"), r.width());
}

QStringList ToolWindow::historyOf(const QComboBox *box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

bool ToolWindow::recordHistory(QComboBox *box, const QString &text, HistoryMode mode) {
    const QStringList before = historyOf(box);
    QStringList after = before;
    if (!updateHistory(after, text, mode))
        return false;
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(after);
    box->setEditText(after.first());
    return true;
}

void ToolWindow::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (centreOnShow_) {
        centreOnShow_ = false;
        if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr) {
            QRect r = geometry();
            r.moveCenter(main->geometry().center());
            setGeometry(r);
        }
    }
}

} // namespace vexmora::editor
