/*
 * Implements the login dialog. The constructor builds the controls, loads the picture and fills
 * the name, password and remember box from core::RememberedLogin. It then opens the account set
 * through its LoginCheck; a failure is shown at once, and every later attempt fails with the same
 * text. Each click on the login button runs one attempt and shows its message. The outcome then
 * decides whether the dialog stays, is accepted, is rejected, or first hands over to the
 * new-password window.
 */
#include "shell/LoginWindow.h"

#include "core/AppInfo.h"
#include "core/DataModule.h"
#include "core/RememberedLogin.h"
#include "shell/PasswordWindow.h"
#include "shell/WindowSupport.h"
#include "ui/Dialogs.h"
#include "ui/EnterAsTab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

// The picture area has this fixed size, and the picture is stretched to fill it.
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 150;

const QString kNoSecretStore =
    QStringLiteral("此电脑没有密码保管服务（如 GNOME 密钥环、KWallet），只记住登录名称，不记住密码");

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

Tdl::Tdl(core::TDM_CS& dataModule, QWidget* owner)
    : QDialog(owner), dm_(dataModule), check_(dataModule), desktopFolder_(userDesktopFolder()) {
    setObjectName(QStringLiteral("Tdl"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    loadPicture();
    fillFromSettings();
    // Opened before initialPasswordInUse, which returns false while the open has failed; the
    // dialog still comes up after the failure message.
    const QString failure = check_.openAccountSet();
    if (!failure.isEmpty())
        ui::fail(this, failure);
    // Set before the size is fixed, so a hidden hint takes no room.
    Label3->setVisible(check_.initialPasswordInUse());
    setWindowTitle(core::kApplicationTitle + QLatin1Char(' ') + core::kVersionText);
    // Built here but saved only when the dialog is shown.
    shortcut_ = {core::kApplicationTitle, QCoreApplication::applicationFilePath(), dm_.programDir()};
    setFixedSize(sizeHint());
    centreOn(this, nullptr);
}

void Tdl::buildControls() {
    Image1 = named(new QLabel(this), "Image1");
    Image1->setFixedSize(kPictureWidth, kPictureHeight);
    Image1->setScaledContents(true);

    Label1 = named(new QLabel(QStringLiteral("登录名称："), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label1->setBuddy(Edit1);
    Label2 = named(new QLabel(QStringLiteral("登录密码："), this), "Label2");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(Edit2);
    Label3 = named(new QLabel(QStringLiteral("初始密码：登录名称用\"sa\"，登录密码是592"), this), "Label3");
    CheckBox1 = named(new QCheckBox(QStringLiteral("记住密码"), this), "CheckBox1");
    BitBtn4 = named(new QPushButton(QStringLiteral("登 录"), this), "BitBtn4");
    BitBtn3 = named(new QPushButton(QStringLiteral("退 出"), this), "BitBtn3");

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(Label3, 2, 0, 1, 2);
    fields->addWidget(CheckBox1, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, CheckBox1);
    setTabOrder(CheckBox1, BitBtn4);
    setTabOrder(BitBtn4, BitBtn3);
    ui::EnterAsTab::install(this);
    // Enter on the check box is handled by eventFilter below.
    CheckBox1->installEventFilter(this);  // a check box keeps Enter for itself otherwise
    connect(BitBtn4, &QPushButton::clicked, this, &Tdl::BitBtn4Click);
    // The remembered password belongs to the remembered name: another name types its own.
    connect(Edit1, &QLineEdit::textEdited, this, [this] {
        // textEdited fires only on the user's own typing, not on setText, so filling from the
        // settings clears nothing. Changing the name removes a remembered password but keeps one
        // the user typed.
        if (rememberedPasswordShown_)
            Edit2->clear();
        rememberedPasswordShown_ = false;
    });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { rememberedPasswordShown_ = false; });
    connect(BitBtn3, &QPushButton::clicked, this, &Tdl::BitBtn3Click);
}

void Tdl::loadPicture() {
    QPixmap picture;
    if (picture.load(dm_.programPath(QStringLiteral("log.jpg"))))
        Image1->setPixmap(picture);
    else
        Image1->setEnabled(false);
}

void Tdl::fillFromSettings() {
    core::RememberedLogin remembered(dm_.settings(), dm_.passwordStore());
    const core::RememberedLogin::Offer offer = remembered.offer();
    Edit1->setText(offer.user);
    Edit2->setText(offer.password);
    // True only when a remembered password was actually filled in.
    rememberedPasswordShown_ = !offer.password.isEmpty();
    CheckBox1->setChecked(offer.remember);
    if (!remembered.storeAvailable())
        CheckBox1->setToolTip(kNoSecretStore);
}

void Tdl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Saved on every show until a login has been recorded; a failed save is ignored.
    if (dm_.settings().loginCount() == 0)
        shortcut_.saveIn(desktopFolder_);  // a desktop that cannot take it is no reason to stop the login
}

bool Tdl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CheckBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on the check box moves the focus to the next control and is consumed, so the
            // box does not handle the key itself.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tdl::BitBtn4Click() {
    const LoginCheck::Result result = check_.attempt(Edit1->text(), Edit2->text(), CheckBox1->isChecked());
    showResult(result);
    switch (result.outcome) {
    case LoginCheck::Outcome::Accepted:
        accept();
        break;
    case LoginCheck::Outcome::MustSetPassword:
        // The new-password window decides the dialog's result: accepted when a new password was
        // taken, rejected otherwise.
        if (runNewPasswordWindow(dm_, check_, result.message, this))
            accept();
        else
            reject();
        break;
    case LoginCheck::Outcome::TooManyWrong:
        reject();
        break;
    // NameMissing, UnknownName, WrongPassword and Failed keep the dialog open for another try.
    default:
        break;
    }
}

void Tdl::showResult(const LoginCheck::Result& result) {
    switch (result.outcome) {
    case LoginCheck::Outcome::Accepted:
    case LoginCheck::Outcome::MustSetPassword:  // the new password window tells why
        break;
    case LoginCheck::Outcome::TooManyWrong:
        // The last message before the dialog rejects is titled with the application's name.
        ui::notify(this, result.message, core::kApplicationTitle);
        break;
    case LoginCheck::Outcome::Failed:
        ui::fail(this, result.message);
        break;
    case LoginCheck::Outcome::NameMissing:
    case LoginCheck::Outcome::UnknownName:
    case LoginCheck::Outcome::WrongPassword:
        ui::inform(this, result.message);
        break;
    }
}

void Tdl::BitBtn3Click() {
    reject();
}

bool runLoginWindow(core::TDM_CS& dataModule, QWidget* owner) {
    Tdl login(dataModule, owner);
    // Modal; any result other than Accepted counts as no login.
    return login.exec() == QDialog::Accepted;
}

} // namespace shell
