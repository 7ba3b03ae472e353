/*
 * Steps a number that is stored nowhere but in the text of the associated edit, so typing and
 * clicking work on the same value. Each click reads the text, adds the step, brings the result
 * into the range and writes it back.
 */
#include "UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(QLineEdit *associate, QWidget *parent)
    : QWidget(parent)
    , m_associate(associate)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : { m_up, m_down }) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDown::setRange(int min, int max)
{
    m_min = min;
    // std::clamp() in setPosition() needs a maximum that is not below the minimum.
    m_max = std::max(min, max);
}

int UpDown::position() const
{
    bool ok = false;
    // Grouping commas are dropped, so "1,200" reads as 1200. The result may lie outside the range.
    const int v = m_associate->text().remove(QLatin1Char(',')).trimmed().toInt(&ok);
    return ok ? v : m_min;
}

void UpDown::setPosition(int value) { m_associate->setText(QString::number(std::clamp(value, m_min, m_max))); }

void UpDown::stepBy(int delta)
{
    // Wrapping goes to the opposite end and drops the overshoot: in 0 to 100, 98 + 5 gives 0, not
    // 2.
    int v = position() + delta;
    if (v > m_max)
        v = m_wrap ? m_min : m_max;
    else if (v < m_min)
        v = m_wrap ? m_max : m_min;
    setPosition(v);
}
