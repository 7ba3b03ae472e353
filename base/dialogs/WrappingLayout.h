#pragma once
// A row of controls that sit side by side and move to further lines when the window is too
// narrow for one, so that the row never widens its window and no control is cut off. Hidden
// controls take no room; the controls of one line are centred on it.

#include <QLayout>
#include <QList>

class TWrappingLayout : public QLayout
{
public:
    explicit TWrappingLayout(int spacing = 6);
    ~TWrappingLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items (or only measures when place is false); the height used.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
};
