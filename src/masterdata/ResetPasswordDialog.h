#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace masterdata {

// "重设密码": an admin types an employee's new password twice, or leaves both empty so
// that the employee sets one at the next login. Accepted only when both agree.
class TResetPassword : public QDialog {
    Q_OBJECT
public:
    TResetPassword(const QString& employeeName, QWidget* parent = nullptr);

    QString password() const;

    QLineEdit* Edit_new;
    QLineEdit* Edit_repeat;
    QPushButton* BitBtn_ok;
    QPushButton* BitBtn_cancel;

private:
    void BitBtn_okClick();
};

} // namespace masterdata
