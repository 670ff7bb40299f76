#pragma once

#include "report/Template.h"
#include "report/TemplateEditor.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

class QTabWidget;
class QVBoxLayout;
class QTreeWidget;

namespace report {

class BandProperties;
class DesignScene;
class DesignView;
class ObjectProperties;
class PageProperties;

// Fields a template may print: the data rows (prefix ""), the header ("Header") or the
// company ("Company").
struct FieldSource {
    QString prefix;
    QString caption;  // shown in the field list, e.g. "单据头"
    QStringList fields;
};

// Prepares and previews a template with the data the designer was opened for.
using PreviewFunction = std::function<void(const Template&, QWidget* parent)>;

// The report designer: the page with its bands and objects drawn to scale, a field list,
// a property panel, undo and redo, saving through the template file. Opened on a file;
// a file that does not exist starts a new template, which saving creates. Run it with
// ui::runModal.
class ReportDesigner : public QDialog {
    Q_OBJECT

public:
    ReportDesigner(const QString& path, std::vector<FieldSource> fields, PreviewFunction preview,
                   QWidget* parent = nullptr);

    const QString& path() const { return path_; }
    TemplateEditor& editor() { return editor_; }
    QString selectedObject() const { return selectedObject_; }
    int selectedBand() const { return selectedBand_; }

    void selectObject(const QString& name);
    void selectBand(int band);
    void addObject(ObjectKind kind);
    // Adds a text object holding the text (a field or an expression) to the selected band.
    void insertText(const QString& text);
    void deleteSelected();
    // False when the file could not be written; the operator was told why.
    bool save();
    bool saveAs();
    void preview();

    // Closing asks whether to save changes first.
    void reject() override;

private:
    void buildToolBar(QVBoxLayout* layout);
    QWidget* buildFieldList();
    QWidget* buildProperties();
    void connectScene();
    void refresh();
    void showTitle();
    void apply(const std::function<void()>& change);
    void insertCurrentField();
    void insertSum();
    void addBand(BandKind kind);
    void chooseFill();
    void choosePicture();
    // The field chosen in the field list as it is written in a template, e.g.
    // "Header.KHMC"; empty when no field is chosen.
    QString currentField() const;
    QStringList dataFields() const;

    QString path_;
    std::vector<FieldSource> fields_;
    PreviewFunction preview_;
    TemplateEditor editor_;
    QString selectedObject_;
    int selectedBand_ = -1;

    DesignScene* scene_;
    DesignView* view_;
    QTreeWidget* fieldList_ = nullptr;
    QTabWidget* properties_ = nullptr;
    ObjectProperties* objectProperties_ = nullptr;
    BandProperties* bandProperties_ = nullptr;
    PageProperties* pageProperties_ = nullptr;
};

} // namespace report
