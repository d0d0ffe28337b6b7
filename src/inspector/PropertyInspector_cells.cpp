// The cell widgets' connections and the slots they reach: pickers, fixed
// combo boxes, the colour button, the path sliders and the edge refresh.
#include "inspector/PropertyInspector.h"

#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/typeOfParts.h"
#include "inspector/CheckboxButtonWidget.h"
#include "inspector/ColorEditWidget.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertyTreeNode.h"
#include "inspector/SliderEditWidget.h"
#include "inspector/propertyIds.h"
#include "items/MetaFixture.h"
#include "items/MetaSampler.h"
#include "items/SamplerPath.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

namespace {
// A property row of the item itself, not of one of its shapes or paths.
bool isItemRow(const ItemPropertyTreeNode* node)
{
    // Accepts null, so callers can pass the result of nodeOf straight in. Rows below a shape or
    // path group are left out because they carry ids of the part and not of the item.
    return node && node->isPropertyRow() && !node->parentShape() && !node->parentPath();
}
} // namespace

void PropertyInspector::connectCellButton(const QModelIndex& index, QPushButton* button)
{
    // A button whose index is stale or foreign is left unconnected.
    const ItemPropertyTreeNode* node = nodeOf(index);
    if (!isItemRow(node))
        return;
    void (PropertyInspector::*slot)() = nullptr;
    const int id = node->propertyId;
    // A property id has a meaning only together with the edit method, so both choose the slot.
    // Rows that match nothing leave it null.
    switch (getEditMethod()) {
    case EM_JOINT:
        slot = id == JPI_BODYA ? &PropertyInspector::doJointBodyAChange
             : id == JPI_BODYB ? &PropertyInspector::doJointBodyBChange : nullptr;
        break;
    case EM_IMAGE:
        slot = id == IPI_BODY ? &PropertyInspector::doImageBodyChange
             : id == IPI_FILE ? &PropertyInspector::doImageFileChange : nullptr;
        break;
    case EM_SAMPLER:
        slot = id == SPI_BODY ? &PropertyInspector::doSamplerBodyChange
             : id == SPI_FILE ? &PropertyInspector::doSamplerFileChange : nullptr;
        break;
    case EM_OBJECT:
        slot = id == OPI_FILE ? &PropertyInspector::doObjectFileChange : nullptr;
        break;
    default:
        break;
    }
    if (slot)
        connect(button, &QPushButton::clicked, this, slot);
}

void PropertyInspector::connectCellComboBox(const QModelIndex& index, QComboBox* box)
{
    const ItemPropertyTreeNode* node = nodeOf(index);
    if (!node || !node->isPropertyRow())
        return;
    // The part rows are tested before the edit method: a type row under a shape or path must reach
    // the slot for that part, whatever the item kind.
    const int id = node->propertyId;
    void (PropertyInspector::*slot)(int) = nullptr;
    if (node->parentShape())
        slot = id == FPI_SHAPE_TYPE ? &PropertyInspector::doShapeTypeChange : nullptr;
    else if (node->parentPath())
        slot = id == SPI_PATH_TYPE ? &PropertyInspector::doPathTypeChange : nullptr;
    else if (getEditMethod() == EM_BODY && id == BPI_TYPE)
        slot = &PropertyInspector::doBodyTypeChange;
    else if (getEditMethod() == EM_IMAGE && id == IPI_FILTER)
        slot = &PropertyInspector::doImageFilterChange;
    // QComboBox emits activated for a choice by the user and not when code sets the current entry,
    // so filling the box causes no edit.
    if (slot)
        connect(box, QOverload<int>::of(&QComboBox::activated), this, slot);
}

void PropertyInspector::connectCellColorWidget(const QModelIndex&, ColorEditWidget* widget)
{
    // The index is not needed here: doColorEdit finds the widget from the button that sent the
    // signal, and the widget knows its own index.
    connect(widget->setColorButton(), &QPushButton::clicked, this, &PropertyInspector::doColorEdit);
}

