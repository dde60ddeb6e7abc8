/*
 * Checks how a growable array's count and capacity part ways: growing raises the capacity in
 * steps, while shrinking the count leaves both the storage and the items beyond it in place. A
 * refused resize changes neither number, and Free brings both back to 0 with no storage held.
 */
#include <gtest/gtest.h>

#include "growable_array.h"

namespace {

// Capacities run 0, 1, 3, 7, ...: the first of them that holds the count.
TEST(GrowableArray, GrowsByDoublingPlusOneAndKeepsItsItems) {
    CShogiGrowableArray<u64> array;
    EXPECT_EQ(array.Data(), nullptr);
    const struct {
        i32 count;
        i32 capacity;
    } kSteps[] = {{1, 1}, {2, 3}, {4, 7}, {3, 7}, {100, 127}, {128, 255}};
    for (const auto& step : kSteps) {
        const i32 before = array.Count();
        ASSERT_TRUE(array.Resize(step.count)) << step.count;
        EXPECT_EQ(array.Count(), step.count);
        EXPECT_EQ(array.Capacity(), step.capacity) << step.count;
        // Writing starts at the old count, so items below it must have survived the resize. After
        // the step back to 3, the step to 100 writes items 3 to 99 and finds 0 to 2 as they were.
        for (i32 i = before; i < step.count; ++i) array[i] = 1000 + static_cast<u64>(i);
        for (i32 i = 0; i < step.count; ++i) ASSERT_EQ(array[i], 1000 + static_cast<u64>(i)) << i;
    }
}

TEST(GrowableArray, ItemsBeyondTheCountStayReadable) {
    CShogiGrowableArray<char> array;
    ASSERT_TRUE(array.Resize(3));
    array[0] = 'a';
    array[1] = 'b';
    array[2] = 'c';
    ASSERT_TRUE(array.Resize(1));
    EXPECT_EQ(array.Capacity(), 3);
    EXPECT_EQ(array.Data()[2], 'c');
    EXPECT_TRUE(array.Reserve(2)) << "room is there already";
    EXPECT_EQ(array.Capacity(), 3);
}

TEST(GrowableArray, NegativeCountIsRefusedAndFreeEmpties) {
    CShogiGrowableArray<i32> array;
    ASSERT_TRUE(array.Resize(5));
    EXPECT_FALSE(array.Resize(-1));
    EXPECT_EQ(array.Count(), 5);
    EXPECT_EQ(array.Capacity(), 7);
    array.Free();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Data(), nullptr);
}

}  // namespace
