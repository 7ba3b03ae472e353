#pragma once
// A pair of arrow buttons that steps the number in an associated edit between a minimum
// and a maximum, wrapping around when asked to.

#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(QLineEdit *associate, QWidget *parent = nullptr);
    void setRange(int min, int max);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setWrap(bool on) { m_wrap = on; }
    // The associate's number (the minimum when it is no number).
    int position() const;
    void setPosition(int value); // writes the associate's text
    void stepBy(int delta);

private:
    QLineEdit *m_associate;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0;
    int m_max = 100;
    bool m_wrap = false;
};
