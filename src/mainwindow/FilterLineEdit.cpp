/*
 * Places a toggle button inside a line edit and keeps it at the right edge. A click only asks the
 * main window to switch the filter; m_recursive and the icon change in setRecursiveIcon alone.
 */
#include "mainwindow/FilterLineEdit.h"

#include "mainwindow/MainWindow.h"

#include <QStyle>
#include <QToolButton>

FilterLineEdit::FilterLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_button(new QToolButton(this))
{
    m_button->setObjectName(QStringLiteral("recursiveFilterButton"));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    m_button->setToolTip(tr("Toggle recursive filtering"));
    setRecursiveIcon(false);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (g_mainWindow)
            g_mainWindow->setItemlistRecursiveFilter(!m_recursive);
    });
    // Keeps typed text from running under the button.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    setTextMargins(0, 0, m_button->sizeHint().width() + frame, 0);
}

void FilterLineEdit::setRecursiveIcon(bool recursive)
{
    m_recursive = recursive;
    m_button->setIcon(QIcon(recursive ? QStringLiteral(":/icons/node-magnifier.png")
                                      : QStringLiteral(":/icons/magnifier-left.png")));
    m_button->setText(recursive ? QStringLiteral("R") : QStringLiteral("F"));
}

void FilterLineEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const QSize hint = m_button->sizeHint();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // rect().right() and bottom() are width and height less one. In a 200 by 24 field with frame 1
    // and a 16 by 16 button, x is 199 - 1 - 16 = 182 and y is (23 + 1 - 16) / 2 = 4.
    m_button->move(rect().right() - frame - hint.width(), (rect().bottom() + 1 - hint.height()) / 2);
}
