#include "scene/sort_few.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace snapsum {
namespace {

// Against std::stable_sort on lists of every short length, with many ties: the same order,
// ties in the order they came.
TEST(SortFew, SortsAsStableSortDoes) {
    std::mt19937 random(20270104);
    for (int length = 0; length < 40; ++length) {
        for (int round = 0; round < 50; ++round) {
            std::vector<std::pair<int, int>> items;  // (key, where it came)
            for (int i = 0; i < length; ++i) {
                items.emplace_back(static_cast<int>(random() % 5), i);
            }
            const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
            auto expected = items;
            std::stable_sort(expected.begin(), expected.end(), byKey);
            SortFew(items.begin(), items.end(), byKey);
            ASSERT_EQ(items, expected) << "length " << length;
        }
    }
}

}  // namespace
}  // namespace snapsum
