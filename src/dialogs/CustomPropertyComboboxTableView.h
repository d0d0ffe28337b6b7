#ifndef CUSTOMPROPERTYCOMBOBOXTABLEVIEW_H
#define CUSTOMPROPERTYCOMBOBOXTABLEVIEW_H

#include <QTableView>

class CustomPropertyEditDialog;

// The edit dialog's option table: a single click opens the cell's editor.
class CustomPropertyComboboxTableView : public QTableView
{
    Q_OBJECT

public:
    explicit CustomPropertyComboboxTableView(QWidget* parent = nullptr);

    void attachToEditDialog(CustomPropertyEditDialog* dialog);

public slots:
    // No width is stored for this table.
    void onSectionResized(int, int, int) {}

private:
    CustomPropertyEditDialog* m_dialog = nullptr;
};

#endif
