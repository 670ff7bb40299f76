/*
 * Builds a window that stays above the others and cannot be minimised or maximised. It has two
 * buttons, and each runs a fixed list of statements on the data module's connection. Each list
 * sits in a hidden list widget, filled once in the constructor. A click runs the whole list
 * through runStatementList, writes one mark per statement back into that widget, and then reports
 * the run with showListRun.
 */
#include "shell/InitialiseWindow.h"

#include "core/DataModule.h"
#include "shell/StatementList.h"
#include "shell/WindowSupport.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// The customize hint with only the title and close hints leaves out the minimise and maximise
// buttons.
TCSH::TCSH(core::TDM_CS& dataModule, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint),
      dm_(dataModule) {
    setObjectName(QStringLiteral("TCSH"));
    setWindowTitle(QStringLiteral("帐套初始化"));
    Label1 = new QLabel(QStringLiteral("初始化前请先备份好，以免数据丢失！"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    BitBtn3 = new QPushButton(QStringLiteral("初 始 化 业 务 单 据"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(QStringLiteral("初始化所有数据（包括业务单据和基础资料）"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn5 = new QPushButton(QStringLiteral("退 出"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setAccessibleName(QStringLiteral("初始化业务单据的语句"));
    // The statement lists only hold the statements and their marks; they are never shown.
    CheckListBox1->hide();
    CheckListBox2 = new QListWidget(this);
    CheckListBox2->setObjectName(QStringLiteral("CheckListBox2"));
    CheckListBox2->setAccessibleName(QStringLiteral("初始化所有数据的语句"));
    CheckListBox2->hide();
    setCheckListEntries(CheckListBox1, initialiseDocumentsStatements());
    setCheckListEntries(CheckListBox2, initialiseAllStatements());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(BitBtn3);
    layout->addWidget(BitBtn4);
    layout->addWidget(BitBtn5);
    layout->addWidget(CheckListBox1);
    layout->addWidget(CheckListBox2);
    // Fixed after every widget is added; hidden widgets take no room in the layout, so the size
    // covers only the label and the buttons.
    setFixedSize(sizeHint());

    connect(BitBtn3, &QPushButton::clicked, this, &TCSH::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TCSH::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TCSH::BitBtn5Click);
}

void TCSH::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred after the base show, so the size used is the window's final one.
    centreOn(this, parentWidget());
}

void TCSH::runList(QListWidget* list, const QString& doneText) {
    QList<bool> marks;
    {
        // The busy cursor lives only in this block, so it is gone again before the result dialog
        // opens.
        ui::BusyCursor busy;
        marks = runStatementList(dm_.ADOConnection1, checkListEntries(list));
        setCheckListMarks(list, marks);
    }
    // The marks are read back from the run, one per statement, in list order.
    showListRun(this, marks, doneText);
}

void TCSH::BitBtn3Click() {
    runList(CheckListBox1, QStringLiteral("帐套初始化成功！"));
}

void TCSH::BitBtn4Click() {
    // Same run as the first button, on the longer list that also empties the base data.
    runList(CheckListBox2, QStringLiteral("帐套初始化！"));
}

void TCSH::BitBtn5Click() {
    close();
}

} // namespace shell