void PropertyInspector::connectCellSliderWidget(const QModelIndex& index, SliderEditWidget* widget)
{
    const ItemPropertyTreeNode* node = nodeOf(index);
    if (!node || !node->isPropertyRow() || !node->parentPath())
        return;
    // Every path group's sliders show and change the first path.
    MetaSampler* sampler = nullptr;
    // Fills in sampler as well. The path is null when no sampler or several are selected, or when
    // the one selected has no paths; the signals are connected even so.
    SamplerPath* path = sliderPath(sampler);
    if (node->propertyId == SPI_PATH_MAXPOINTS) {
        if (path) {
            // Maximum and value are set before the signals are connected, so filling the slider
            // does not reach the tracking slots.
            widget->setMaximum(path->getNumAvailablePoints());
            widget->setValue(path->getMaxPoints_forSlider());
        }
        // Two signals for two stages: valueChanged gives a preview during the drag, and
        // sliderReleased makes the change through the document.
        connect(widget, &SliderEditWidget::valueChanged, this, &PropertyInspector::doPathMaxPointsChanged_tracking);
        connect(widget, &SliderEditWidget::sliderReleased, this, &PropertyInspector::doPathMaxPointsChanged);
        if (sampler) {
            // Slider and sampler are made known to each other, which needs a sampler but not a
            // path.
            widget->setListener(sampler);
            sampler->setMaxPointsSliderWidget(widget);
        }
    } else if (node->propertyId == SPI_PATH_MINANGLE) {
        if (path) {
            widget->setMaximum(90);
            widget->setValue(path->getMinAngle());
        }
        // The same split between preview and final change as for the slider above.
        connect(widget, &SliderEditWidget::valueChanged, this, &PropertyInspector::doPathMinAngleChanged_tracking);
        connect(widget, &SliderEditWidget::sliderReleased, this, &PropertyInspector::doPathMinAngleChanged);
    }
}

void PropertyInspector::connectCellCheckboxButtonWidget(const QModelIndex& index, CheckboxButtonWidget* widget)
{
    const ItemPropertyTreeNode* node = nodeOf(index);
    if (!isItemRow(node) || getEditMethod() != EM_SAMPLER || node->propertyId != SPI_EDGEREFRESH)
        return;
    connect(widget, &CheckboxButtonWidget::toggled, this, &PropertyInspector::doSamplerAutoUpdateToggled);
    connect(widget, &CheckboxButtonWidget::buttonClicked, this, &PropertyInspector::doSamplerAutoUpdateClicked);
}

// ---- the slots

void PropertyInspector::doJointBodyAChange() { m_host->doJointBodyAChange(); }
// The picker slots hand over to the host and add no updateAfterChange of their own.
void PropertyInspector::doJointBodyBChange() { m_host->doJointBodyBChange(); }
void PropertyInspector::doImageBodyChange() { m_host->doImageBodyChange(); }
void PropertyInspector::doSamplerBodyChange() { m_host->doSamplerBodyChange(); }
void PropertyInspector::doImageFileChange() { m_host->doImageFileChange(); }
void PropertyInspector::doSamplerFileChange() { m_host->doSamplerFileChange(); }
void PropertyInspector::doObjectFileChange() { m_host->doObjectFileChange(); }

void PropertyInspector::doBodyTypeChange(int index)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return;
    // A copy, so the setter works on a set that stays the same if the document's selection
    // changes.
    ItemSet<MetaItem> bodies = doc->getSelectedItems(MetaItem::MIT_BODY);
    // The box index is used directly as the Box2D type, so the entries must follow its order: 0
    // static, 1 kinematic, 2 dynamic. The lambda refers to locals and must not be kept beyond this
    // call.
    m_host->changeItems([&] { doc->setTypeOfBodies(bodies, (b2BodyType)index); });
    updateAfterChange();
}

void PropertyInspector::doImageFilterChange(int index)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return;
    ItemSet<MetaItem> images = doc->getSelectedItems(MetaItem::MIT_IMAGE);
    doc->setFilterOfImages(images, index);
    updateAfterChange();
}

void PropertyInspector::doShapeTypeChange(int index)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return;
    // The slot receives just the chosen index and not the row, so the selected fixtures are passed
    // as a whole, whichever shape's box was used.
    setTypeOfAllShapes(doc, doc->getSelectedItems(MetaItem::MIT_FIXTURE), index);
    updateAfterChange();
}

void PropertyInspector::doPathTypeChange(int index)
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return;
    // As with shapes, the choice goes to the selected samplers and not to the one path whose box
    // was used.
    setTypeOfAllPaths(doc, doc->getSelectedItems(MetaItem::MIT_SAMPLER), index);
    updateAfterChange();
}

