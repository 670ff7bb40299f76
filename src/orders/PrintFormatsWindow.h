#pragma once

#include "core/TemplatePrint.h"
#include "dataset/Dataset.h"

#include <QDialog>
#include <QString>

class QToolButton;

namespace core {
class TDM_CS;
}
namespace ui {
class DataGrid;
}

namespace orders {

// The print format window "打印格式设置": the GG_DJ row of one document, whose template
// file the operator chooses and opens in the report designer. The caller sets the
// document and runs the window modally; it lives hidden between uses.
//
// The list holds its edits until they are saved (batch mode); an edit raises the
// program's unsaved mark, which the order window shares.
class TGG_DJ : public QDialog {
    Q_OBJECT
public:
    explicit TGG_DJ(core::TDM_CS& dm, QWidget* parent = nullptr);
    ~TGG_DJ() override;

    // The document shown: the list's statement for its code, and the data its template
    // is designed and previewed with.
    void setDocument(const QString& code, const core::DocumentData& data);
    static QString statementFor(const QString& code);

    dataset::Dataset ADOQuery1;
    QToolButton* SpeedButton1;  // exit
    QToolButton* SpeedButton2;  // design
    QToolButton* SpeedButton4;  // save
    ui::DataGrid* DBGridEh1;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    // The ellipsis of the DZ cell: chooses a template file and keeps its name.
    void DBGridEh1Columns2EditButtonClick();
    // The closing question about unsaved edits; true when the window may close.
    bool FormCloseQuery();

    // Closing runs the closing question first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void FormShow();
    void FormClose();
    // Writes the pending edits in one transaction and clears the unsaved mark; throws
    // sql::Error after rolling back.
    void save();
    // save() telling a failure; true when stored.
    bool trySave();
    QString templateFileForDesign();
    void design(const QString& path);

    core::TDM_CS& dm_;
    core::DocumentData data_;
};

} // namespace orders
