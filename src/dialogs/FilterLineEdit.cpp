/*
 * Places a toggle button inside the right edge of a line edit. A click flips the state, swaps the
 * icon and then emits recursiveToggled; resizeEvent keeps the button in its place.
 */
#include "dialogs/FilterLineEdit.h"

#include <QStyle>
#include <QToolButton>

FilterLineEdit::FilterLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setObjectName(QStringLiteral("recursiveFilterButton"));
    m_button->setIconSize(QSize(16, 16));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    setRecursiveIcon(false);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The padding keeps the text clear of the button: a frame of 2 pixels gives 19.
    setStyleSheet(QStringLiteral("QLineEdit { padding-right: %1px; } ").arg(frame + 17));
    const QSize hint = minimumSizeHint();
    setMinimumSize(qMax(hint.width(), 2 * frame + 18), qMax(hint.height(), 2 * frame + 18));
    connect(m_button, &QToolButton::clicked, this, &FilterLineEdit::onButtonClicked);
    connect(this, &QLineEdit::textChanged, this, &FilterLineEdit::updateCloseButton);
}

void FilterLineEdit::setRecursiveIcon(bool recursive)
{
    // Sets the state along with the icon but emits nothing, so code can preset it without
    // triggering a filter run.
    m_recursive = recursive;
    const QString path = recursive ? QStringLiteral(":/icons/magnifier-zoom-in.png")
                                   : QStringLiteral(":/icons/magnifier-left.png");
    m_button->setIcon(QIcon(path));
    m_button->setProperty("iconPath", path);
}

void FilterLineEdit::onButtonClicked()
{
    if (!m_enableRecursive)
        return;
    setRecursiveIcon(!m_recursive);
    emit recursiveToggled(m_recursive);
}

void FilterLineEdit::updateCloseButton(const QString&)
{
}

void FilterLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const QSize hint = m_button->sizeHint();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Right-aligned inside the frame and centred vertically. At width 100, frame 2 and a button 20
    // wide, x is 99 - 2 - 20 = 77.
    m_button->move(rect().right() - frame - hint.width(), (rect().height() - hint.height()) / 2);
}
