#include "devices/host_support/key_holds.h"

#include <gtest/gtest.h>

#include "devices/host_driver/host_driver.h"
#include "devices/keyboard/key_table.h"
#include "devices/keyboard/keyboard.h"
#include "tests/support/headless_fixture.h"

namespace {

using SharedKeyHoldsTest = HeadlessTest;

// The keyboard and a pad hold the same key: the keyboard device sees it go
// down once, with the first, and up once, with the last.
TEST_F(SharedKeyHoldsTest, AKeyGoesDownWithItsFirstHolderAndUpWithItsLast) {
    const Key y = key_for_make_code(make_code_for_letter('y'));
    driver_hold_key(y);
    const TypedKey typed = poll_typeahead();
    ASSERT_EQ(typed.length, 1);
    EXPECT_EQ(typed.text[0], 'y');
    EXPECT_EQ(read_scan_port(), y.make);
    driver_hold_key(y);  // the second holder
    EXPECT_EQ(poll_typeahead().length, 0);
    driver_let_go_key(y);  // one still holds it
    EXPECT_EQ(read_scan_port(), y.make);
    driver_let_go_key(y);
    EXPECT_EQ(read_scan_port(), y.make + 128);
    driver_let_go_key(y);  // held by nobody: nothing more, and the count stays at none
    EXPECT_TRUE(hold_key(shared_key_holds(), y));
    EXPECT_TRUE(let_go_key(shared_key_holds(), y));
}

}  // namespace
