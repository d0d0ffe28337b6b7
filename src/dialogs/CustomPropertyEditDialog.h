#ifndef CUSTOMPROPERTYEDITDIALOG_H
#define CUSTOMPROPERTYEDITDIALOG_H

#include "document/CustomProperty.h"

#include <QDialog>

class CustomPropertyComboboxModel;
namespace Ui {
class CustomPropertyEditDialog;
}

// Enters a new custom property definition or edits one: class, type, short
// name, display name and options. It never touches the document: the
// options change in place in the definition handed to it (so callers hand a
// copy), the rest stays in the form for the caller to read after OK.
class CustomPropertyEditDialog : public QDialog
{
    Q_OBJECT

public:
    CustomPropertyEditDialog(CustomProperty* definition, QWidget* parent = nullptr);
    ~CustomPropertyEditDialog() override;

    // Fixes class and type to the definition's and shows the rename note.
    void setupForEdit();
    _customPropertyType getSelectedType() const;
    CustomProperty* definition() const { return m_definition; }
    CustomPropertyComboboxModel* optionsModel() const { return m_optionsModel; }

    // The property panel's New: a dialog on the definition, its class the
    // one at classIndex (-1: the definition's own), its type the
    // definition's when it has one, so that asking again after a refusal
    // shows what was entered (a display name equal to the short name still
    // follows it). On OK the definition takes the form's class, type and
    // names; returns whether the user pressed OK.
    static bool enterNewDefinition(CustomProperty& definition, int classIndex, QWidget* parent);

public slots:
    void shortNameEdited(const QString& text);
    void displayNameEdited(const QString& text);
    void updateShortNameEditBackgroundColor();
    void on_typeComboBox_currentIndexChanged(int index);

private:
    void showDisplayNameFollowing();

    CustomProperty* m_definition;
    CustomPropertyComboboxModel* m_optionsModel;
    bool m_displayNameTyped = false;

public:
    Ui::CustomPropertyEditDialog* ui;
};

#endif
