#pragma once

#include "report/Template.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace report {

// The properties of the selected object. Every edit the operator finishes is reported as
// the whole object as it should be; showing an object reports nothing.
class ObjectProperties : public QWidget {
    Q_OBJECT

public:
    explicit ObjectProperties(QWidget* parent = nullptr);
    // nullptr: nothing selected, the fields are disabled.
    void showObject(const ReportObject* object);

signals:
    void edited(const QString& name, const ReportObject& changed);
    void chooseFillRequested();
    void choosePictureRequested();

private:
    void report();

    ReportObject shown_;
    // Filling the fields is no edit.
    bool showing_ = false;
    QLineEdit* name_;
    QDoubleSpinBox* x_;
    QDoubleSpinBox* y_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QLineEdit* text_;
    QComboBox* font_;
    QDoubleSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QComboBox* align_;
    QComboBox* valign_;
    QCheckBox* wrap_;
    QCheckBox* frameLeft_;
    QCheckBox* frameTop_;
    QCheckBox* frameRight_;
    QCheckBox* frameBottom_;
    QDoubleSpinBox* lineWidth_;
    QLineEdit* fill_;
    QLineEdit* pictureFile_;
    QLineEdit* pictureField_;
};

// The selected band: height, kept together, group field.
class BandProperties : public QWidget {
    Q_OBJECT

public:
    BandProperties(const QStringList& groupFields, QWidget* parent = nullptr);
    void showBand(const Band* band);

signals:
    void heightEdited(Length height);
    void keepTogetherEdited(bool keepTogether);
    void groupFieldEdited(const QString& field);

private:
    QLineEdit* kind_;
    QDoubleSpinBox* height_;
    QCheckBox* keepTogether_;
    QComboBox* groupField_;
};

// Paper, orientation and margins.
class PageProperties : public QWidget {
    Q_OBJECT

public:
    explicit PageProperties(QWidget* parent = nullptr);
    void showPage(const PageSetup& page);

signals:
    void edited(const PageSetup& page);

private:
    void report();

    bool showing_ = false;
    QComboBox* paper_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QComboBox* orientation_;
    QDoubleSpinBox* left_;
    QDoubleSpinBox* top_;
    QDoubleSpinBox* right_;
    QDoubleSpinBox* bottom_;
};

} // namespace report
