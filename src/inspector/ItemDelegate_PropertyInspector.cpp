#include "inspector/ItemDelegate_PropertyInspector.h"

#include "app/ScopedValue.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "inspector/CheckboxButtonWidget.h"
#include "inspector/ColorEditWidget.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertiesModel.h"
#include "inspector/PropertyInspector.h"
#include "inspector/SliderEditWidget.h"
#include "inspector/propertyIds.h"
#include "inspector/wheelNeedsFocus.h"
#include "views/ModelDisplayTreeView.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPalette>
#include <QPushButton>

namespace {
// What a combo box showed once its value was loaded: committing it again
// would change nothing the user did.
const char* const s_loadedText = "kelpLoadedText";
const char* const s_loadedIndex = "kelpLoadedIndex";
// A text cell whose text the user deleted: empty then, it is what the user
// entered, though no change of its text shows it (a cell that started empty).
const char* const s_clearedText = "kelpClearedText";

const ItemPropertiesModel* inspectorModel(const QModelIndex& index)
{
    return qobject_cast<const ItemPropertiesModel*>(index.model());
}

PropertyInspector* inspectorOf(const QModelIndex& index)
{
    const ItemPropertiesModel* model = inspectorModel(index);
    return model ? model->getInspector() : nullptr;
}

// Qt 5.15's default palettes hold the placeholder colour in a brush without
// a pattern, which styles such as Fusion paint as nothing; the same colour
// as a solid brush shows it.
void showPlaceholder(QComboBox* box)
{
    QPalette palette = box->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::PlaceholderText, palette.color(group, QPalette::PlaceholderText));
    box->setPalette(palette);
}

QFont rowFont(const QModelIndex& index)
{
    PropertyInspector* inspector = inspectorOf(index);
    return inspector ? inspector->host()->font() : QApplication::font();
}

// The editor widget of the cell's editor kind, connected to the inspector.
QWidget* newEditor(QWidget* parent, const QModelIndex& index)
{
    PropertyInspector* inspector = inspectorOf(index);
    if (!inspector)
        return new QLineEdit(parent);
    switch (inspector->getWidgetTypeForEditing(index)) {
    case PEK_COMBOBOX:
    case PEK_EDITABLECOMBOBOX: {
        auto* box = new QComboBox(parent);
        box->setEditable(inspector->getWidgetTypeForEditing(index) == PEK_EDITABLECOMBOBOX);
        if (!box->isEditable())
            showPlaceholder(box);
        box->addItems(inspector->getComboBoxPropertyContents(index));
        inspector->connectCellComboBox(index, box);
        return box;
    }
    case PEK_PUSHBUTTON: {
        auto* button = new QPushButton(parent);
        inspector->connectCellButton(index, button);
        return button;
    }
    case PEK_COLOR: {
        auto* widget = new ColorEditWidget(parent);
        widget->setIndex(index);
        inspector->connectCellColorWidget(index, widget);
        return widget;
    }
    case PEK_SLIDER: {
        auto* widget = new SliderEditWidget(parent);
        inspector->connectCellSliderWidget(index, widget);
        return widget;
    }
    case PEK_CHECKBOXBUTTON: {
        auto* widget = new CheckboxButtonWidget(parent);
        inspector->connectCellCheckboxButtonWidget(index, widget);
        return widget;
    }
    default:
        return new QLineEdit(parent);
    }
}
} // namespace

void ItemDelegate_PropertyInspector::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QSize ItemDelegate_PropertyInspector::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), QFontMetrics(rowFont(index)).height() + 4);
}

QWidget* ItemDelegate_PropertyInspector::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                      const QModelIndex& index) const
{
    QWidget* editor = newEditor(parent, index);
    // A wheel passing over the panel scrolls it instead of changing values.
    wheelNeedsFocus(editor);
    return editor;
}

void ItemDelegate_PropertyInspector::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.model() ? index.model()->data(index, Qt::EditRole) : QVariant();
    const QString text = value.toString();
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        PropertyInspector* inspector = inspectorOf(index);
        edit->setText(inspector && inspector->propertyIsUnsetCustomProperty(index) ? QString() : text);
    } else if (auto* button = qobject_cast<QPushButton*>(editor)) {
        button->setText(text);
        button->setStyleSheet(QStringLiteral("text-align:left;padding-left:4px"));
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const int found = box->findData(text, Qt::DisplayRole, Qt::MatchCaseSensitive);
        if (box->isEditable()) {
            if (found >= 0)
                box->setCurrentIndex(found);
            else
                box->setEditText(text); // a typed value, or empty where the items differ
        } else {
            // Items that differ show no entry: the first would claim they all hold it.
            box->setCurrentIndex(found);
            box->setPlaceholderText(found < 0 ? index.data(Qt::DisplayRole).toString() : QString());
        }
        box->setProperty(s_loadedText, box->currentText());
        box->setProperty(s_loadedIndex, box->currentIndex());
    } else if (auto* colour = qobject_cast<ColorEditWidget*>(editor)) {
        if (text == QLatin1String("-1")) {
            colour->setInvalidColor();
            colour->setExtraDisplay(getMultipleValuesString());
        } else if (text == QLatin1String("-2")) {
            colour->setInvalidColor();
            colour->setExtraDisplay(getUnsetCustomPropertyValueString());
        } else {
            const QStringList parts = text.split(',', Qt::KeepEmptyParts);
            int c[4] = {255, 255, 255, 255};
            for (int i = 0; i < 4 && i < parts.size(); i++)
                c[i] = parts[i].trimmed().toInt(); // not a number: 0
            colour->setColor(QColor(c[0], c[1], c[2], c[3]));
        }
    } else if (auto* checkButton = qobject_cast<CheckboxButtonWidget*>(editor)) {
        checkButton->setCheckValue(text);
    }
    // The slider cells get their values when they are connected.
}

void ItemDelegate_PropertyInspector::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                  const QModelIndex& index) const
{
    // A rebuild of fixtures caused by the edit runs here, not on a worker.
    ScopedValue<bool> inMainThread(g_doFixtureReconstructionInMainThread, true);
    if (!model || !editor)
        return;
    bool taken = true;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->isModified() || (edit->text().isEmpty() && edit->property(s_clearedText).toBool()))
            taken = model->setData(index, edit->text(), Qt::EditRole);
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        if (box->isEditable()) {
            if (box->currentText() != box->property(s_loadedText).toString())
                taken = model->setData(index, box->currentText(), Qt::EditRole);
        } else if (box->currentIndex() != box->property(s_loadedIndex).toInt()) {
            taken = model->setData(index, box->currentIndex(), Qt::EditRole);
        }
    }
    // Buttons, colour, slider and check-box-with-button cells act through
    // their own signals: their text or state holds nothing to commit.
    if (!taken)
        ModelDisplayTreeView::markValueRefused(editor);
}

bool ItemDelegate_PropertyInspector::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(object)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            object->setProperty(s_clearedText, true);
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void ItemDelegate_PropertyInspector::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                          const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

void ItemDelegate_ItemList::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The name cell's line edit: its text, which the model may refuse.
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (!model->setData(index, editor->property(property.constData()), Qt::EditRole))
        ModelDisplayTreeView::markValueRefused(editor);
}

QSize ItemDelegate_ItemList::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), QFontMetrics(option.font).height() + 2);
}
