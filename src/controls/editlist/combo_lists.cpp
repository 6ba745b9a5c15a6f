#include "combo_lists.h"

namespace velmora::editlist {

int ComboLists::Add(const QStringList& texts) {
    if (count_ >= kMaxComboLists) {
        return -1;
    }
    QStringList& list = lists_[static_cast<std::size_t>(count_)];
    list.clear();
    for (const QString& text : texts) {
        if (!text.isNull()) {
            list.append(text);
        }
    }
    return count_++;
}

void ComboLists::Clear() {
    for (QStringList& list : lists_) {
        list.clear();
    }
    count_ = 0;
}

const QStringList* ComboLists::ByNumber(int number) const {
    if (number < 1 || number > count_) {
        return nullptr;
    }
    return &lists_[static_cast<std::size_t>(number - 1)];
}

} // namespace velmora::editlist