void PropertyInspector::doColorEdit()
{
    // sender() is null when the slot is called directly, and then nothing happens. The button must
    // be a direct child of its ColorEditWidget.
    auto* button = qobject_cast<QPushButton*>(sender());
    if (auto* widget = button ? qobject_cast<ColorEditWidget*>(button->parentWidget()) : nullptr)
        startColorEdit(widget);
}

void PropertyInspector::startColorEdit(ColorEditWidget* widget)
{
    if (!m_host->canEditItemPropertiesNow())
        return;
    // Taken before the dialog opens; the widget is not touched afterwards, since a rebuild may
    // have replaced it by then.
    const QModelIndex index = widget->getIndex();
    if (!nodeOf(index))
        return;
    // The cell's colour in its editing form, four components.
    QString chosen;
    // A cancelled dialog ends here, with no edit and no refresh.
    if (!m_host->startColorEdit(getPropertyValueDisplay(index, true).toString(), chosen))
        return;
    // The dialog ran an event loop: the tree may have been rebuilt meanwhile.
    if (nodeOf(index))
        setPropertyValue(index, chosen);
}

SamplerPath* PropertyInspector::sliderPath(MetaSampler*& sampler)
{
    // sampler is set even when the result is null, so a caller can tell a sampler without paths
    // from no single sampler.
    sampler = getSingleActiveSampler();
    return sampler && sampler->getNumPaths() > 0 ? sampler->getPath(0) : nullptr;
}

void PropertyInspector::doPathMaxPointsChanged_tracking(int value)
{
    MetaSampler* sampler = nullptr;
    if (SamplerPath* path = sliderPath(sampler)) {
        // Changes the path directly, without the document's setter or updateAfterChange. A refresh
        // at each step could rebuild the tree under the slider being dragged.
        path->setMaxPoints_tracking(value);
        m_host->redrawViews(getDocument());
    }
}

void PropertyInspector::doPathMinAngleChanged_tracking(int value)
{
    MetaSampler* sampler = nullptr;
    if (SamplerPath* path = sliderPath(sampler)) {
        // A preview as well, followed by a redraw alone; doPathMinAngleChanged makes the final
        // change on release.
        path->setMinAngle_tracking(value);
        m_host->redrawViews(getDocument());
    }
}

void PropertyInspector::doPathMaxPointsChanged(int value)
{
    // A path from sliderPath implies a document, so getDocument needs no check below. The index 0
    // passed to the setter must match the path that sliderPath picks.
    MetaSampler* sampler = nullptr;
    // A change to the value already chosen records nothing: its preview ends.
    if (SamplerPath* path = sliderPath(sampler); path && !getDocument()->path_setMaxPoints(sampler, 0, value))
        path->endMaxPointsPreview();
    // Runs even without a path or a recorded change, so the cells are refreshed once the drag is
    // over.
    updateAfterChange();
}

void PropertyInspector::doPathMinAngleChanged(int value)
{
    MetaSampler* sampler = nullptr;
    // The path itself is not needed, only the knowledge that path 0 exists.
    if (sliderPath(sampler))
        getDocument()->path_setMinAngle(sampler, 0, value);
    updateAfterChange();
}

void PropertyInspector::doSamplerAutoUpdateToggled(bool)
{
    EditorDocument* doc = getDocument();
    auto* widget = qobject_cast<CheckboxButtonWidget*>(sender());
    if (!doc || !widget)
        return;
    ItemSet<MetaItem> samplers = doc->getSelectedItems(MetaItem::MIT_SAMPLER);
    // The value comes from the widget's getCheckValue and not from the signal's bool, which is why
    // sender() must be a CheckboxButtonWidget.
    doc->setAutoUpdateOfSamplers(samplers, widget->getCheckValue());
    updateAfterChange();
}

void PropertyInspector::doSamplerAutoUpdateClicked()
{
    EditorDocument* doc = getDocument();
    if (!doc)
        return;
    for (MetaItem* item : doc->getSelectedItems(MetaItem::MIT_SAMPLER)) {
        auto* sampler = itemOfKind<MetaSampler>(item);
        // Marked dirty before the update, so a recalculation is asked for although no setting has
        // changed.
        sampler->setSkeletonDirty();
        sampler->updateSkeletonTexture();
    }
    // No property was edited, so a redraw takes the place of updateAfterChange and the tree stays
    // as it is.
    m_host->redrawViews(doc);
}
