/*
 * Checks the key table from both sides: looking up each possible byte as an extended key must give
 * just the listed keys, and the named key constants must agree with what the lookups return.
 * Extended and plain keys have separate lookups, since the same make code can stand for one of
 * each.
 */
#include "devices/keyboard/key_table.h"

#include <gtest/gtest.h>

namespace {

// Every key of the US PC keyboard that sends the 224 prefix, and what it
// types: the cursor block its scan code, the keypad's Enter and / their
// characters, the rest nothing.
TEST(KeyTable, ExtendedKeysAndWhatTheyType) {
    struct Case {
        const char* key;
        std::uint8_t make;
        // Either the code of the character typed or one of the TYPES_ markers.
        int16 character;
    };
    const Case cases[] = {
        {"up", 72, TYPES_SCAN_CODE},
        {"left", 75, TYPES_SCAN_CODE},
        {"right", 77, TYPES_SCAN_CODE},
        {"down", 80, TYPES_SCAN_CODE},
        {"insert", 82, TYPES_SCAN_CODE},
        {"home", 71, TYPES_SCAN_CODE},
        {"page up", 73, TYPES_SCAN_CODE},
        {"delete", 83, TYPES_SCAN_CODE},
        {"end", 79, TYPES_SCAN_CODE},
        {"page down", 81, TYPES_SCAN_CODE},
        {"keypad /", 53, '/'},
        {"keypad enter", 28, 13},
        {"print screen", 55, TYPES_NOTHING},
        {"menu", 93, TYPES_NOTHING},
        {"right ctrl", 29, TYPES_NOTHING},
        {"right alt", 56, TYPES_NOTHING},
        {"left windows", 91, TYPES_NOTHING},
        {"right windows", 92, TYPES_NOTHING},
    };
    int found = 0;
    // Every byte value is tried, not just the listed ones, so an extended key added to the table
    // without a case here fails the test.
    for (int make = 0; make < 256; ++make) {
        const auto key = extended_key_for_make_code(static_cast<std::uint8_t>(make));
        const Case* expected = nullptr;
        for (const Case& c : cases)
            if (c.make == make) expected = &c;
        if (!expected) {
            EXPECT_FALSE(key) << "make code " << make << " is no extended key";
            continue;
        }
        ++found;
        SCOPED_TRACE(expected->key);
        // Must stop the test here, as the lines below dereference the result.
        ASSERT_TRUE(key);
        EXPECT_EQ(key->make, make);
        EXPECT_TRUE(key->extended);
        EXPECT_EQ(key->character, expected->character);
    }
    // Each make code counts once, so two cases sharing a code would leave the count short of the
    // list.
    EXPECT_EQ(found, static_cast<int>(std::size(cases)));
}

TEST(KeyTable, NamedKeysAreTheTablesOwn) {
    for (const Key& arrow : {KEY_UP, KEY_LEFT, KEY_RIGHT, KEY_DOWN}) {
        const auto key = extended_key_for_make_code(arrow.make);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->character, arrow.character);
        EXPECT_TRUE(arrow.extended);
    }
    struct Case {
        std::uint8_t make;
        int16 character;
    };
    // The plain keys of the named codes.
    const Case cases[] = {{ESC_MAKE_CODE, 27},
                          {ENTER_MAKE_CODE, 13},
                          {SPACE_MAKE_CODE, ' '},
                          {ALT_MAKE_CODE, TYPES_NOTHING},
                          {F11_MAKE_CODE, TYPES_SCAN_CODE}};
    for (const Case& c : cases) {
        // Unlike the extended lookup, this one gives a Key directly, with no empty result to test
        // for.
        const Key key = key_for_make_code(c.make);
        // Converted to int because a stream would print a std::uint8_t as a character.
        EXPECT_FALSE(key.extended) << int{c.make};
        EXPECT_EQ(key.character, c.character) << int{c.make};
    }
}

}  // namespace
