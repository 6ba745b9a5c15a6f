#pragma once
// The lists of choices that combo-box cells offer. At most 16 lists exist; a cell names its
// list by number counted from 1.
#include <QString>
#include <QStringList>
#include <array>

namespace velmora::editlist {

inline constexpr int kMaxComboLists = 16;

class ComboLists {
public:
    // Stores the texts, null entries skipped, as the next list. Returns the list's index
    // counted from 0, or -1 (storing nothing) when all lists are in use.
    int Add(const QStringList& texts);
    void Clear();
    int Count() const { return count_; }
    // The list a cell names by its number counted from 1, or nullptr when that list does
    // not exist.
    const QStringList* ByNumber(int number) const;

private:
    std::array<QStringList, kMaxComboLists> lists_;
    int count_ = 0;
};

} // namespace velmora::editlist
