/*
 * The account-set upgrade window, a top-level window that stays above the others. Its statement
 * text starts as upgradeStatements(), one entry per line, and the text panel stays hidden until
 * Ctrl+F12. Every showing brings it back to the buttons alone and centres it on the screen. Start
 * copies the text's lines into the check list, and the upgrade then runs the entries read back
 * from that list. The list is ticked with the marks, and the result is given in a box.
 */
#include "shell/UpgradeWindow.h"

#include "core/DataModule.h"
#include "shell/StatementList.h"
#include "shell/WindowSupport.h"
#include "ui/BusyCursor.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

// Width of the window in both states, in pixels.
constexpr int kWidth = 360;
// Height once the statements are shown; with only the buttons, the height comes from the layout.
constexpr int kRevealedHeight = 420;

} // namespace

Tup::Tup(core::TDM_CS& dataModule, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), dm_(dataModule) {
    setObjectName(QStringLiteral("Tup"));
    setWindowTitle(QStringLiteral("账套升级"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn3 = new QPushButton(QStringLiteral("开 始"), Panel1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    Button1 = new QPushButton(QStringLiteral("退 出"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(Button1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("升级语句"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The empty entry of the list becomes a blank line, and running it gives a tick.
    Memo1->setPlainText(upgradeStatements().join(QLatin1Char('\n')));
    CheckListBox1 = new QListWidget(Panel2);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setAccessibleName(QStringLiteral("上次升级的语句"));
    auto* statements = new QVBoxLayout(Panel2);
    statements->setContentsMargins(0, 0, 0, 0);
    // The stretch factors give the text three fifths and the marks two fifths of the panel's
    // height.
    statements->addWidget(Memo1, 3);
    statements->addWidget(CheckListBox1, 2);
    // Hidden before the window's layout is built, so the first size hint leaves the panel out.
    Panel2->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 1);

    connect(BitBtn3, &QPushButton::clicked, this, &Tup::BitBtn3Click);
    connect(Button1, &QPushButton::clicked, this, &Tup::Button1Click);
}

void Tup::showEvent(QShowEvent* event) {
    // Each showing, including a show after Exit, returns to the buttons alone and the centre of
    // the screen.
    QWidget::showEvent(event);
    showButtonsOnly();
    // nullptr centres on the primary screen's free area.
    centreOn(this, nullptr);
}

void Tup::showButtonsOnly() {
    Panel2->hide();
    // Activating the layout right away makes minimumSizeHint leave the panel out, which would
    // otherwise happen only on a later layout pass.
    layout()->activate();
    resize(kWidth, minimumSizeHint().height());
}

void Tup::revealStatements() {
    Panel2->show();
    resize(kWidth, kRevealedHeight);
}

void Tup::keyPressEvent(QKeyEvent* event) {
    // FormKeyDown accepts only Ctrl+F12; every other key it ignores is passed to QWidget's default
    // handling.
    FormKeyDown(event);
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

void Tup::FormKeyDown(QKeyEvent* event) {
    // The modifiers must equal Control alone, so Ctrl+Shift+F12 does not reveal the statements.
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::ControlModifier) {
        revealStatements();
        event->accept();
    } else {
        event->ignore();
    }
}

QStringList Tup::memoLines() const {
    // Example: "a\nb\n" splits into "a", "b" and "", and the last one is dropped; an empty text
    // stays one empty entry, which is ticked as done.
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // the break after the last line starts no statement
    return lines;
}

void Tup::BitBtn3Click() {
    // Entries go into the list first, and the run reads them back from it, so each mark lands on
    // the line it belongs to.
    setCheckListEntries(CheckListBox1, memoLines());
    QList<bool> marks;
    {
        // The busy cursor ends with this block, before the result box opens.
        ui::BusyCursor busy;
        marks = runUpgradeList(dm_.ADOConnection1, checkListEntries(CheckListBox1));
        setCheckListMarks(CheckListBox1, marks);
    }
    showListRun(this, marks, QStringLiteral("帐套升级成功！"));
}

void Tup::Button1Click() {
    close();
}

} // namespace shell
