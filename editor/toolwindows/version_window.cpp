#include "version_window.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "main_commands.h"
#include "settings_store.h"

namespace vexmora::editor {

VersionWindow::VersionWindow(EditorModel &model, MainCommands &commands, QWidget *parent)
    : ToolWindow(
          model, commands,
          {.section = QStringLiteral("Form2"), .title = QStringLiteral("バージョン情報"), .fixedSize = true},
          parent) {
    auto *layout = new QVBoxLayout(this);

    auto *head = new QHBoxLayout;
    icon_ = new QLabel(this);
    icon_->setFixedSize(48, 48);
    head->addWidget(icon_, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Vexmora ＥDITOR"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    names->addWidget(title);
    programVersion = new QLabel(QString::fromUtf16(kProgramVersion), this);
    names->addWidget(programVersion);
    names->addWidget(new QLabel(QStringLiteral("Copyright (C) 2026 The Vexmora Project"), this));
    names->addWidget(
        new QLabel(QStringLiteral("本ソフトウェアはフリーソフトウェアです。無保証で提供されます。"), this));
    // The kit has no web page of its own, so the window names no address to visit.
    head->addLayout(names);
    layout->addLayout(head);

    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    // The GS and XG captions line up with the others through a full-width blank.
    const char16_t *captions[4] = {u"GM1-Converter:", u"GM2-Converter:", u"GS　-Converter:",
                                   u"XG　-Converter:"};
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(new QLabel(QString::fromUtf16(captions[k]), group), k, 0);
        libraryVersion[k] = new QLabel(QString::fromUtf16(kVersionPlaceholder), group);
        grid->addWidget(libraryVersion[k], k, 1);
    }
    auto *line = new QFrame(group);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Information:"), group), 5, 0);
    information = new QLabel(QString::fromUtf16(kVersionPlaceholder), group);
    information->setWordWrap(true);
    grid->addWidget(information, 5, 1);
    layout->addWidget(group);

    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeToEditor(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    group->setMinimumWidth(400);
    // The main window fills the version texts after this; the layout sizes the window to them
    // whenever they change, so every line shows whole.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void VersionWindow::showEvent(QShowEvent *e) {
    if (icon_->pixmap().isNull())
        icon_->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    ToolWindow::showEvent(e);
}

} // namespace vexmora::editor
