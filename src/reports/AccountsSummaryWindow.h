#pragma once

#include "dataset/Dataset.h"

#include <QWidget>
#include <array>

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace core {
class TDM_CS;
}

namespace reports {

// The cash position window "现金情况查询": for the order dates on its toolbar, the money
// taken at reservation, rental and return with their total, and the deposits held, in
// seven read-only boxes. An MDI child of the main window; it changes nothing.
class Tbblr : public QWidget {
    Q_OBJECT
public:
    explicit Tbblr(core::TDM_CS& dm, QWidget* parent = nullptr);
    ~Tbblr() override;

    QToolButton* SpeedButton1;  // 汇总
    QToolButton* SpeedButton2;  // 退出
    QLabel* Label1;
    QDateEdit* DateTimePicker1;
    QLabel* Label2;
    QDateEdit* DateTimePicker2;
    // Total cash, reservation, rental and return receipts, deposits total, settled and
    // remaining deposits.
    QLineEdit* CZ_Edit01;
    QLineEdit* CZ_Edit02;
    QLineEdit* CZ_Edit03;
    QLineEdit* CZ_Edit04;
    QLineEdit* CZ_Edit05;
    QLineEdit* CZ_Edit06;
    QLineEdit* CZ_Edit07;
    dataset::Dataset ADOQuery1;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    std::array<QLineEdit*, 7> boxes() const;

    bool shown_ = false;
};

} // namespace reports
