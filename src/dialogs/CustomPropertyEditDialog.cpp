/*
 * Runs the form for a custom property definition. The constructor fills the widgets from the
 * definition, the slots keep the display name, the short name's colour and the option table in
 * step with the input, and enterNewDefinition copies the form back after OK. The options model
 * reaches the definition and the selected type through the dialog, so both must be available
 * before the type box first signals.
 */
#include "dialogs/CustomPropertyEditDialog.h"

#include "dialogs/CustomPropertyComboboxModel.h"
#include "ui_CustomPropertyEditDialog.h"

CustomPropertyEditDialog::CustomPropertyEditDialog(CustomProperty* definition, QWidget* parent)
    : QDialog(parent),
      m_definition(nullptr),
      m_optionsModel(new CustomPropertyComboboxModel),
      ui(new Ui::CustomPropertyEditDialog)
{
    m_optionsModel->setEditDialog(this);
    ui->setupUi(this);
    // Set before the boxes are filled: adding the first type makes it current, and the type slot
    // connected by setupUi then resets the options model.
    m_definition = definition;
    setWindowTitle(tr("Create custom property"));
    const char* const classes[] = {QT_TR_NOOP("world"),   QT_TR_NOOP("body"),    QT_TR_NOOP("fixture"),
                                   QT_TR_NOOP("joint"),   QT_TR_NOOP("image"),   QT_TR_NOOP("sampler"),
                                   QT_TR_NOOP("object")};
    for (const char* name : classes)
        ui->classComboBox->addItem(tr(name));
    // The order has to match the values of the type enum, because enterNewDefinition uses m_type
    // directly as the index into this box.
    const char* const types[] = {QT_TR_NOOP("int"),  QT_TR_NOOP("float"), QT_TR_NOOP("string"),
                                 QT_TR_NOOP("vec2"), QT_TR_NOOP("bool"),  QT_TR_NOOP("color")};
    for (const char* name : types)
        ui->typeComboBox->addItem(tr(name));
    ui->shortNameEdit->setText(definition ? definition->getShortName() : QString());
    ui->displayNameEdit->setText(definition ? definition->getDisplayName() : QString());
    ui->noteLabel->hide();
    ui->comboboxTableView->attachToEditDialog(this);
    resize(430, 310);
    // textEdited reports the user's typing but not setText, so filling in the display name from
    // code does not count as typing it.
    connect(ui->shortNameEdit, &QLineEdit::textEdited, this, &CustomPropertyEditDialog::shortNameEdited);
    connect(ui->displayNameEdit, &QLineEdit::textEdited, this, &CustomPropertyEditDialog::displayNameEdited);
    // A definition that comes with a display name keeps it: typing a short name no longer
    // overwrites it.
    m_displayNameTyped = !ui->displayNameEdit->text().isEmpty();
    updateShortNameEditBackgroundColor();
}

CustomPropertyEditDialog::~CustomPropertyEditDialog()
{
    // The table shows the model: it lets go before the model goes.
    ui->comboboxTableView->attachToEditDialog(nullptr);
    delete ui;
    // The model was created without a parent, so no QObject deletes it for us.
    delete m_optionsModel;
}

void CustomPropertyEditDialog::setupForEdit()
{
    setWindowTitle(tr("Edit custom property"));
    ui->classLabel->hide();
    ui->typeLabel->hide();
    ui->classComboBox->hide();
    ui->typeComboBox->hide();
    ui->noteLabel->show();
}

_customPropertyType CustomPropertyEditDialog::getSelectedType() const
{
    const QWidget* box = ui->classComboBox;
    // setupForEdit hides the class box, and that marks the type as fixed. The hidden flag alone
    // would not do, as a box whose dialog has not been shown yet carries it too; the explicit flag
    // tells a deliberate hide apart.
    const bool fixed = box->testAttribute(Qt::WA_WState_ExplicitShowHide) && box->testAttribute(Qt::WA_WState_Hidden);
    if (fixed)
        return m_definition ? m_definition->m_type : CPT_UNKNOWN;
    return getCustomPropertyTypeFromTypeStr(ui->typeComboBox->currentText().toStdString());
}

void CustomPropertyEditDialog::shortNameEdited(const QString& text)
{
    if (!m_displayNameTyped) {
        ui->displayNameEdit->setText(text);
        showDisplayNameFollowing();
    }
    updateShortNameEditBackgroundColor();
}

void CustomPropertyEditDialog::showDisplayNameFollowing()
{
    // The colour says the text follows the short name.
    ui->displayNameEdit->setStyleSheet(ui->displayNameEdit->text().isEmpty() ? QString()
                                                                             : QStringLiteral("color:#6868cb;"));
}

void CustomPropertyEditDialog::displayNameEdited(const QString& text)
{
    // Clearing the display name makes it follow the short name again from the next edit of that
    // field.
    m_displayNameTyped = !text.isEmpty();
    ui->displayNameEdit->setStyleSheet(QString());
}

void CustomPropertyEditDialog::updateShortNameEditBackgroundColor()
{
    const QString text = ui->shortNameEdit->text();
    // An empty short name is not painted as an error, so a fresh form starts without a red field.
    const bool valid = text.isEmpty() || validateCustomPropertyShortName(text.toStdString());
    ui->shortNameEdit->setStyleSheet(valid ? QString() : QStringLiteral("background-color:#ffcccc"));
}

void CustomPropertyEditDialog::on_typeComboBox_currentIndexChanged(int)
{
    // A bool takes no option list. The model is reset for the other types as well, because which
    // options are refused depends on the type.
    const bool options = getSelectedType() != CPT_BOOL;
    ui->comboboxTableView->setEnabled(options);
    ui->cbEntriesLabel->setEnabled(options);
    m_optionsModel->reset();
}

bool CustomPropertyEditDialog::enterNewDefinition(CustomProperty& definition, int classIndex, QWidget* parent)
{
    CustomPropertyEditDialog dialog(&definition, parent);
    // A namespace the box does not list gives -1 again, and the box then stays on its first class.
    if (classIndex < 0)
        classIndex = dialog.ui->classComboBox->findText(definition.getNamespace());
    if (classIndex >= 0)
        dialog.ui->classComboBox->setCurrentIndex(classIndex);
    if (definition.m_type != CPT_UNKNOWN)
        dialog.ui->typeComboBox->setCurrentIndex((int)definition.m_type);
    // Asked again after a refusal: a display name that is the short name was
    // filled in from it and goes on following it.
    if (definition.getDisplayName() == definition.getShortName()) {
        // The constructor took any filled display name for a typed one; this undoes that, so with
        // "speed" in both fields a change to "speedX" changes both.
        dialog.m_displayNameTyped = false;
        dialog.showDisplayNameFollowing();
    }
    // Class, type and names are written after OK and not before, so Cancel leaves these four as
    // they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    definition.setNamespace(dialog.ui->classComboBox->currentText());
    definition.setType(getCustomPropertyTypeFromTypeStr(dialog.ui->typeComboBox->currentText().toStdString()));
    definition.setShortName(dialog.ui->shortNameEdit->text());
    definition.setDisplayName(dialog.ui->displayNameEdit->text());
    return true;
}
