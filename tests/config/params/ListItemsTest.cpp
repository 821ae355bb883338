// The parameter lists' items and how a list row's value picks one.
#include <gtest/gtest.h>

#include <set>

#include "config/params/ListItems.h"

namespace k54 {
namespace {

// A row has items exactly when it is a list; each list's items are distinct and none is empty, and the
// value the factory writes shows one of them (a factory configuration never leaves a list blank).
TEST(ListItems, EveryListHasDistinctItemsAndItsFactoryValueShowsOne) {
    for (int i = 0; i < kParamCount; ++i) {
        const ParamRow& row = kParamTemplate.at(static_cast<std::size_t>(i));
        const std::vector<std::string_view> items = listItems(i);
        ASSERT_EQ(items.empty(), row.kind != ParamKind::Combo) << row.controlName;
        if (items.empty()) continue;
        const std::set<std::string_view> distinct(items.begin(), items.end());
        EXPECT_EQ(distinct.size(), items.size()) << row.controlName;
        EXPECT_FALSE(distinct.contains("")) << row.controlName;
        EXPECT_TRUE(listItemText(i, row.factoryValue).has_value()) << row.controlName << " " << row.factoryValue;
    }
    EXPECT_TRUE(listItems(-1).empty());
    EXPECT_TRUE(listItems(kParamCount).empty());
}

TEST(ListItems, AValuePicksItsItemOrNone) {
    struct Case {
        int row;
        int32_t value;
        std::optional<std::string_view> text;
    };
    const Case cases[] = {
        {row::Mod, 22, "Сопротивление 0...320 Ом (R)"},
        {row::Mod, 23, std::nullopt},
        {row::Ndt, 1, "1"},
        {row::Ndt, 0, std::nullopt},
        {row::La, 16, "16"},
        {row::La, 17, std::nullopt},
        {row::Ptr, 1, std::nullopt},  // the template's initial value
        {row::Rl2, 2, "Инверсная"},
        {row::Spd, -1, std::nullopt},
        {row::Us1, 0, std::nullopt},  // an edit row has no items
    };
    for (const Case& c : cases) EXPECT_EQ(listItemText(c.row, c.value), c.text) << c.row << " " << c.value;
}

TEST(ListItems, ChoosingAnItemGivesTheValueThatShowsIt) {
    for (int i = 0; i < kParamCount; ++i) {
        ParamRow row = kParamTemplate.at(static_cast<std::size_t>(i));
        for (int index = 0; index < static_cast<int>(listItems(i).size()); ++index) {
            row.value = valueForListIndex(row, index);
            EXPECT_EQ(listIndexForValue(row), index) << row.controlName;
        }
    }
    ParamRow averaging = kParamTemplate.at(row::Ndt);
    EXPECT_EQ(valueForListIndex(averaging, 0), 1);
    averaging.value = INT32_MIN;
    EXPECT_EQ(listIndexForValue(averaging), -1);
}

}  // namespace
}  // namespace k54
