#pragma once
// The Days and Months counts of the Record view. A number typed outside the box's range is
// refused visibly: the box says its range at the pointer of the text, instead of keeping
// fewer digits or going back to the last number without a word.
#include <QSpinBox>

namespace velmora::record {

class RangeSpinBox final : public QSpinBox {
    Q_OBJECT
public:
    explicit RangeSpinBox(QWidget* parent = nullptr);
    // "1 to 300": what the box says when it refuses a number.
    QString RangeText() const;

signals:
    // A typed number was refused because it lies outside the range.
    void outOfRange();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SayRange();
};

} // namespace velmora::record
